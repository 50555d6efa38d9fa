/*
 * Reads .xlsx workbooks straight from the zip archive with minizip and QXmlStreamReader. Open
 * reads the workbook relationships and workbook.xml for sheet names, part paths and the 1904 date
 * flag, then the shared string table and per-style date flags. ReadSheet later parses one
 * worksheet part, using that state to resolve string indexes and turn date-styled numbers into
 * QDateTime. Every part is fetched through Entry, which enforces TSheetLimits on the unpacked
 * size. Failures throw EQzError internally; Open catches them, closes the archive and keeps the
 * message in m_error.
 */
#include "grid/XlsxReader.h"

#include "grid/SheetLimits.h"
#include "core/Errors.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <cmath>
#include <unzip.h>

namespace {

// m_zip is held untyped, so each minizip call casts it back through here.
unzFile Zip(void* p) {
    return static_cast<unzFile>(p);
}

// The value of an attribute by its local name, whatever its prefix.
QString Attr(const QXmlStreamReader& xml, const char* localName) {
    // Matching on the local name means Attr(xml, "id") also finds a prefixed r:id, while sheetId,
    // whose local name differs, is not taken.
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == QLatin1String(localName)) {
            return a.value().toString();
        }
    }
    return QString();
}

// The text of a string item (<si> or <is>): its <t> parts, phonetic runs left out.
QString ReadStringItem(QXmlStreamReader& xml) {
    // Called with the reader on the item's start tag. The tag's name is remembered so the loop
    // stops at the matching end tag, concatenating every <t>, including those inside rich-text
    // runs.
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh")) {
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == end) {
            break;
        }
    }
    return text;
}

} // namespace

TXlsxReader::~TXlsxReader() {
    Close();
}

void TXlsxReader::Close() {
    // Resets every piece of workbook state, so Open can run again on the same object and a failed
    // Open leaves nothing half-read.
    if (m_zip) {
        unzClose(Zip(m_zip));
        m_zip = nullptr;
    }
    m_sheetNames.clear();
    m_sheetPaths.clear();
    m_sharedStrings.clear();
    m_dateStyles.clear();
    m_1904 = false;
}

bool TXlsxReader::Open(const QString& path) {
    Close();
    m_error.clear();
    m_path = path;
    const QByteArray name = QFile::encodeName(path);
    m_zip = unzOpen64(name.constData());
    if (!m_zip) {
        m_error = QStringLiteral("无法打开文件 %1: 不是有效的 Excel 工作簿(.xlsx).").arg(path);
        return false;
    }
    try {
        ReadWorkbook();
        // A workbook listing no sheet is refused before the optional shared-string and style parts
        // are read.
        if (m_sheetNames.isEmpty()) {
            Close();
            m_error = QStringLiteral("文件 %1 中没有找到工作表.").arg(path);
            return false;
        }
        ReadSharedStrings();
        ReadStyles();
    } catch (const EQzError& e) {
        // Any EQzError from the three readers closes the archive, so a failed Open leaves no
        // half-loaded workbook behind.
        Close();
        m_error = e.Message();
        return false;
    }
    return true;
}

QByteArray TXlsxReader::Entry(const QString& name, bool required) const {
    if (!m_zip) {
        return {};
    }
    const QByteArray n = name.toUtf8();
    // The name is looked up case-sensitively first and then case-insensitively, so a part stored
    // with different letter case is still found.
    if (unzLocateFile(Zip(m_zip), n.constData(), 1) != UNZ_OK &&
        unzLocateFile(Zip(m_zip), n.constData(), 2) != UNZ_OK) {
        // A missing optional part returns an empty array, which callers treat as absent; a missing
        // required part refuses the workbook.
        if (required) {
            throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("缺少 %1.").arg(name)));
        }
        return {};
    }
    const qint64 limit = TSheetLimits::Current().PartBytes;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(Zip(m_zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("无法读取 %1.").arg(name)));
    }
    // The declared size is checked before inflating, so a part announcing more than PartBytes is
    // refused without unpacking.
    if (info.uncompressed_size > quint64(limit)) {
        throw EQzError(TSheetLimits::TooLarge(m_path, name));
    }
    if (unzOpenCurrentFile(Zip(m_zip)) != UNZ_OK) {
        throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("无法解压 %1.").arg(name)));
    }
    QByteArray out;
    out.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    int got = 0;
    // the stored size may lie: the bytes actually unpacked are counted as well
    while ((got = unzReadCurrentFile(Zip(m_zip), buffer, sizeof buffer)) > 0) {
        // Each chunk is checked against the limit before it is appended, so no more than PartBytes
        // are ever held, whatever the header claimed.
        if (out.size() + got > limit) {
            unzCloseCurrentFile(Zip(m_zip));
            throw EQzError(TSheetLimits::TooLarge(m_path, name));
        }
        out.append(buffer, got);
    }
    // The current file is closed before the read result is judged. The checksum mismatch shows up
    // in this close's result, and a length different from the header's also counts as damage.
    const int closed = unzCloseCurrentFile(Zip(m_zip));
    if (got < 0) {
        throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("无法解压 %1.").arg(name)));
    }
    if (closed == UNZ_CRCERROR) {
        throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("%1 的校验和不符.").arg(name)));
    }
    if (closed != UNZ_OK || quint64(out.size()) != info.uncompressed_size) {
        throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("%1 的长度不符.").arg(name)));
    }
    return out;
}

