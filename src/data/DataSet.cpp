/*
 * Holds table rows in memory: m_rows keeps every row as a vector of QVariant values. m_view lists
 * the physical indexes of the rows that show, in display order, after deletions, the filter and
 * the sort. TField objects read and write the current row through their owner. In Edit or Insert
 * state they use a separate buffer that Post copies into m_rows. Deleted rows stay in m_rows
 * flagged in m_deleted, so a physical index serves as a bookmark until the rows are replaced.
 * Model-style signals report each change, and DisableControls gathers them into one reset when
 * controls are enabled again.
 */
#include "data/DataSet.h"

#include "core/Common.h"

#include "core/Errors.h"
#include "data/Database.h"
#include "data/DropLater.h"
#include "data/FilterExpr.h"
#include "data/NumberText.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Returned by reference for out-of-range rows and empty sets, so it must outlive every call.
const QVariant kNull;

// An invalid variant and a typed null variant both count as null.
bool IsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

// ---------------------------------------------------------------- TField

TField::TField(TDataSet* owner, int index, TFieldKind kind, const QString& name, int size)
    : m_owner(owner), m_index(index), m_kind(kind), m_name(name), m_size(size), m_caption(name) {}

bool TField::IsNumeric() const {
    return m_kind == TFieldKind::Integer || m_kind == TFieldKind::Float ||
           m_kind == TFieldKind::Currency;
}

QVariant TField::Value() const {
    return m_owner->CurrentValue(m_index);
}

bool TField::IsNull() const {
    return IsNullValue(m_owner->CurrentValue(m_index));
}

QString TField::AsString() const {
    return TextOf(m_kind, m_owner->CurrentValue(m_index));
}

int TField::AsInteger() const {
    const QVariant& v = m_owner->CurrentValue(m_index);
    if (IsNullValue(v)) {
        return 0;
    }
    if (v.typeId() == QMetaType::Double) {
        return int(std::llround(v.toDouble()));
    }
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : int(std::llround(v.toDouble()));
}

double TField::AsFloat() const {
    const QVariant& v = m_owner->CurrentValue(m_index);
    return IsNullValue(v) ? 0.0 : v.toDouble();
}

QDateTime TField::AsDateTime() const {
    return TDatabase::ParseDateTime(m_owner->CurrentValue(m_index));
}

// Null gives false. Text counts as true only when it is "1", "true" or "t" after trimming, in any
// case, so "yes" is false.
bool TField::AsBoolean() const {
    const QVariant& v = m_owner->CurrentValue(m_index);
    if (IsNullValue(v)) {
        return false;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t");
    }
    return v.toBool();
}

QString TField::DisplayText() const {
    return FormatValue(m_owner->CurrentValue(m_index));
}

void TField::SetValue(const QVariant& value) {
    // Coerce runs first and throws on text that does not fit the kind, so a rejected value never
    // reaches the buffer.
    m_owner->SetCurrentValue(m_index, Coerce(value));
}

QVariant TField::Coerce(const QVariant& raw) const {
    if (IsNullValue(raw)) {
        // Every kind stores null as an invalid QVariant.
        return QVariant();
    }
    switch (m_kind) {
    case TFieldKind::Integer: {
        // Blank text stores null rather than 0.
        if (raw.typeId() == QMetaType::QString && raw.toString().trimmed().isEmpty()) {
            return QVariant();
        }
        // typed text must be a whole number; a number read back from the database is rounded
        int i = 0;
        QString why;
        if (!TNumberText::ToInt(raw, raw.typeId() != QMetaType::QString, &i, &why)) {
            throw EQzError(why);
        }
        return QVariant(i);
    }
    case TFieldKind::Float:
    case TFieldKind::Currency: {
        if (raw.typeId() == QMetaType::QString && raw.toString().trimmed().isEmpty()) {
            return QVariant();
        }
        double d = 0;
        QString why;
        if (!TNumberText::ToDouble(raw, &d, &why)) {
            throw EQzError(why);
        }
        return QVariant(d);
    }
    case TFieldKind::DateTime: {
        const QDateTime dt = TDatabase::ParseDateTime(raw);
        // Text that does not parse is null only when it is blank. Anything else throws, quoting
        // the text.
        if (!dt.isValid()) {
            if (raw.toString().trimmed().isEmpty()) {
                return QVariant();
            }
            throw EQzError(QStringLiteral("\"%1\" 不是有效的日期.").arg(raw.toString()));
        }
        return QVariant(dt);
    }
    case TFieldKind::Boolean:
        // The same rules as AsBoolean, so stored values read back unchanged.
        if (raw.typeId() == QMetaType::QString) {
            const QString t = raw.toString().trimmed().toLower();
            return QVariant(t == QLatin1String("1") || t == QLatin1String("true") ||
                            t == QLatin1String("t"));
        }
        return QVariant(raw.toBool());
    case TFieldKind::Blob:
        return QVariant(raw.toByteArray());
    default:
        // The remaining kinds are stored as QString.
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    }
}

