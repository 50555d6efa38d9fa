/*
 * Turns the rows of a data set into one of four file formats. Write chooses the format: tab text
 * and CSV both come from DelimitedText, HTML from Html, and these byte arrays reach disk through
 * WriteFile; .xlsx goes straight through libxlsxwriter in WriteXlsx, which collects the library's
 * error codes in a TXlsxErrors and raises only at Close. Every format walks rows 0 to
 * RecordCount-1 by index with ValueAt and converts values with ValueText, and a column without a
 * Field gives an empty cell. A null or inactive data set gives the title line only.
 */
#include "grid/DataExport.h"

#include "core/Errors.h"
#include "data/DataSet.h"
#include "data/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace {

// Prepended to both delimited formats only; the HTML page declares its charset instead.
const QByteArray kBom("\xEF\xBB\xBF");
const QString kCrLf = QStringLiteral("\r\n");

bool IsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Null or inactive counts as zero rows, which is also what Write returns then.
int RowCount(const TDataSet* dataSet) {
    return dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
}

// The longest text a spreadsheet cell holds.
constexpr int kMaxCellText = 32767;
// rows looked at for a column's width: enough to see the usual values, cheap on a big set
constexpr int kWidthSampleRows = 1000;

// Screen width of a text in the spreadsheet's default font: wide characters count double.
int TextPixels(const QString& text) {
    // Example: "AB中" is 1 + 1 + 2 = 4 units, 28 pixels. Every code point from U+1100 up counts as
    // wide, so this is an estimate, not a font measurement.
    int units = 0;
    for (const QChar ch : text) {
        units += ch.unicode() >= 0x1100 ? 2 : 1;
    }
    return units * 7;
}

} // namespace

QString TDataExport::ValueText(const TField* field, const QVariant& value) {
    // Without a field the variant's own string form is used.
    return field ? TField::TextOf(field->Kind(), value) : value.toString();
}

QString TDataExport::CsvField(const QString& value) {
    // Example: a,b becomes "a,b" and say "hi" becomes "say ""hi"""; a value with none of the four
    // characters goes out unchanged, an empty one included.
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        return value;
    }
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TDataExport::HtmlEscape(const QString& value) {
    // CRLF is replaced before the lone characters so one Windows line break gives one <br>, not
    // two.
    QString out = value.toHtmlEscaped(); // & < > "
    out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    out.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return out;
}

QString TDataExport::SpreadsheetNumberFormat(const QString& displayFormat) {
    // Only the part before the first ';' is converted; any further sections of the display format
    // are dropped.
    const QString fmt = displayFormat.section(QLatin1Char(';'), 0, 0);
    if (fmt.isEmpty()) {
        return QString();
    }
    qsizetype first = 0;
    // first and last bound the digit body made of 0, #, comma and dot; whatever lies outside it is
    // kept as literal prefix and suffix text.
    while (first < fmt.size() && !QStringLiteral("0#,.").contains(fmt.at(first))) {
        ++first;
    }
    qsizetype last = fmt.size();
    while (last > first && !QStringLiteral("0#,.").contains(fmt.at(last - 1))) {
        --last;
    }
    const QString prefix = fmt.left(first);
    const QString suffix = fmt.mid(last);
    QString body = fmt.mid(first, last - first);
    const bool grouping = body.contains(QLatin1Char(','));
    body.remove(QLatin1Char(','));
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    // Traces: ",0.00" has grouping, intPart "0" and decPart "00" and gives "#,##0.00"; "0.##" has
    // optional decimals only and gives empty; "$0.0%" gives the quoted prefix "$", then 0.0, then
    // % outside the quotes, which the spreadsheet reads as a percentage.
    if (!grouping && !decPart.isEmpty() && !decPart.contains(QLatin1Char('0'))) {
        return QString(); // optional decimals only: the general format shows them best
    }
    // The integer part keeps its count of required zeros, at least one; any '#' there is dropped,
    // and grouping always uses the #,## pattern.
    const int zeros = std::max(1, int(intPart.count(QLatin1Char('0'))));
    const QString whole = grouping ? QStringLiteral("#,##") + QString(zeros, QLatin1Char('0'))
                                   : QString(zeros, QLatin1Char('0'));
    auto quote = [](const QString& s) {
        return s.isEmpty() ? s : QLatin1Char('"') + s + QLatin1Char('"');
    };
    const QString pct = suffix.contains(QLatin1Char('%')) ? QStringLiteral("%") : QString();
    QString plainSuffix = suffix;
    plainSuffix.remove(QLatin1Char('%'));
    return quote(prefix) + whole + (decPart.isEmpty() ? QString() : QLatin1Char('.') + decPart) +
           pct + quote(plainSuffix);
}