// Turns a parser error into a damage message naming the part and the line where parsing stopped.
void TXlsxReader::CheckXml(const QXmlStreamReader& xml, const QString& part) const {
    if (xml.hasError()) {
        throw EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("%1 第 %2 行: %3")
                                                         .arg(part)
                                                         .arg(xml.lineNumber())
                                                         .arg(xml.errorString())));
    }
}

void TXlsxReader::ReadWorkbook() {
    QHash<QString, QString> targets; // relationship id -> part path
    {
        const QString part = QStringLiteral("xl/_rels/workbook.xml.rels");
        // The relationships part is optional; without it every sheet falls back to the sheetN.xml
        // path.
        const QByteArray bytes = Entry(part, false);
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("Relationship")) {
                QString target = Attr(xml, "Target");
                // Absolute targets drop their leading slash, and relative ones are resolved
                // against xl/, so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                             : QStringLiteral("xl/") + target;
                targets.insert(Attr(xml, "Id"), target);
            }
        }
        // Only a part that was present is checked for XML errors, so a missing relationships file
        // is not taken as damage.
        if (!bytes.isEmpty()) {
            CheckXml(xml, part);
        }
    }
    const QString part = QStringLiteral("xl/workbook.xml");
    QXmlStreamReader xml(Entry(part, true));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString v = Attr(xml, "date1904");
            // Both 1 and true, in any case, select the 1904 date system.
            m_1904 = v == QLatin1String("1") ||
                     v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (xml.name() == QLatin1String("sheet")) {
            // The target is found through the r:id attribute. Names and paths are appended
            // together so index i addresses the same sheet in both lists, and a sheet with no
            // known target gets sheet<n>.xml, with n its 1-based position.
            const QString path = targets.value(Attr(xml, "id"));
            m_sheetNames << Attr(xml, "name");
            m_sheetPaths
                << (path.isEmpty()
                        ? QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_sheetNames.size())
                        : path);
        }
    }
    // workbook.xml is required, so its parse errors are always checked.
    CheckXml(xml, part);
}

void TXlsxReader::ReadSharedStrings() {
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    const QByteArray bytes = Entry(part, false);
    if (bytes.isEmpty()) {
        return;
    }
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
            // The position of each <si> is the index that cells of type s refer to, so items are
            // appended in document order, empty ones included.
            m_sharedStrings << ReadStringItem(xml);
        }
    }
    CheckXml(xml, part);
}

bool TXlsxReader::IsDateFormat(int numFmtId, const QString& code) {
    // These built-in number format ids count as dates regardless of any code.
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36) ||
        (numFmtId >= 45 && numFmtId <= 47) || (numFmtId >= 50 && numFmtId <= 58)) {
        return true;
    }
    if (code.isEmpty()) {
        return false;
    }
    // date letters outside quoted text, escapes and bracketed colours or conditions
    QString plain;
    // Tracks double-quoted literal text, whose letters must not count.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // A backslash, _ or * consumes the following character, so \d or _m contributes no
            // date letter.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") ||
                inside == QLatin1String("m") || inside == QLatin1String("mm") ||
                inside == QLatin1String("s") || inside == QLatin1String("ss")) {
                plain += inside; // elapsed time
            }
            // Scanning resumes after the closing bracket, or stops if there is none.
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            plain += c.toLower();
        }
    }
    // yyyy-mm-dd and [h]:mm are dates; 0.00;[Red]-0.00 and #,##0 "pcs" are not, because no y, m,
    // d, h or s survives in them.
    for (QChar c : plain) {
        if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') ||
            c == QLatin1Char('h') || c == QLatin1Char('s')) {
            return true;
        }
    }
    return false;
}