QString TField::TextOf(TFieldKind kind, const QVariant& v) {
    if (IsNullValue(v)) {
        return QString();
    }
    switch (kind) {
    case TFieldKind::DateTime: {
        const QDateTime dt = TDatabase::ParseDateTime(v);
        if (!dt.isValid()) {
            return QString();
        }
        // A time of exactly midnight is shown as the date alone, in the form yyyy-MM-dd.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case TFieldKind::Float:
    case TFieldKind::Currency:
        // Fifteen significant digits hide binary noise: 0.1+0.2 shows as "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case TFieldKind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// Numbers in the program's format strings: "," anywhere groups thousands, "0" is a required
// digit, "#" an optional one; the part after "." gives the decimals. Other characters are kept.
QString TField::FormatNumber(double value, const QString& format) {
    // Without a format, the number is shown with fifteen significant digits, as in TextOf.
    if (format.isEmpty()) {
        return QString::number(value, 'g', 15);
    }
    // Only the section before the first ';' is used. Further sections, such as one for negatives,
    // are ignored.
    QString fmt = format.section(QLatin1Char(';'), 0, 0);
    QString prefix, suffix;
    qsizetype first = 0;
    // Characters before the first of "0#,." form the prefix: "¥,0.00" has the prefix "¥". The
    // suffix is found the same way from the end.
    while (first < fmt.size() && !QStringLiteral("0#,.").contains(fmt.at(first))) {
        prefix += fmt.at(first++);
    }
    qsizetype last = fmt.size();
    while (last > first && !QStringLiteral("0#,.").contains(fmt.at(last - 1))) {
        --last;
    }
    suffix = fmt.mid(last);
    const QString body = fmt.mid(first, last - first);
    const bool grouping = body.contains(QLatin1Char(','));
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPart.count(QLatin1Char('#')));
    // A '%' in the suffix scales the value: 0.125 with "0.0%" gives "12.5%".
    if (suffix.contains(QLatin1Char('%'))) {
        value *= 100;
    }
    // The sign is dropped here and added again at the end, in front of the prefix.
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    // Optional decimals are trimmed. With "0.##", 1.5 gives "1.5" and 2 gives "2", losing both
    // zeros and the dot. When maxDec equals minDec, nothing is trimmed.
    if (maxDec > minDec) {
        // drop optional trailing zeros
        while (digits.endsWith(QLatin1Char('0')) &&
               digits.size() - digits.indexOf('.') - 1 > minDec) {
            digits.chop(1);
        }
        if (digits.endsWith(QLatin1Char('.'))) {
            digits.chop(1);
        }
    }
    const qsizetype p = digits.indexOf(QLatin1Char('.'));
    QString whole = p < 0 ? digits : digits.left(p);
    const QString frac = p < 0 ? QString() : digits.mid(p);
    // Without a required integer digit, a leading zero is dropped: 0.5 with "#.##" gives ".5".
    if (whole == QLatin1String("0") && minInt == 0) {
        whole.clear();
    }
    // Required digits pad on the left: 7 with "000" gives "007".
    while (whole.size() < minInt) {
        whole.prepend(QLatin1Char('0'));
    }
    if (grouping) {
        // Commas go in every three digits from the right: 1234567 with ",0" gives "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) {
            whole.insert(i, QLatin1Char(','));
        }
    }
    QString out = whole + frac;
    // When every digit was optional and the value is zero, "0" is shown rather than nothing.
    if (out.isEmpty()) {
        out = QStringLiteral("0");
    }
    // The minus sign appears only when a non-zero digit is shown: -0.004 with "0.00" gives "0.00".
    // It comes before the prefix, so -5 with "¥0" gives "-¥5".
    const bool negative = value < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

QString TField::FormatValue(const QVariant& v) const {
    if (IsNullValue(v)) {
        return QString();
    }
    // A display format applies only to numeric and DateTime fields. For dates it is a Qt date-time
    // pattern. Other kinds ignore it.
    if (!m_displayFormat.isEmpty()) {
        if (IsNumeric()) {
            return FormatNumber(v.toDouble(), m_displayFormat);
        }
        if (m_kind == TFieldKind::DateTime) {
            const QDateTime dt = TDatabase::ParseDateTime(v);
            return dt.isValid() ? dt.toString(m_displayFormat) : QString();
        }
    }
    if (m_kind == TFieldKind::Boolean) {
        // For display only, booleans show as 是 or 否, while TextOf gives True or False.
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    return TextOf(m_kind, v);
}

TCurrencyField::TCurrencyField(TDataSet* owner, int index, const QString& name)
    : TField(owner, index, TFieldKind::Currency, name, -1) {
    // With this format, 1234.5 shows as "1,234.50".
    SetDisplayFormat(QStringLiteral(",0.00"));
}

// ---------------------------------------------------------------- TDataSet

namespace {

// Sorting, filtering and finding see every row: a set read in parts reads the rest first (not
// while a row is edited, which the caller refuses next).
void ReadRestFor(TDataSet& ds, bool needed) {
    if (needed && ds.Active() && ds.State() == TDataSetState::Browse && ds.CanReadMore()) {
        ds.ReadRest();
    }
}

} // namespace

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

TField* TDataSet::AddField(TFieldKind kind, const QString& name, int size, bool visible,
                           const QString& caption) {
    // The field's index is its position in m_fields, which is also its column in every row vector.
    const int index = int(m_fields.size());
    std::unique_ptr<TField> f;
    if (kind == TFieldKind::Currency) {
        f = std::make_unique<TCurrencyField>(this, index, name);
    } else {
        // Strings default to size 20 and other kinds to 0. A negative size keeps that default.
        const int defaultSize =
            (kind == TFieldKind::String || kind == TFieldKind::WideString) ? 20 : 0;
        f = std::make_unique<TField>(this, index, kind, name, defaultSize);
    }
    if (size >= 0) {
        f->SetSize(size);
    }
    f->SetVisible(visible);
    // no caption keeps the column name; an empty one (a goods caption set to nothing) shows
    // as empty
    if (!caption.isNull()) {
        f->SetDisplayLabel(caption);
    }
    // Names are stored lower-cased, so lookups ignore case. Adding a name a second time points the
    // lookup at the newer field.
    m_fieldIndex.insert(name.toLower(), index);
    m_fields.push_back(std::move(f));
    // Rows that already exist get a null value in the new column.
    for (auto& row : m_rows) {
        row.resize(int(m_fields.size()));
    }
    return m_fields.back().get();
}

void TDataSet::ClearFields() {
    // Closing first drops every row, so no row outlives the columns it was built for.
    Close();
    m_fields.clear();
    m_fieldIndex.clear();
}

TField* TDataSet::FindField(const QString& name) const {
    const auto it = m_fieldIndex.constFind(name.toLower());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

// Unlike FindField, a missing name throws, naming the field.
TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) {
        throw EQzError(QStringLiteral("字段 %1 不存在.").arg(name));
    }
    return f;
}

QList<TField*> TDataSet::VisibleFields() const {
    QList<TField*> out;
    for (const auto& f : m_fields) {
        if (f->Visible()) {
            out << f.get();
        }
    }
    return out;
}

void TDataSet::CheckActive() const {
    if (!Active()) {
        throw EQzError(QStringLiteral("数据集没有打开."));
    }
}

void TDataSet::RequireBrowse() const {
    CheckActive();
    if (m_state != TDataSetState::Browse) {
        throw EQzError(QStringLiteral("数据集正在编辑, 请先保存或取消."));
    }
}

void TDataSet::Close() {
    // The rows are passed to DropRowsLater rather than freed here, and the bookmarks, view and
    // edit buffer go with them.
    ++m_generation;
    DropRowsLater(std::move(m_rows));
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_buffer.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = TDataSetState::Inactive;
    EmitReset();
    emit stateChanged();
}

// Keeps the rows already held, rebuilding the view over them with the current filter and sort.
void TDataSet::SetActive() {
    m_state = TDataSetState::Browse;
    RebuildView(kNoBookmark);
    emit stateChanged();
}

// Replaces every row and clears all deletion flags and any pending edit. The view is then rebuilt
// from the first row.
void TDataSet::SetRows(QVector<QVector<QVariant>>&& rows) {
    ++m_generation;
    DropRowsLater(std::move(m_rows));
    m_rows = std::move(rows);
    m_deleted = QVector<bool>(m_rows.size(), false);
    m_buffer.clear();
    m_state = TDataSetState::Browse;
    RebuildView(kNoBookmark);
    emit stateChanged();
}

void TDataSet::AppendRows(QVector<QVector<QVariant>>&& rows) {
    RequireBrowse();
    if (rows.isEmpty()) {
        return;
    }
    const int firstPhysical = int(m_rows.size());
    m_rows.append(std::move(rows));
    m_deleted.resize(m_rows.size(), false);
    // With a sort or an active filter, the new rows must be placed among the old ones, so the
    // whole view is rebuilt and the current row kept.
    if (!m_sort.isEmpty() || (m_filtered && m_filter)) {
        RebuildView(GetBookmark());
        return;
    }
    const int first = int(m_view.size());
    // For example, with 8 of 10 physical rows shown and 3 appended, the new view rows are 8 to 10.
    const int last = first + int(m_rows.size()) - firstPhysical - 1;
    const bool tell = !ControlsDisabled();
    if (tell) {
        emit rowsAboutToBeAppended(first, last);
    } else {
        // While controls are disabled, no per-row signal is sent. One reset follows when they are
        // enabled again.
        m_resetPending = true;
    }
    for (int i = firstPhysical; i < m_rows.size(); ++i) {
        m_view.append(i);
    }
    if (tell) {
        emit rowsAppended();
    }
    // A set that was empty makes its first new row current.
    if (m_cur < 0) {
        m_cur = 0;
        m_bof = true;
        m_eof = false;
        if (tell) {
            emit currentChanged(m_cur);
        }
    } else {
        m_eof = false;
    }
}

void TDataSet::EmptyDataSet() {
    // Fields, filter and sort are kept; only the rows and any pending edit go.
    CheckActive();
    DropRowsLater(std::move(m_rows));
    m_rows.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_state = TDataSetState::Browse;
    RebuildView(kNoBookmark);
    emit stateChanged();
}

int TDataSet::RecordCount() const {
    CheckActive();
    // Counts only the rows in the view, so deleted rows and rows the filter hides are left out.
    return int(m_view.size());
}

// The row is clamped into the view. Bof and Eof change here only for an empty view; callers set
// them otherwise.
void TDataSet::MoveTo(int row) {
    const int n = int(m_view.size());
    if (n == 0) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        m_cur = std::clamp(row, 0, n - 1);
    }
    if (!ControlsDisabled()) {
        emit currentChanged(m_cur);
    }
}

// Record numbers start at 1 and are clamped: 0 goes to the first row and 999 of 5 to the last.
void TDataSet::SetRecNo(int recNo) {
    RequireBrowse();
    m_bof = m_eof = false;
    MoveTo(recNo - 1);
}

void TDataSet::First() {
    RequireBrowse();
    MoveTo(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void TDataSet::Last() {
    RequireBrowse();
    MoveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

// At the last row, Eof is set without moving, so a loop of "until Eof, Next" visits every row
// once.
void TDataSet::Next() {
    RequireBrowse();
    if (m_cur + 1 >= m_view.size()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    MoveTo(m_cur + 1);
}

void TDataSet::Prior() {
    RequireBrowse();
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    MoveTo(m_cur - 1);
}

// row is a view position, not a physical index. Out of range gives null, and a pending edit buffer
// is not seen.
const QVariant& TDataSet::ValueAt(int row, int column) const {
    if (row < 0 || row >= m_view.size() || column < 0 || column >= int(m_fields.size())) {
        return kNull;
    }
    return m_rows[m_view[row]][column];
}

const QVariant& TDataSet::CurrentValue(int column) const {
    CheckActive();
    // While editing or inserting, fields read the buffer, so unposted values show at once.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert) {
        return m_buffer[column];
    }
    if (m_cur < 0) {
        return kNull;
    }
    return m_rows[m_view[m_cur]][column];
}

void TDataSet::SetCurrentValue(int column, const QVariant& value) {
    CheckActive();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert) {
        throw EQzError(QStringLiteral("数据集不在编辑状态, 不能修改字段 %1.")
                           .arg(m_fields[size_t(column)]->FieldName()));
    }
    m_buffer[column] = value;
    // Only Edit reports a row change: an inserted row is not in the view until Post.
    if (!ControlsDisabled() && m_state == TDataSetState::Edit) {
        emit rowChanged(m_cur);
    }
}

void TDataSet::Append() {
    RequireBrowse();
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    // -1 places the new row at the end of the view when it is posted.
    m_insertAt = -1;
    m_state = TDataSetState::Insert;
    emit stateChanged();
}

void TDataSet::Insert() {
    RequireBrowse();
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    // Post puts the new row at the current row's position, moving that row down.
    m_insertAt = m_cur < 0 ? -1 : m_cur;
    m_state = TDataSetState::Insert;
    emit stateChanged();
}

void TDataSet::Edit() {
    CheckActive();
    // Calling Edit again while editing keeps the buffer and its changes.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert) {
        return;
    }
    if (m_cur < 0) {
        throw EQzError(QStringLiteral("数据集为空, 不能编辑."));
    }
    // The buffer is a copy: the stored row changes only on Post, and Cancel just drops the copy.
    m_buffer = m_rows[m_view[m_cur]];
    m_state = TDataSetState::Edit;
    emit stateChanged();
}

void TDataSet::Post() {
    CheckActive();
    if (m_state == TDataSetState::Browse) {
        return;
    }
    // Both run before anything is stored. If either throws, the state and buffer stay as they
    // were, so the edit can be fixed or cancelled.
    ApplyEdit();
    BeforePost();
    if (m_state == TDataSetState::Edit) {
        m_rows[m_view[m_cur]] = m_buffer;
        m_state = TDataSetState::Browse;
        m_buffer.clear();
        if (!ControlsDisabled()) {
            emit rowChanged(m_cur);
        } else {
            m_resetPending = true;
        }
    } else {
        // A new row always goes to the end of m_rows, so existing bookmarks keep pointing at the
        // same rows. Only its view position follows m_insertAt.
        m_rows.append(m_buffer);
        m_deleted.append(false);
        const int physical = int(m_rows.size()) - 1;
        const int at = m_insertAt < 0 ? int(m_view.size()) : m_insertAt;
        if (!ControlsDisabled()) {
            emit rowAboutToBeInserted(at);
        }
        m_view.insert(at, physical);
        m_state = TDataSetState::Browse;
        m_buffer.clear();
        m_cur = at;
        m_bof = m_eof = false;
        if (!ControlsDisabled()) {
            emit rowInserted(at);
            emit currentChanged(at);
        } else {
            m_resetPending = true;
        }
    }
    emit stateChanged();
}

void TDataSet::Cancel() {
    // In Browse state there is nothing to cancel and no signal is sent.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert) {
        const bool wasEdit = m_state == TDataSetState::Edit;
        m_buffer.clear();
        m_state = TDataSetState::Browse;
        if (wasEdit && !ControlsDisabled()) {
            emit rowChanged(m_cur);
        }
        emit stateChanged();
    }
}

void TDataSet::Delete() {
    CheckActive();
    // Deleting an unposted insert just drops it.
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::Edit) {
        Cancel();
    }
    if (m_cur < 0) {
        return;
    }
    const int row = m_cur;
    if (!ControlsDisabled()) {
        emit rowAboutToBeRemoved(row);
    }
    // The row is flagged rather than removed from m_rows, so the physical indexes of the other
    // rows stay valid as bookmarks.
    m_deleted[m_view[row]] = true;
    m_view.remove(row);
    if (!ControlsDisabled()) {
        emit rowRemoved(row);
    } else {
        m_resetPending = true;
    }
    if (m_view.isEmpty()) {
        m_bof = m_eof = true;
    }
    // The row that moved up into the same position becomes current. After deleting the last of 5
    // rows (position 4), position 3 becomes current.
    MoveTo(row < m_view.size() ? row : int(m_view.size()) - 1);
}