QByteArray TDataExport::DelimitedText(const TDataSet* dataSet, const QList<TExportColumn>& columns,
                                      QChar separator, bool csv) {
    // Every cell, the last included, is followed by the separator, so each line ends with one
    // separator before its CRLF.
    auto cell = [&](QString text) {
        if (csv) {
            return CsvField(text) + separator;
        }
        // a tab or a line break inside a value would break the lines and columns apart
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text + separator;
    };
    QString out;
    for (const TExportColumn& c : columns) {
        out += cell(c.Caption);
    }
    out += kCrLf;
    const int rows = RowCount(dataSet);
    for (int r = 0; r < rows; ++r) {
        for (const TExportColumn& c : columns) {
            out += cell(c.Field ? ValueText(c.Field, dataSet->ValueAt(r, c.Field->Index()))
                                : QString());
        }
        out += kCrLf;
    }
    return kBom + out.toUtf8();
}

QByteArray TDataExport::Html(const TDataSet* dataSet, const QList<TExportColumn>& columns,
                             const QString& title) {
    QString out;
    auto line = [&](const QString& s) { out += s + kCrLf; };
    // Each cell ends in &nbsp;, so even an empty value gives a cell with content.
    auto td = [&](const QString& s) {
        line(QStringLiteral("<td>") + s + QStringLiteral("&nbsp;</td>"));
    };
    line(QStringLiteral("<!DOCTYPE html>"));
    line(QStringLiteral("<html lang=\"zh-CN\">"));
    line(QStringLiteral("<head>"));
    line(QStringLiteral("<meta charset=\"utf-8\">"));
    line(QStringLiteral("<title>") + HtmlEscape(title) + QStringLiteral("</title>"));
    line(QStringLiteral("<style>td{white-space:nowrap}</style>"));
    line(QStringLiteral("</head>"));
    line(QStringLiteral("<body>"));
    line(QStringLiteral("<table>"));
    line(QStringLiteral("<tr>"));
    for (const TExportColumn& c : columns) {
        td(HtmlEscape(c.Caption));
    }
    line(QStringLiteral("</tr>"));
    const int rows = RowCount(dataSet);
    for (int r = 0; r < rows; ++r) {
        line(QStringLiteral("<tr>"));
        for (const TExportColumn& c : columns) {
            td(c.Field ? HtmlEscape(ValueText(c.Field, dataSet->ValueAt(r, c.Field->Index())))
                       : QString());
        }
        line(QStringLiteral("</tr>"));
    }
    line(QStringLiteral("</table>"));
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));
    return out.toUtf8();
}

void TDataExport::WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was; the message carries QSaveFile's own error
    // text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EQzError(QStringLiteral("无法写入文件 %1:\r\n%2").arg(path, file.errorString()));
    }
}

