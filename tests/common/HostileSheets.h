#pragma once
// Small damaged and hostile workbooks, made on the spot, for the import tests and for the
// reader's AddressSanitizer run. Header only: that run compiles the reader without the rest
// of the program.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <zip.h>

namespace HostileSheets {

using TParts = QList<QPair<QString, QByteArray>>;

// A zip of the parts, deflated; badCrcPart is stored with a wrong checksum instead.
inline bool WriteZip(const QString& path, const TParts& parts,
                     const QString& badCrcPart = QString()) {
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        const QByteArray n = name.toUtf8();
        const bool raw = name == badCrcPart;
        ok = ok && zipOpenNewFileInZip2(zf, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        raw ? 0 : Z_DEFLATED, raw ? 0 : 6, raw ? 1 : 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
        if (raw) {
            ok = ok && zipCloseFileInZipRaw(zf, uLong(bytes.size()), 0x12345678UL) == ZIP_OK;
        } else {
            ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
        }
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

inline QByteArray SheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// A text cell and a number cell.
inline QByteArray Text(const QByteArray& ref, const QByteArray& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
inline QByteArray Number(const QByteArray& ref, const QByteArray& value) {
    return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}

// The parts of a workbook with one sheet "S1" whose part is sheetXml.
inline TParts Workbook(const QByteArray& sheetXml, const QByteArray& sharedStrings = {}) {
    TParts parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
    };
    if (!sheetXml.isNull()) {
        parts << qMakePair(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    }
    if (!sharedStrings.isEmpty()) {
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
    }
    return parts;
}

// Two good rows under a title row: what the damaged cases spoil.
inline QByteArray GoodRows() {
    return "<row r=\"1\">" + Text("A1", "Code") + Text("B1", "Name") + "</row>" + "<row r=\"2\">" +
           Text("A2", "W1") + Text("B2", "Goods one") + "</row>" + "<row r=\"3\">" +
           Text("A3", "W2") + Text("B3", "Goods two") + "</row>";
}

struct TCase {
    const char* Name;
    QString File;    // written into the folder by Write
    QString Message; // a fragment the refusal must contain
};

// Writes every hostile case into dir. partLimit: the unpacked size the bomb exceeds (the
// test lowers TSheetLimits::PartBytes to it so that the bomb stays a few kilobytes).
inline QList<TCase> Write(const QDir& dir, qint64 partLimit) {
    QList<TCase> cases;
    auto xlsx = [&](const char* name, const TParts& parts, const QString& message,
                    const QString& badCrc = QString()) {
        const QString file = dir.filePath(QString::fromLatin1(name) + ".xlsx");
        WriteZip(file, parts, badCrc);
        cases << TCase{name, file, message};
    };
    const QByteArray good = GoodRows();
    xlsx("long column letters",
         Workbook(SheetXml(good + "<row r=\"4\">" + Number("AAAAAAAA3", "1") + "</row>")),
         "AAAAAAAA3");
    xlsx("column beyond XFD",
         Workbook(SheetXml(good + "<row r=\"4\">" + Number("XFE4", "1") + "</row>")), "XFE4");
    xlsx("row beyond the sheet",
         Workbook(SheetXml(good + "<row r=\"4\">" + Number("A1048577", "1") + "</row>")),
         "A1048577");
    xlsx("row number overflowing int",
         Workbook(SheetXml(good + "<row r=\"99999999999999999999\"><c><v>1</v></c></row>")),
         "99999999999999999999");
    xlsx("one cell at the far corner",
         Workbook(SheetXml(good + "<row r=\"1048576\">" + Number("XFD1048576", "1") + "</row>")),
         "最多可导入");
    {
        QByteArray many;
        for (int i = 0; i < 16385; ++i) {
            many += "<c><v>1</v></c>";
        }
        xlsx("cells without references past the last column",
             Workbook(SheetXml(good + "<row r=\"4\">" + many + "</row>")), "列数超出范围");
    }
    {
        QByteArray sheet = SheetXml(good + "<row r=\"4\">" + Text("A4", "W3") + "</row>");
        sheet.chop(40); // cut off half-way
        xlsx("truncated sheet", Workbook(sheet), "已损坏");
    }
    xlsx("checksum does not match", Workbook(SheetXml(good)), "校验和", "xl/worksheets/sheet1.xml");
    {
        // unpacks to more than the limit from a few kilobytes
        QByteArray filler(partLimit + 1024, ' ');
        xlsx("zip bomb", Workbook(SheetXml(good + filler.replace(0, 4, "<!--") + "-->")), "太大");
    }
    xlsx("shared string that does not exist",
         Workbook(SheetXml(good + "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>99</v></c></row>"),
                  "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                  "<si><t>x</t></si></sst>"),
         "不存在的文本");
    xlsx("sheet part missing", Workbook(QByteArray()), "缺少");
    xlsx("mismatched tags",
         Workbook(SheetXml(good + "<row r=\"4\"><c r=\"A4\"><v>1</c></v></row>")), "已损坏");
    {
        const QString file = dir.filePath("unclosed quote.csv");
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("Code,Name\nW1,\"Goods one\nW2,Goods two\n");
        }
        cases << TCase{"csv quote never closed", file, "引号没有结束"};
    }
    return cases;
}

} // namespace HostileSheets