bool TDataSet::Locate(const QString& fieldNames, const QVariantList& values, int options) {
    RequireBrowse();
    // Field names are separated by ';', and their count must equal the number of values.
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size()) {
        throw EQzError(QStringLiteral("定位条件的字段与取值个数不一致."));
    }
    QVector<const TField*> fields;
    QVector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const TField* f = FieldByName(names[i].trimmed());
        fields << f;
        // Text kinds compare the value as given. Other kinds coerce it first, so "12" finds
        // Integer 12 and unfitting text throws before any search.
        wanted << (f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString ||
                           f->Kind() == TFieldKind::Memo
                       ? values[i]
                       : f->Coerce(values[i]));
    }
    const Qt::CaseSensitivity cs =
        (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    ReadRestFor(*this, true);
    for (int r = 0; r < m_view.size(); ++r) {
        const QVector<QVariant>& row = m_rows[m_view[r]];
        bool all = true;
        for (int i = 0; i < fields.size() && all; ++i) {
            const QVariant& have = row[fields[i]->Index()];
            const QVariant& want = wanted[i];
            // A null value matches only a null value.
            if (IsNullValue(want) || IsNullValue(have)) {
                all = IsNullValue(want) && IsNullValue(have);
            } else if (fields[i]->IsNumeric()) {
                all = have.toDouble() == want.toDouble();
            } else if (fields[i]->Kind() == TFieldKind::DateTime) {
                all = TDatabase::ParseDateTime(have) == TDatabase::ParseDateTime(want);
            } else if (fields[i]->Kind() == TFieldKind::Boolean) {
                all = have.toBool() == want.toBool();
            } else {
                const QString h = have.toString();
                const QString w = want.toString();
                // loPartialKey matches on the start of the text, in the case mode chosen above.
                all = (options & loPartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            }
        }
        // The first match in view order becomes current. When nothing matches, the cursor does not
        // move.
        if (all) {
            m_bof = m_eof = false;
            MoveTo(r);
            return true;
        }
    }
    return false;
}

TBookmark TDataSet::GetBookmark() const {
    // A bookmark is the physical index of the current row.
    return (m_cur >= 0 && m_cur < m_view.size()) ? m_view[m_cur] : kNoBookmark;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
    // A row that is stored and not deleted still fails when the filter hides it.
    return bookmark >= 0 && bookmark < m_rows.size() && !m_deleted[bookmark] &&
           m_view.contains(bookmark);
}

bool TDataSet::GotoBookmark(TBookmark bookmark) {
    RequireBrowse();
    if (bookmark < 0 || bookmark >= m_rows.size() || m_deleted[bookmark]) {
        return false;
    }
    const qsizetype at = m_view.indexOf(bookmark);
    if (at < 0) {
        return false;
    }
    m_bof = m_eof = false;
    MoveTo(int(at));
    return true;
}

bool TDataSet::Matches(int physical) const {
    return !m_filtered || !m_filter || m_filter->Eval(m_rows[physical]);
}

void TDataSet::SortView() {
    // m_sort looks like "Name, Amount desc". Each part is a field name optionally followed by
    // "desc"; any other second word sorts ascending.
    if (m_sort.trimmed().isEmpty() || m_view.size() < 2) {
        return;
    }
    struct Key {
        int column;
        bool desc;
        TFieldKind kind;
    };
    QVector<Key> keys;
    for (const QString& part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words[0].isEmpty()) {
            continue;
        }
        const TField* f = FindField(words[0]);
        if (!f) {
            // An unknown field throws and leaves the view unsorted.
            throw EQzError(QStringLiteral("排序字段 %1 不存在.").arg(words[0]));
        }
        const bool desc =
            words.size() > 1 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        keys.append({f->Index(), desc, f->Kind()});
    }
    if (keys.isEmpty()) {
        return;
    }
    // Each key becomes a rank per row (equal values share a rank), computed by sorting the
    // rows once on values taken out of the variants; the rows are then sorted on the ranks,
    // which are plain integers. 100,000 rows sort in a fraction of a second.
    const std::vector<int> rows(m_view.begin(), m_view.end());
    std::vector<std::vector<int>> ranks;
    ranks.reserve(size_t(keys.size()));
    for (const Key& k : keys) {
        ranks.push_back(RankRows(rows, k.column, k.kind));
    }
    // Rank vectors are indexed by physical row. The stable sort keeps the earlier view order for
    // rows that tie on every key.
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const int ra = ranks[size_t(i)][size_t(a)];
            const int rb = ranks[size_t(i)][size_t(b)];
            if (ra != rb) {
                return keys[i].desc ? ra > rb : ra < rb;
            }
        }
        return false;
    });
}