void TXlsxReader::ReadStyles() {
    // Custom format codes by id, filled as numFmt elements are met; each xf is classified using
    // only the codes seen before it.
    QHash<int, QString> codes;
    const QString part = QStringLiteral("xl/styles.xml");
    const QByteArray bytes = Entry(part, false);
    if (bytes.isEmpty()) {
        return;
    }
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(Attr(xml, "numFmtId").toInt(), Attr(xml, "formatCode"));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = Attr(xml, "numFmtId").toInt();
                // A missing numFmtId reads as 0, which is not a date unless a custom code for id 0
                // says so.
                m_dateStyles << IsDateFormat(id, codes.value(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    CheckXml(xml, part);
}

namespace {

// A row number as written in a sheet: digits only, 1 to 1,048,576; 0 for anything else.
int RowNumber(QStringView digits) {
    // More than seven digits is refused before conversion, so the int cannot overflow.
    if (digits.isEmpty() || digits.size() > 7) {
        return 0;
    }
    int r = 0;
    for (QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return 0;
        }
        r = r * 10 + (ch.unicode() - '0');
    }
    return r <= TSheetLimits::MaxRows ? r : 0;
}

} // namespace

bool TXlsxReader::ParseCellRef(const QString& ref, int* row, int* column) {
    qsizetype i = 0;
    int col = 0;
    // three letters at most: the number cannot overflow before the bound is checked
    while (i < ref.size() && i < 3 && ref.at(i).unicode() < 128 && ref.at(i).isLetter()) {
        // Letters accumulate in bijective base 26: AB gives 1*26+2 = 28, which is column index 27.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    // Fails on no letters, no digits after them, or a column past MaxColumns. A fourth letter
    // stops the loop, and the ref then fails as a non-digit row.
    if (i == 0 || i == ref.size() || col > TSheetLimits::MaxColumns) {
        return false;
    }
    const int r = RowNumber(QStringView(ref).mid(i));
    // The outputs are untouched on any failure, so callers keep their defaults.
    if (r < 1) {
        return false;
    }
    *row = r - 1;
    *column = col - 1;
    return true;
}

QDateTime TXlsxReader::SerialToDateTime(double serial, bool system1904) {
    // The integer part counts days and the fraction is the time of day, rounded to the second:
    // 0.75 gives 64800 seconds, 18:00.
    const double days = std::floor(serial);
    const qint64 seconds = std::llround((serial - days) * 86400.0);
    QDate date;
    if (system1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else if (days >= 61) {
        date = QDate(1899, 12, 30).addDays(qint64(days));
    } else if (days == 60) {
        date = QDate(1900, 2, 28); // the spreadsheet's 29 February 1900 never was
    } else {
        date = QDate(1899, 12, 31).addDays(qint64(days));
    }
    return QDateTime(date, QTime(0, 0)).addSecs(seconds);
}

QVector<QVector<QVariant>> TXlsxReader::ReadSheet(const QString& name) {
    // An unknown name gives index -1 and so an empty result.
    return ReadSheet(int(m_sheetNames.indexOf(name)));
}

QVector<QVector<QVariant>> TXlsxReader::ReadSheet(int index) {
    if (index < 0 || index >= m_sheetPaths.size()) {
        return {};
    }
    const QString part = m_sheetPaths[index];
    const qint64 cellLimit = TSheetLimits::Current().Cells;
    auto damaged = [&](const QString& why) {
        return EQzError(TSheetLimits::Damaged(m_path, QStringLiteral("%1: %2").arg(part, why)));
    };
    // Rows are collected sparsely by worksheet index and made dense only at the end, so a lone
    // cell far down costs one map entry until then.
    QMap<int, QVector<QVariant>> rows;
    int width = 0;
    int height = 0;
    int rowIndex = -1;
    int colIndex = -1;
    QXmlStreamReader xml(Entry(part, true));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("row")) {
            const QString rr = Attr(xml, "r");
            // A row without r follows the previous one: the first becomes row 1, and after row 5
            // an unnumbered row is row 6.
            const int r = rr.isEmpty() ? rowIndex + 2 : RowNumber(rr);
            if (r < 1 || r > TSheetLimits::MaxRows) {
                throw damaged(QStringLiteral("行号 “%1” 超出范围.").arg(rr));
            }
            rowIndex = r - 1;
            // Column position restarts with each row, so cells without r count from column A.
            colIndex = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c")) {
            continue;
        }
        // A cell without r takes the current row (row 0 before any row element) and the column
        // after the previous cell.
        int r = std::max(rowIndex, 0);
        int c = colIndex + 1;
        const QString ref = Attr(xml, "r");
        if (!ref.isEmpty() && !ParseCellRef(ref, &r, &c)) {
            throw damaged(QStringLiteral("单元格引用 “%1” 无效或超出范围.").arg(ref.left(40)));
        }
        // Sequential placement can step past the last column, even though ParseCellRef bounds
        // explicit references.
        if (c >= TSheetLimits::MaxColumns) {
            throw damaged(QStringLiteral("第 %1 行的列数超出范围.").arg(r + 1));
        }
        rowIndex = r;
        colIndex = c;
        const QString type = Attr(xml, "t");
        // Defaults to 0 when s is missing or not a number.
        const int style = Attr(xml, "s").toInt();
        QString raw;
        QString inlineText;
        bool hasInline = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("v")) {
                    raw = xml.readElementText();
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = ReadStringItem(xml);
                    hasInline = true;
                } else {
                    // Other children, such as formulas, are skipped whole, so only the cached
                    // value in v is used.
                    xml.skipCurrentElement();
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        QVariant value;
        if (type == QLatin1String("s")) {
            // A shared-string cell with no value stays empty; an index outside the table refuses
            // the sheet.
            if (!raw.isEmpty()) {
                bool ok = false;
                const int i = raw.toInt(&ok);
                if (!ok || i < 0 || i >= m_sharedStrings.size()) {
                    throw damaged(QStringLiteral("单元格 %1 引用了不存在的文本 “%2”.")
                                      .arg(ref, raw.left(20)));
                }
                value = m_sharedStrings[i];
            }
        } else if (type == QLatin1String("inlineStr")) {
            if (hasInline) {
                value = inlineText;
            }
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            // Formula strings and error codes keep their raw text.
            value = raw;
        } else if (type == QLatin1String("b")) {
            if (!raw.isEmpty()) {
                // Booleans are true only for 1.
                value = raw.trimmed() == QLatin1String("1");
            }
        } else if (type == QLatin1String("d")) {
            const QDateTime dt = QDateTime::fromString(raw, Qt::ISODate);
            // ISO date cells that fail to parse keep their text.
            value = dt.isValid() ? QVariant(dt) : QVariant(raw);
        } else if (!raw.isEmpty()) {
            bool ok = false;
            const double d = raw.toDouble(&ok);
            if (!ok || !std::isfinite(d)) {
                value = raw; // left as text: the field it goes to decides
            } else if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style]) {
                value = SerialToDateTime(d, m_1904);
            } else {
                value = d;
            }
        }
        // Cells with no value add nothing, so they neither widen the sheet nor count toward the
        // cell limit.
        if (!value.isValid()) {
            continue;
        }
        // rows x columns as the sheet will be handed out, checked before anything grows
        const int newWidth = std::max(width, c + 1);
        const int newHeight = std::max(height, r + 1);
        // Products are taken in 64 bits, and width and height only grow after the check passes.
        if (qint64(newWidth) * qint64(newHeight) > cellLimit) {
            throw EQzError(TSheetLimits::TooManyCells(m_path));
        }
        width = newWidth;
        height = newHeight;
        QVector<QVariant>& cells = rows[r];
        if (cells.size() <= c) {
            cells.resize(c + 1);
        }
        cells[c] = value;
    }
    // Parse errors are checked after the loop: QXmlStreamReader stops at the first error, and
    // atEnd then ends the loop.
    CheckXml(xml, part);
    QVector<QVector<QVariant>> out;
    if (rows.isEmpty()) {
        return out;
    }
    // Rows missing from the map stay empty vectors and are padded with nulls to the full width, so
    // every returned row has the same length.
    out.resize(height);
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        out[it.key()] = std::move(it.value());
    }
    for (auto& row : out) {
        row.resize(width);
    }
    return out;
}
