#pragma once
#include <QString>
#include <QtGlobal>

// What a workbook may hold before it is refused, so that a damaged or hostile file ends in a
// message instead of exhausting memory. Excel's own sheet size bounds every cell reference.
struct TSheetLimits {
    static constexpr int MaxColumns = 16384; // XFD
    static constexpr int MaxRows = 1048576;
    qint64 PartBytes = 256LL * 1024 * 1024; // one unpacked part of an .xlsx, or a .csv file
    qint64 Cells = 5'000'000;               // rows x columns of one sheet, empty cells too

    // The limits in force (tests lower them to keep their fixtures small).
    static TSheetLimits& Current() {
        static TSheetLimits limits;
        return limits;
    }
    // "文件 X 已损坏: why"
    static QString Damaged(const QString& path, const QString& why) {
        return QStringLiteral("文件 %1 已损坏, 无法导入: %2").arg(path, why);
    }
    static QString TooManyCells(const QString& path) {
        return QStringLiteral("文件 %1 的工作表太大: 最多可导入 %2 个单元格(行数 × 列数).")
            .arg(path)
            .arg(Current().Cells);
    }
    static QString TooLarge(const QString& path, const QString& part) {
        return QStringLiteral("文件 %1 中的 %2 太大: 解压后最多 %3 MB.")
            .arg(path, part)
            .arg(Current().PartBytes / (1024 * 1024));
    }
};