// Gives each physical row its rank for one column. Nulls rank first, and rows outside rows keep
// rank 0. For values 5, null, 5, 3 the ranks are 2, 0, 2, 1.
std::vector<int> TDataSet::RankRows(const std::vector<int>& rows, int column,
                                    TFieldKind kind) const {
    const size_t physical = size_t(m_rows.size());
    std::vector<char> nulls(physical, 0);
    for (int r : rows) {
        nulls[size_t(r)] = IsNullValue(m_rows[r][column]) ? 1 : 0;
    }
    std::vector<int> order(rows);
    // ascending, nulls first
    auto sortBy = [&](auto less) {
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            if (nulls[size_t(a)] || nulls[size_t(b)]) {
                return nulls[size_t(a)] > nulls[size_t(b)];
            }
            return less(a, b);
        });
        std::vector<int> rank(physical, 0);
        int current = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0) {
                const int p = order[i - 1];
                const int q = order[i];
                const bool differ =
                    nulls[size_t(p)] != nulls[size_t(q)] || (!nulls[size_t(p)] && less(p, q));
                current += differ ? 1 : 0;
            }
            rank[size_t(order[i])] = current;
        }
        return rank;
    };
    switch (kind) {
    case TFieldKind::Integer:
    case TFieldKind::Float:
    case TFieldKind::Currency: {
        std::vector<double> v(physical, 0.0);
        for (int r : rows) {
            v[size_t(r)] = nulls[size_t(r)] ? 0.0 : m_rows[r][column].toDouble();
        }
        return sortBy([&](int a, int b) { return v[size_t(a)] < v[size_t(b)]; });
    }
    case TFieldKind::DateTime: {
        std::vector<QDateTime> v(physical);
        for (int r : rows) {
            if (!nulls[size_t(r)]) {
                // Dates are compared as QDateTime values taken with toDateTime.
                v[size_t(r)] = m_rows[r][column].toDateTime();
            }
        }
        return sortBy([&](int a, int b) { return v[size_t(a)] < v[size_t(b)]; });
    }
    case TFieldKind::Boolean: {
        std::vector<int> v(physical, 0);
        for (int r : rows) {
            v[size_t(r)] = nulls[size_t(r)] ? 0 : int(m_rows[r][column].toBool());
        }
        return sortBy([&](int a, int b) { return v[size_t(a)] < v[size_t(b)]; });
    }
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo: {
        std::vector<QString> v(physical);
        bool ascii = true;
        for (int r : rows) {
            if (nulls[size_t(r)]) {
                continue;
            }
            QString& t = v[size_t(r)];
            t = m_rows[r][column].toString();
            if (ascii) {
                for (QChar ch : std::as_const(t)) {
                    if (ch.unicode() >= 0x80) {
                        ascii = false;
                        break;
                    }
                }
            }
        }
        if (ascii) {
            // plain text order is the same as the collation's for ASCII, and much cheaper
            return sortBy([&](int a, int b) {
                // ASCII text compares without regard to case.
                return QString::compare(v[size_t(a)], v[size_t(b)], Qt::CaseInsensitive) < 0;
            });
        }
        // Chinese collation (pinyin) through sort keys made once per row
        QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        // Numeric mode orders digits by value, so "item2" comes before "item10".
        collator.setNumericMode(true);
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(physical);
        const QCollatorSortKey empty = collator.sortKey(QString());
        for (size_t r = 0; r < physical; ++r) {
            // One key is made per physical row. Empty and null texts, and rows outside rows, share
            // the key of the empty string.
            sortKeys.push_back(v[r].isEmpty() ? empty : collator.sortKey(v[r]));
        }
        return sortBy(
            [&](int a, int b) { return sortKeys[size_t(a)].compare(sortKeys[size_t(b)]) < 0; });
    }
    default: {
        // The remaining kinds compare their text exactly, case included.
        std::vector<QString> v(physical);
        for (int r : rows) {
            if (!nulls[size_t(r)]) {
                v[size_t(r)] = m_rows[r][column].toString();
            }
        }
        return sortBy([&](int a, int b) { return v[size_t(a)].compare(v[size_t(b)]) < 0; });
    }
    }
}