void TDataExport::WriteXlsx(const QString& path, const TDataSet* dataSet,
                            const QList<TExportColumn>& columns) {
    const int rows = RowCount(dataSet);
    // Checked before anything is created, so a set that is too large leaves no file behind.
    if (rows > kMaxSheetRows) {
        throw EQzError(QStringLiteral("共 %1 条记录, 超过了电子表格一页所能容纳的 %2 行.")
                           .arg(rows)
                           .arg(kMaxSheetRows));
    }
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter needs rows written in ascending order; the title row
    // and then rows 1..n are written that way.
    options.constant_memory = rows > 20000 ? LXW_TRUE : LXW_FALSE; // rows go to disk as written
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(fileName.constData(), &options);
    if (!book) {
        throw EQzError(QStringLiteral("无法创建文件 %1.").arg(path));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    lxw_format* textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    // numberFormats gives columns with the same code one shared format; columnNumberFormat holds
    // one entry per column, nullptr where the field has no usable display format, and the row loop
    // indexes it by c.
    QHash<QString, lxw_format*> numberFormats;
    QList<lxw_format*> columnNumberFormat;
    TXlsxErrors errors;
    auto check = [&](lxw_error e) { errors.Check(e); };

    for (int c = 0; c < columns.size(); ++c) {
        const TField* f = columns[c].Field;
        lxw_format* numberFormat = nullptr;
        if (f && f->IsNumeric()) {
            const QString code = SpreadsheetNumberFormat(f->DisplayFormat());
            if (!code.isEmpty()) {
                numberFormat = numberFormats.value(code);
                if (!numberFormat) {
                    numberFormat = workbook_add_format(book);
                    format_set_num_format(numberFormat, code.toUtf8().constData());
                    numberFormats.insert(code, numberFormat);
                }
            }
        }
        columnNumberFormat << numberFormat;
        const bool text =
            f && (f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString ||
                  f->Kind() == TFieldKind::Memo);
        // A given width gets 8 added. Width 0 or less: caption width plus 8 for the bold title,
        // raised to the widest of at most the first 1000 non-null values, then plus 16 and capped
        // at 400. Example: caption Qty is 21 + 8 = 29, values up to 12345 are 35, so 51 pixels.
        // Either way the result is kept within 30 to 600.
        int pixels = columns[c].Width + 8;
        if (columns[c].Width <= 0) {
            // sized to the caption and the values, within reason
            int widest = TextPixels(columns[c].Caption) + 8; // the title is bold
            // A column without a field samples no values and is sized by its caption alone.
            for (int r = 0; f && r < std::min(rows, kWidthSampleRows); ++r) {
                const QVariant& v = dataSet->ValueAt(r, f->Index());
                if (!IsNullValue(v)) {
                    widest = std::max(widest, TextPixels(ValueText(f, v)));
                }
            }
            pixels = std::min(widest + 16, 400);
        }
        pixels = std::clamp(pixels, 30, 600);
        // text columns stay text when the user types into them later
        check(worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(pixels),
                                          text ? textFormat : nullptr));
        check(worksheet_write_string(sheet, 0, lxw_col_t(c),
                                     columns[c].Caption.left(kMaxCellText).toUtf8().constData(),
                                     titleFormat));
    }
    // Row 0 holds the titles and stays in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);

    // Stops at the first failed write; Close still runs and reports that first error.
    for (int r = 0; r < rows && !errors.Failed(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const TField* f = columns[c].Field;
            if (!f) {
                continue;
            }
            const QVariant& v = dataSet->ValueAt(r, f->Index());
            // Null values leave the cell empty rather than writing 0 or an empty string.
            if (IsNullValue(v)) {
                continue;
            }
            const lxw_col_t col = lxw_col_t(c);
            switch (f->Kind()) {
            case TFieldKind::Integer:
            case TFieldKind::Float:
            case TFieldKind::Currency:
                check(worksheet_write_number(sheet, row, col, v.toDouble(), columnNumberFormat[c]));
                break;
            case TFieldKind::DateTime: {
                const QDateTime dt = TDatabase::ParseDateTime(v);
                // An unparseable value leaves the cell empty; a time of exactly midnight is shown
                // as a date only.
                if (!dt.isValid()) {
                    break;
                }
                lxw_datetime x = {dt.date().year(), dt.date().month(),  dt.date().day(),
                                  dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                check(worksheet_write_datetime(
                    sheet, row, col, &x, dt.time() == QTime(0, 0) ? dateFormat : dateTimeFormat));
                break;
            }
            case TFieldKind::Boolean:
                check(worksheet_write_boolean(sheet, row, col, v.toBool() ? 1 : 0, nullptr));
                break;
            // Binary data is not exported.
            case TFieldKind::Blob:
                break;
            default:
                // Every other kind is written as text, cut to the cell's text limit, in the text
                // format so codes keep their leading zeros.
                check(worksheet_write_string(
                    sheet, row, col, ValueText(f, v).left(kMaxCellText).toUtf8().constData(),
                    textFormat));
            }
        }
    }
    errors.Close(book, path);
}

void TXlsxErrors::Close(lxw_workbook* book, const QString& path) {
    // The workbook is closed even after a failed write, so the file handle is released; Check
    // keeps the earlier error if there was one, and that code's message is what the exception
    // shows.
    Check(workbook_close(book));
    if (m_error != LXW_NO_ERROR) {
        throw EQzError(QStringLiteral("无法写入文件 %1:\r\n%2")
                           .arg(path, QString::fromUtf8(lxw_strerror(lxw_error(m_error)))));
    }
}

int TDataExport::Write(TExportFormat format, const QString& path, const TDataSet* dataSet,
                       const QList<TExportColumn>& columns, const QString& title) {
    // Tab text is not CSV-quoted: tabs and line breaks in its values are turned into spaces
    // instead.
    switch (format) {
    case TExportFormat::Text:
        WriteFile(path, DelimitedText(dataSet, columns, QLatin1Char('\t'), false));
        break;
    case TExportFormat::Csv:
        WriteFile(path, DelimitedText(dataSet, columns, QLatin1Char(','), true));
        break;
    case TExportFormat::Html:
        // Example: a path ending in sales.q1.html gives the page title sales.q1.
        WriteFile(path, Html(dataSet, columns,
                             title.isEmpty() ? QFileInfo(path).completeBaseName() : title));
        break;
    case TExportFormat::Excel:
        WriteXlsx(path, dataSet, columns);
        break;
    }
    // The data set's count: an .xlsx export that stopped on an error has already thrown by now, so
    // reaching here means every row went out.
    return RowCount(dataSet);
}
