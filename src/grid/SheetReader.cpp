/*
 * Picks a worksheet reader by file extension and turns its raw cell grid into a titled table. Open
 * checks that the file exists, then builds one of three readers. For xlsx it delegates to
 * TXlsxReader, for xls it walks a freexl handle, and for csv/txt it decodes and parses the whole
 * file up front. Each reader hands back rows of QVariant through ReadRows, and ReadTable trims
 * them into column names and non-empty data rows with their worksheet row numbers. Size limits
 * come from TSheetLimits; breaches surface as EQzError, which is turned into the error text during
 * Open.
 */
#include "grid/SheetReader.h"

#include "grid/SheetLimits.h"
#include "grid/XlsxReader.h"
#include "core/Errors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <freexl.h>

namespace {

// Thin adapter: sheet names and rows come straight from TXlsxReader, and its own error text is
// passed out when opening fails.
class TXlsxSheets : public TSheetReader {
public:
    // Returns false with the reader's message in *error when the archive cannot be opened or its
    // workbook parts are refused; error may be null.
    bool Open(const QString& path, QString* error) {
        if (!m_reader.Open(path)) {
            if (error) {
                *error = m_reader.Error();
            }
            return false;
        }
        return true;
    }
    QStringList SheetNames() const override { return m_reader.SheetNames(); }
    QVector<QVector<QVariant>> ReadRows(int index) override { return m_reader.ReadSheet(index); }

private:
    TXlsxReader m_reader;
};

// Reads BIFF workbooks through a freexl handle that this object owns and closes in the destructor.
// Sheet names are fetched once in Open. Cells are read on demand, one sheet at a time, by
// selecting that sheet as the active worksheet.
class TXlsSheets : public TSheetReader {
public:
    ~TXlsSheets() override {
        if (m_handle) {
            freexl_close(m_handle);
        }
    }
    bool Open(const QString& path, QString* error) {
        m_path = path;
        // The path goes through QFile::encodeName so that non-ASCII names reach the C library in
        // the file-system encoding.
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            if (error) {
                *error = QStringLiteral("无法读取 Excel 文件 %1 (错误码 %2).").arg(path).arg(rc);
            }
            return false;
        }
        unsigned int count = 0;
        // A failed count query leaves the workbook with no sheets rather than failing Open, so
        // ReadRows then returns empty for every index.
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            count = 0;
        }
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) ==
                    FREEXL_OK &&
                name) {
                m_names << QString::fromUtf8(name);
            } else {
                // Names freexl cannot give are replaced by a 1-based placeholder (index 2 becomes
                // Sheet3), so the name list stays aligned with sheet indexes.
                m_names << QStringLiteral("Sheet%1").arg(i + 1);
            }
        }
        return true;
    }
    QStringList SheetNames() const override { return m_names; }
    QVector<QVector<QVariant>> ReadRows(int index) override {
        QVector<QVector<QVariant>> rows;
        // An out-of-range index, or a sheet freexl refuses to select, yields no rows.
        if (index < 0 || index >= m_names.size() ||
            freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) !=
                FREEXL_OK) {
            return rows;
        }
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        if (freexl_worksheet_dimensions(m_handle, &rowCount, &colCount) != FREEXL_OK) {
            throw EQzError(TSheetLimits::Damaged(
                m_path, QStringLiteral("无法读取工作表 “%1” 的大小.").arg(m_names[index])));
        }
        // Both counts are widened to 64 bits before multiplying so a large declared size cannot
        // wrap; the check runs before any memory is reserved.
        if (qint64(rowCount) * qint64(colCount) > TSheetLimits::Current().Cells) {
            throw EQzError(TSheetLimits::TooManyCells(m_path));
        }
        rows.reserve(int(rowCount));
        for (unsigned int r = 0; r < rowCount; ++r) {
            QVector<QVariant> row(colCount);
            for (unsigned short c = 0; c < colCount; ++c) {
                FreeXL_CellValue cell;
                // Any unreadable cell refuses the whole sheet; the message names the cell in
                // spreadsheet form, e.g. c = 2, r = 4 gives C5.
                if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK) {
                    throw EQzError(TSheetLimits::Damaged(
                        m_path,
                        QStringLiteral("无法读取单元格 %1%2.").arg(ColumnLetters(c)).arg(r + 1)));
                }
                row[c] = Value(cell);
            }
            rows << row;
        }
        return rows;
    }

private:
    // Integers and doubles stay numeric; text and times stay text; dates become a QDateTime at
    // midnight; date-times are parsed from their fixed text form. Anything else, including empty
    // cells, is a null QVariant, which IsEmptyCell and CellText treat as empty.
    static QVariant Value(const FreeXL_CellValue& cell) {
        switch (cell.type) {
        case FREEXL_CELL_INT:
            return cell.value.int_value;
        case FREEXL_CELL_DOUBLE:
            return cell.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(cell.value.text_value);
        case FREEXL_CELL_DATE:
            return QDate::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("yyyy-MM-dd"))
                .startOfDay();
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default:
            return QVariant();
        }
    }

    // Null until Open succeeds; the destructor closes it only when set.
    const void* m_handle = nullptr;
    QString m_path;
    QStringList m_names;
};