void TDataSet::RebuildView(TBookmark keep) {
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        // Rows are taken in physical order, so without a sort the view shows rows in the order
        // they were stored.
        if (!m_deleted[i] && Matches(i)) {
            m_view.append(i);
        }
    }
    SortView();
    int at = 0;
    if (keep != kNoBookmark) {
        const qsizetype found = m_view.indexOf(keep);
        // A kept row that is gone or filtered out falls back to the first row.
        at = found < 0 ? 0 : int(found);
    }
    m_cur = m_view.isEmpty() ? -1 : at;
    // Bof is set even when the kept row lies further down.
    m_bof = true;
    m_eof = m_view.isEmpty();
    EmitReset();
    if (!ControlsDisabled()) {
        emit currentChanged(m_cur);
    }
}

void TDataSet::SetSort(const QString& sort) {
    const QString previous = m_sort;
    ReadRestFor(*this, !sort.trimmed().isEmpty());
    m_sort = sort;
    if (Active()) {
        RequireBrowse();
        try {
            RebuildView(GetBookmark());
        } catch (...) {
            // When sorting throws, the previous sort is restored and the view rebuilt with it
            // before the error goes on.
            m_sort = previous;
            RebuildView(GetBookmark());
            throw;
        }
    }
}

void TDataSet::SetFilter(const QString& filter) {
    std::shared_ptr<TFilterExpr> expr;
    if (!filter.trimmed().isEmpty()) {
        // Compiled before any state changes, so a filter that fails to compile leaves the old one
        // in force.
        expr = TFilterExpr::Compile(filter, *this);
    }
    ReadRestFor(*this, m_filtered && expr);
    m_filter = expr;
    m_filterText = filter;
    // The text is stored even while filtering is off. It takes effect when SetFiltered(true) is
    // called.
    if (Active() && m_filtered) {
        RequireBrowse();
        RebuildView(GetBookmark());
    }
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == m_filtered) {
        return;
    }
    // The view is rebuilt for either direction, keeping the current row when it still shows.
    ReadRestFor(*this, filtered && m_filter);
    m_filtered = filtered;
    if (Active()) {
        RequireBrowse();
        RebuildView(GetBookmark());
    }
}

