#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class TDataSet;
class TField;
struct lxw_workbook;

// One exported column: the field and the caption of its title cell.
struct TExportColumn {
    const TField* Field = nullptr;
    QString Caption;
    int Width = 0; // pixels on screen; the spreadsheet column is made about as wide
};

// The formats in the order the export wizard offers them.
enum class TExportFormat { Text = 0, Excel = 1, Html = 2, Csv = 3 };

// Writes the rows of a data set (all its current rows, in their current order) to a file:
// tab-separated text and CSV as UTF-8 with a byte-order mark, escaped UTF-8 HTML, and a real
// .xlsx workbook whose cells keep their types (text stays text, so codes keep their leading
// zeros; numbers and dates are numbers and dates with the field's format).
class TDataExport {
public:
    // Returns the number of rows written. Raises EQzError when the file cannot be written.
    // title: the HTML page title (the file's base name when empty).
    static int Write(TExportFormat format, const QString& path, const TDataSet* dataSet,
                     const QList<TExportColumn>& columns, const QString& title = QString());

    // The field's text value (unformatted, as the field reads it).
    static QString ValueText(const TField* field, const QVariant& value);
    // Quoted when the value holds a comma, a quote or a line break (RFC 4180).
    static QString CsvField(const QString& value);
    static QString HtmlEscape(const QString& value);
    // The spreadsheet number format for a display format (",0.00" -> "#,##0.00"); empty for
    // the general format.
    static QString SpreadsheetNumberFormat(const QString& displayFormat);

    // Largest row count a worksheet takes below its title row.
    static constexpr int kMaxSheetRows = 1048575;

private:
    static QByteArray DelimitedText(const TDataSet* dataSet, const QList<TExportColumn>& columns,
                                    QChar separator, bool csv);
    static QByteArray Html(const TDataSet* dataSet, const QList<TExportColumn>& columns,
                           const QString& title);
    static void WriteXlsx(const QString& path, const TDataSet* dataSet,
                          const QList<TExportColumn>& columns);
    static void WriteFile(const QString& path, const QByteArray& bytes);
};

// The first error of the calls that write an .xlsx workbook (libxlsxwriter's codes, 0 for
// none). Close closes the workbook and raises EQzError naming the file when a call or the
// closing failed.
class TXlsxErrors {
public:
    void Check(int error) {
        if (error != 0 && m_error == 0) {
            m_error = error;
        }
    }
    bool Failed() const { return m_error != 0; }
    void Close(lxw_workbook* book, const QString& path);

private:
    int m_error = 0;
};