// Treats a CSV or text file as a single sheet named after the file. The whole file is read,
// decoded and parsed during Open. ReadRows therefore only returns the stored grid, and any parse
// failure is reported through Open.
class TCsvSheets : public TSheetReader {
public:
    bool Open(const QString& path, QString* error) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) {
                *error = QStringLiteral("无法读取文件 %1: %2").arg(path, f.errorString());
            }
            return false;
        }
        m_path = path;
        // completeBaseName keeps inner dots, so a.b.csv gives the sheet name a.b.
        m_name = QFileInfo(path).completeBaseName();
        // The size is checked before reading, so an oversized file is refused without being loaded
        // into memory.
        if (f.size() > TSheetLimits::Current().PartBytes) {
            if (error) {
                *error = TSheetLimits::TooLarge(path, QStringLiteral("文本"));
            }
            return false;
        }
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            if (error) {
                *error = QStringLiteral("无法读取文件 %1: %2").arg(path, f.errorString());
            }
            return false;
        }
        try {
            // Parse throws EQzError for unbalanced quotes or too many cells; it is caught here so
            // callers see a false return and a message, not an exception.
            m_rows = Parse(Decode(bytes));
        } catch (const EQzError& e) {
            if (error) {
                *error = e.Message();
            }
            return false;
        }
        return true;
    }
    QStringList SheetNames() const override { return {m_name}; }
    QVector<QVector<QVariant>> ReadRows(int index) override {
        // A copy of the parsed grid; only index 0 exists.
        return index == 0 ? m_rows : QVector<QVector<QVariant>>();
    }

private:
    // Encodings are tried in order. A UTF-8 byte-order mark is stripped and trusted. Otherwise
    // strict UTF-8 is kept only if no byte sequence was invalid, then GB18030 when that decoder is
    // available. Last comes the local 8-bit encoding, which always yields some text.
    static QString Decode(const QByteArray& bytes) {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            return QString::fromUtf8(bytes.mid(3));
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            return text;
        }
        // files written by older spreadsheet programs on Chinese systems
        QStringDecoder gb("GB18030");
        if (gb.isValid()) {
            const QString t = gb.decode(bytes);
            if (!gb.hasError()) {
                return t;
            }
        }
        return QString::fromLocal8Bit(bytes);
    }

    // RFC 4180: quoted fields may hold separators, quotes ("") and line breaks. A file whose
    // first line has tabs and no commas is read as tab-separated.
    QVector<QVector<QVariant>> Parse(const QString& text) const {
        const qsizetype eol = text.indexOf(QLatin1Char('\n'));
        const QString first = text.left(eol < 0 ? text.size() : eol);
        const QChar sep = first.contains(QLatin1Char('\t')) && !first.contains(QLatin1Char(','))
                              ? QLatin1Char('\t')
                              : QLatin1Char(',');
        QVector<QVector<QVariant>> rows;
        QVector<QVariant> row;
        QString field;
        bool quoted = false;
        bool wasQuoted = false;
        qsizetype width = 0;
        const qint64 cellLimit = TSheetLimits::Current().Cells;
        // An unquoted empty field becomes a null QVariant, while a quoted empty one ("") stays an
        // empty string. The limit test counts the row still being built: with widest row 3 and two
        // finished rows, it checks 3 x 3 = 9 cells against the limit.
        auto endField = [&] {
            row << (field.isEmpty() && !wasQuoted ? QVariant() : QVariant(field));
            field.clear();
            wasQuoted = false;
            // rows x columns as the sheet is handed out
            width = std::max(width, row.size());
            if (row.size() > TSheetLimits::MaxColumns ||
                qint64(width) * qint64(rows.size() + 1) > cellLimit) {
                throw EQzError(TSheetLimits::TooManyCells(m_path));
            }
        };
        // The row's last field is closed first, so a blank line yields a row holding one null
        // cell, which ReadTable later drops as empty.
        auto endRow = [&] {
            endField();
            rows << row;
            row.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // Inside quotes a doubled quote is one literal quote, so "a""b" reads as a"b.
                    // A single quote ends quoting but the field stays open, so "ab"c reads as abc.
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == QLatin1Char('"') && field.isEmpty()) {
                // A quote opens quoting only at the start of a field; anywhere else it is kept as
                // an ordinary character.
                quoted = true;
                wasQuoted = true;
            } else if (c == sep) {
                endField();
            } else if (c == QLatin1Char('\r')) {
                // A CR LF pair is consumed as one line break, and a lone CR also ends the row.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                    ++i;
                }
                endRow();
            } else if (c == QLatin1Char('\n')) {
                endRow();
            } else {
                field += c;
            }
        }
        // Quoting still open at the end of the text refuses the file; the reported row is the
        // count of finished rows plus one.
        if (quoted) {
            throw EQzError(TSheetLimits::Damaged(
                m_path, QStringLiteral("第 %1 行的引号没有结束.").arg(rows.size() + 1)));
        }
        // The last line is kept only if it has content or a quoted field, so a trailing line break
        // does not add an empty row.
        if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
            endRow();
        }
        return rows;
    }

    QString m_path;
    QString m_name;
    QVector<QVector<QVariant>> m_rows;
};