void TDataSet::EmitReset() {
    if (ControlsDisabled()) {
        m_resetPending = true;
        return;
    }
    m_resetPending = false;
    emit modelReset();
}

void TDataSet::DisableControls() {
    ++m_disableCount;
}

void TDataSet::EnableControls() {
    // Calls nest: only the outermost EnableControls sends the gathered reset. It does so only when
    // a change was held back meanwhile.
    if (m_disableCount > 0 && --m_disableCount == 0 && m_resetPending) {
        EmitReset();
        emit currentChanged(m_cur);
    }
}

double TDataSet::Sum(const TField* field) const {
    if (!Active()) {
        return 0;
    }
    // Walks the rows directly: the cursor never moves, so views are not disturbed.
    double total = 0;
    const int c = field->Index();
    // Nulls add nothing.
    for (int physical : m_view) {
        const QVariant& v = m_rows[physical][c];
        if (!IsNullValue(v)) {
            total += v.toDouble();
        }
    }
    // A row being edited counts with its unposted value: a row stored as 10 and edited to 15 adds
    // 5. A row being inserted is not counted.
    if (m_state == TDataSetState::Edit && m_cur >= 0) {
        total += m_buffer[c].toDouble() - m_rows[m_view[m_cur]][c].toDouble();
    }
    return total;
}

QString TDataSet::JoinValues(const TField* field, const QString& separator,
                             const QString& previous) const {
    // With nothing to join, previous is returned unchanged.
    if (!Active() || m_view.isEmpty()) {
        return previous;
    }
    QString out;
    const int c = field->Index();
    for (int i = 0; i < m_view.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        // Uses TextOf, not the display format. Values 1 and 2 joined with ", " give "1, 2".
        out += TField::TextOf(field->Kind(), m_rows[m_view[i]][c]);
    }
    return out;
}

bool CheckActive(const TDataSet* dataSet) {
    if (dataSet && dataSet->Active()) {
        return true;
    }
    // Unlike the member CheckActive, this one does not throw: it shows a message and returns
    // false.
    ShowInfo(QStringLiteral("\r\n系统提示：请先打开数据集再操作."));
    return false;
}
