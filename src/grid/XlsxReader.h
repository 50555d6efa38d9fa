#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Reads the worksheets of an .xlsx workbook: the zip entries through minizip and the sheet,
// shared-string, style and workbook parts through QXmlStreamReader. Cells come back as
// QString (text), double (numbers), bool, or QDateTime (numbers in a date format); empty
// cells are Null. Used to read exported workbooks back and by the import wizard.
// The file is not trusted: references beyond Excel's sheet size, parts or sheets beyond
// TSheetLimits, XML errors and zip errors (the checksum included) refuse the whole sheet.
class TXlsxReader {
public:
    TXlsxReader() = default;
    ~TXlsxReader();
    TXlsxReader(const TXlsxReader&) = delete;
    TXlsxReader& operator=(const TXlsxReader&) = delete;

    // False with Error() when the file is no readable workbook.
    bool Open(const QString& path);
    void Close();
    const QString& Error() const { return m_error; }

    // Worksheet names in workbook order.
    const QStringList& SheetNames() const { return m_sheetNames; }
    // All rows of the sheet, each as long as the widest row; empty without such a sheet.
    // Raises EQzError naming the file and the fault when the sheet is damaged or too large.
    QVector<QVector<QVariant>> ReadSheet(int index);
    QVector<QVector<QVariant>> ReadSheet(const QString& name);

    // "A1" -> (0, 0); "AB12" -> (11, 27); false for anything else, a reference beyond XFD or
    // row 1,048,576 included.
    static bool ParseCellRef(const QString& ref, int* row, int* column);
    // A spreadsheet day number as a date-time (1900 system, or the 1904 one).
    static QDateTime SerialToDateTime(double serial, bool system1904 = false);
    // Whether a number format code shows a date or a time.
    static bool IsDateFormat(int numFmtId, const QString& code);

private:
    // The unpacked part; empty when it is missing and not required. Raises EQzError.
    QByteArray Entry(const QString& name, bool required) const;
    // Raises EQzError when the parser stopped on an error.
    void CheckXml(const class QXmlStreamReader& xml, const QString& part) const;
    void ReadWorkbook();
    void ReadSharedStrings();
    void ReadStyles();

    void* m_zip = nullptr;
    QString m_path;
    QString m_error;
    QStringList m_sheetNames;
    QStringList m_sheetPaths;
    QStringList m_sharedStrings;
    QVector<bool> m_dateStyles; // per cell style index
    bool m_1904 = false;
};