// Null values and whitespace-only strings count as empty; numbers, including 0, and booleans never
// do.
bool IsEmptyCell(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

// Existence is checked before the extension, so a missing file of any kind gets the not-found
// message. The extension is compared in lower case, and .txt goes to the CSV reader. When the
// reader's Open fails, the partly built reader is destroyed and nullptr is returned.
std::unique_ptr<TSheetReader> TSheetReader::Open(const QString& path, QString* error) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (!QFileInfo::exists(path)) {
        if (error) {
            *error = QStringLiteral("源文件%1不存在,请检查.").arg(path);
        }
        return nullptr;
    }
    if (ext == QLatin1String("xlsx")) {
        auto r = std::make_unique<TXlsxSheets>();
        return r->Open(path, error) ? std::move(r) : nullptr;
    }
    if (ext == QLatin1String("xls")) {
        auto r = std::make_unique<TXlsSheets>();
        return r->Open(path, error) ? std::move(r) : nullptr;
    }
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) {
        auto r = std::make_unique<TCsvSheets>();
        return r->Open(path, error) ? std::move(r) : nullptr;
    }
    if (error) {
        *error =
            QStringLiteral("不支持的文件类型: %1 (可导入 .xlsx, .xls 和 .csv 文件).").arg(path);
    }
    return nullptr;
}

TSheetTable TSheetReader::ReadTable(int index) {
    TSheetTable t;
    // ReadRows may throw EQzError; it is not caught here, so a refused sheet propagates to the
    // caller.
    const QVector<QVector<QVariant>> raw = ReadRows(index);
    int first = 0;
    while (first < raw.size() && std::all_of(raw[first].begin(), raw[first].end(), IsEmptyCell)) {
        ++first; // leading empty rows before the titles
    }
    if (first >= raw.size()) {
        return t;
    }
    // Width is the longest row anywhere, so short rows and a short title row are padded later by
    // resize.
    int width = 0;
    for (const QVector<QVariant>& r : raw) {
        width = qMax(width, int(r.size()));
    }
    const QVector<QVariant>& titles = raw[first];
    // trailing columns without a title and without data are no columns
    while (width > 0 && IsEmptyCell(titles.value(width - 1))) {
        // A trailing column is dropped only while its title and every data cell below it are
        // empty; value() yields a null for rows too short to reach it. For titles A, B and an
        // empty third with no data under it, width goes from 3 to 2.
        bool data = false;
        for (int r = first + 1; r < raw.size() && !data; ++r) {
            data = !IsEmptyCell(raw[r].value(width - 1));
        }
        if (data) {
            break;
        }
        --width;
    }
    for (int c = 0; c < width; ++c) {
        const QString name = CellText(titles.value(c)).trimmed();
        // Untitled kept columns get 1-based placeholders, so an empty third title becomes F3.
        t.Columns << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
    }
    // The title row is raw[first] and worksheet numbers are 1-based. With two leading empty rows
    // the titles are row 3, and the first data row is row 4 = first + 2.
    t.FirstRowNumber = first + 2;
    for (int r = first + 1; r < raw.size(); ++r) {
        QVector<QVariant> row = raw[r];
        // Pads with nulls, or cuts trailing columns; a cut only drops cells the trimming loop
        // found empty.
        row.resize(width);
        if (std::all_of(row.begin(), row.end(), IsEmptyCell)) {
            continue;
        }
        t.Rows << row;
        // Skipped empty rows leave gaps, so each kept row records its own number, r + 1.
        t.RowNumbers << r + 1;
    }
    return t;
}

QString TSheetReader::ColumnLetters(int column) {
    QString s;
    // Bijective base 26 with no zero digit. Column 25 gives n = 26 and Z. Column 26 gives n = 27,
    // whose remainder 0 yields A and whose quotient 1 yields another A, so AA.
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        s.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return s;
}

QString TSheetReader::CellText(const QVariant& value) {
    if (value.isNull()) {
        return QString();
    }
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole doubles below 1e15 print as integers (3.0 as 3). Others use 15 significant digits,
        // so 0.1 prints as 0.1 and 1e15 as 1e+15.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return QString::number(qint64(d));
        }
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A value at exactly midnight, such as a date-only xls cell, prints without its time.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Other types use QVariant's own conversion, e.g. a bool gives true or false.
    default:
        return value.toString();
    }
}
