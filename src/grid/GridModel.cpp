/*
 * Extends the data-set model with grid columns, a saved column layout, sort-string handling and
 * footer sums. m_columns holds each column's field name, resolved Field, title, width and flags;
 * BuildDefaultColumns fills it from the data set's visible fields, ApplyLayout then reorders and
 * resizes it from text in LayoutText's format, and every structural change ends in ColumnsChanged.
 * Footer sums live in m_sums, keyed by field index, each with a Total and a Shown vector indexed
 * by bookmark; RecomputeSums makes a full pass, and the row signals keep the sums current one row
 * at a time. setData writes one cell through the data set's Edit and Post.
 */
#include "grid/GridModel.h"

#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/DataSet.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

struct TLayoutLine {
    QString Name;
    QString Value;
};

// Lines as a string list reads them: "name=value"; a line without "=" has no name.
QList<TLayoutLine> SplitLayout(const QString& text) {
    QList<TLayoutLine> out;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Keeps a final blank line out of the result, while blank lines elsewhere stay as nameless
    // entries.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the line break after the last line
    }
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        out.append(eq < 0 ? TLayoutLine{QString(), QString()}
                          : TLayoutLine{line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

struct TMalformedLayout {};

// Example: True120 gives 120 and False0 gives 0; a negative number gives 0; a value with no plain
// number left once the words are removed, such as False alone or 12px, throws TMalformedLayout.
int LayoutWidth(QString value) {
    static const QRegularExpression words(QStringLiteral("true|false"),
                                          QRegularExpression::CaseInsensitiveOption);
    value.remove(words);
    bool ok = false;
    const int width = value.trimmed().toInt(&ok);
    if (!ok) {
        throw TMalformedLayout{};
    }
    return std::max(0, width);
}

bool IsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

TqzGridModel::TqzGridModel(TDataSet* dataSet, QObject* parent) : TDataSetModel(dataSet, parent) {
    // Connected after the base model's own handlers, so rows are already counted.
    connect(dataSet, &TDataSet::modelReset, this, [this] {
        RecomputeSums();
        emit footerChanged();
    });
    connect(dataSet, &TDataSet::rowAboutToBeRemoved, this, [this](int row) {
        TDataSet* ds = DataSet();
        // The bookmark is read while the row still exists; its stored value is taken off the total
        // and zeroed, so the slot holds nothing of the removed row.
        const TBookmark b = ds->BookmarkAt(row);
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            if (b >= 0 && b < it->Shown.size()) {
                it->Total -= it->Shown[b];
                it->Shown[b] = 0;
            }
        }
    });
    connect(dataSet, &TDataSet::rowRemoved, this, [this](int) {
        // The sums were already adjusted in rowAboutToBeRemoved; only the footer is told.
        if (!m_sums.isEmpty()) {
            emit footerChanged();
        }
    });
    connect(dataSet, &TDataSet::rowInserted, this, [this](int row) {
        if (m_sums.isEmpty()) {
            return;
        }
        const TBookmark b = DataSet()->BookmarkAt(row);
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            if (b < 0) {
                continue;
            }
            // Shown grows to reach a bookmark past its end: 10 slots and bookmark 12 give 13
            // slots.
            if (b >= it->Shown.size()) {
                it->Shown.resize(b + 1);
            }
            const double v = ShownValue(row, it.key());
            it->Shown[b] = v;
            it->Total += v;
        }
        emit footerChanged();
    });
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        if (m_sums.isEmpty()) {
            return;
        }
        const TBookmark b = DataSet()->BookmarkAt(row);
        if (b < 0) {
            return;
        }
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            if (b >= it->Shown.size()) {
                it->Shown.resize(b + 1);
            }
            const double v = ShownValue(row, it.key());
            // Adjusts by the difference: with Shown 10 and a new value of 12, Total goes up by 2.
            it->Total += v - it->Shown[b];
            it->Shown[b] = v;
        }
        emit footerChanged();
    });
    // Builds the columns and the first sums, after the connections above are in place.
    BuildDefaultColumns();
}

// ---------------------------------------------------------------- columns

void TqzGridModel::ResolveFields() {
    TDataSet* ds = DataSet();
    // Names the data set lacks resolve to nullptr, as does every column when there is no data set.
    for (TqzGridColumn& c : m_columns) {
        c.Field = ds ? ds->FindField(c.FieldName) : nullptr;
    }
}

// One entry per column in grid order, nullptr where a name has no field; SyncSums drops sums whose
// columns lost their field.
QList<TField*> TqzGridModel::ResetColumns() {
    ResolveFields();
    SyncSums();
    QList<TField*> out;
    out.reserve(m_columns.size());
    for (const TqzGridColumn& c : m_columns) {
        out << c.Field;
    }
    return out;
}

void TqzGridModel::ColumnsChanged() {
    RebuildColumns();
    RecomputeSums();
    emit columnsChanged();
    emit footerChanged();
}

void TqzGridModel::BuildDefaultColumns() {
    TDataSet* ds = DataSet();
    // settings a window made per field survive a rebuild (a layout loaded after them)
    QHash<QString, TqzGridColumn> kept;
    for (const TqzGridColumn& c : m_columns) {
        kept.insert(c.FieldName.toLower(), c);
    }
    m_columns.clear();
    if (ds) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields(i);
            if (!f->Visible()) {
                continue;
            }
            TqzGridColumn c;
            c.FieldName = f->FieldName();
            c.Field = f;
            c.Title = f->DisplayLabel();
            // Title and width come fresh from the field, 64 pixels when no DefaultWidth callback
            // is set; only ReadOnly, Ellipsis and FooterSum are carried over, matched by field
            // name regardless of case.
            c.Width = DefaultWidth ? DefaultWidth(f) : 64;
            // Calculated fields get no title button.
            c.TitleButton = !f->Calculated();
            const auto old = kept.constFind(c.FieldName.toLower());
            if (old != kept.constEnd()) {
                c.ReadOnly = old->ReadOnly;
                c.Ellipsis = old->Ellipsis;
                c.FooterSum = old->FooterSum;
            }
            m_columns.append(c);
        }
    }
    ColumnsChanged();
}

QString TqzGridModel::LayoutText() const {
    QStringList lines;
    for (const TqzGridColumn& c : m_columns) {
        // Example: a visible Qty column 60 wide gives Qty=True60; lines are joined by CRLF with no
        // break after the last, and ApplyLayout reads this same form.
        lines << c.FieldName + QLatin1Char('=') +
                     (c.Visible ? QStringLiteral("True") : QStringLiteral("False")) +
                     QString::number(c.Width);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TqzGridModel::ApplyLayout(const QString& text) {
    // Starts from the defaults each time, so settings from an earlier layout never linger; empty
    // text leaves just the defaults.
    BuildDefaultColumns();
    if (text.isEmpty()) {
        return;
    }
    const QList<TLayoutLine> lines = SplitLayout(text);
    try {
        for (TqzGridColumn& c : m_columns) {
            // Lines without '=' have an empty name and match no column; with several lines for one
            // column the first one wins.
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const TLayoutLine& l) {
                return !l.Name.isEmpty() && l.Name.compare(c.FieldName, Qt::CaseInsensitive) == 0;
            });
            if (line == lines.end()) {
                continue;
            }
            // Visibility looks for True in exact case while LayoutWidth strips true and false in
            // any case, so true120 reads as hidden with width 120.
            c.Visible = line->Value.contains(QLatin1String("True"));
            c.Width = LayoutWidth(line->Value);
        }
        // Order: the lines that name a present column, each moved to its place among them,
        // from the first to the last; columns without a line follow in their default order.
        // (From the last to the first would scatter the order when not every column has a line.)
        QStringList names;
        for (const TLayoutLine& l : lines) {
            // Example: columns A B C D and lines C, A give names C, A; C moves to 0 (C A B D),
            // then A to 1 (C A B D). Lines for absent fields and repeated names are skipped.
            if (FindColumn(l.Name) >= 0 && !names.contains(l.Name, Qt::CaseInsensitive)) {
                names << l.Name;
            }
        }
        for (int i = 0; i < names.size(); ++i) {
            const auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const auto& c) {
                return c.FieldName.compare(names[i], Qt::CaseInsensitive) == 0;
            });
            m_columns.move(int(it - m_columns.begin()), i);
        }
    } catch (const TMalformedLayout&) {
        // applied as far as it went
    }
    // Runs even after a malformed width, so whatever was applied is published; a throw in the
    // first loop also skips the reordering.
    ColumnsChanged();
}

int TqzGridModel::FindColumn(const QString& fieldName) const {
    if (fieldName.isEmpty()) {
        return -1;
    }
    // Searches from the end, so of two columns with the same name the later one is found; matching
    // ignores case.
    for (int i = int(m_columns.size()) - 1; i >= 0; --i) {
        if (m_columns[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TqzGridModel::MoveColumn(int from, int to) {
    // Out-of-range or equal positions change nothing and send no signals.
    if (from < 0 || from >= m_columns.size() || to < 0 || to >= m_columns.size() || from == to) {
        return;
    }
    m_columns.move(from, to);
    ColumnsChanged();
}

void TqzGridModel::SetColumnVisible(int column, bool visible) {
    // Signals only on a real change; sums are kept per field, so hiding a column leaves m_sums as
    // it is.
    if (column >= 0 && column < m_columns.size() && m_columns[column].Visible != visible) {
        m_columns[column].Visible = visible;
        emit columnsChanged();
        emit footerChanged();
    }
}

void TqzGridModel::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < m_columns.size()) {
        // Negative widths become 0; no signal is sent.
        m_columns[column].Width = std::max(0, width);
    }
}

void TqzGridModel::SetColumnReadOnly(int column, bool readOnly) {
    if (column >= 0 && column < m_columns.size()) {
        m_columns[column].ReadOnly = readOnly;
    }
}

void TqzGridModel::SetColumnEllipsis(int column, bool ellipsis) {
    if (column >= 0 && column < m_columns.size()) {
        m_columns[column].Ellipsis = ellipsis;
    }
}

void TqzGridModel::SetColumnTitle(int column, const QString& title) {
    if (column >= 0 && column < m_columns.size()) {
        m_columns[column].Title = title;
        // Both header listeners and column listeners hear of the new title.
        emit headerDataChanged(Qt::Horizontal, column, column);
        emit columnsChanged();
    }
}

void TqzGridModel::ArrangeColumns(const QVector<int>& order, const QVector<bool>& visible) {
    // order[k] is the current index of the column to place at k, and visible[k] its new
    // visibility. A size mismatch or any index out of range leaves the columns untouched, since
    // m_columns is replaced only after the whole list is built.
    if (order.size() != m_columns.size() || visible.size() != m_columns.size()) {
        return;
    }
    QVector<TqzGridColumn> arranged;
    arranged.reserve(m_columns.size());
    for (int k = 0; k < order.size(); ++k) {
        if (order[k] < 0 || order[k] >= m_columns.size()) {
            return;
        }
        arranged << m_columns[order[k]];
        arranged.last().Visible = visible[k];
    }
    m_columns = arranged;
    ColumnsChanged();
}

QVariant TqzGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Horizontal headers answer only DisplayRole, with the column's title; vertical headers stay
    // with the base model.
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole) {
            return m_columns[section].Title;
        }
        return {};
    }
    return TDataSetModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- sorting

QList<QPair<QString, bool>> TqzGridModel::ParseSort(const QString& sort) {
    QList<QPair<QString, bool>> keys;
    // Example: "Qty DESC, Code" gives (Qty, descending) and (Code, ascending); words after the
    // second are ignored, and any second word other than DESC means ascending.
    for (const QString& part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            continue;
        }
        keys.append({words[0], words.size() > 1 && words[1].compare(QLatin1String("DESC"),
                                                                    Qt::CaseInsensitive) == 0});
    }
    return keys;
}

QString TqzGridModel::SortString(const QList<QPair<QString, bool>>& keys) {
    QString s;
    for (const auto& k : keys) {
        // Example: (Qty, descending), (Code, ascending) gives "Qty DESC , Code"; chop removes the
        // final ", " of either form, and no keys give an empty string.
        s += k.first + (k.second ? QStringLiteral(" DESC , ") : QStringLiteral(", "));
    }
    s.chop(2);
    return s;
}

TSortMarker TqzGridModel::Marker(int column) const {
    // Position 0 also covers no data set and an out-of-range column, since SortPosition returns 0
    // for them.
    const int pos = SortPosition(column);
    if (pos == 0) {
        return TSortMarker::None;
    }
    return ParseSort(DataSet()->Sort()).at(pos - 1).second ? TSortMarker::Desc : TSortMarker::Asc;
}

int TqzGridModel::SortPosition(int column) const {
    if (!DataSet() || column < 0 || column >= m_columns.size()) {
        return 0;
    }
    const auto keys = ParseSort(DataSet()->Sort());
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].first.compare(m_columns[column].FieldName, Qt::CaseInsensitive) == 0) {
            // 1-based, so 0 can mean not sorted; the first key with the name counts.
            return i + 1;
        }
    }
    return 0;
}

int TqzGridModel::SortKeyCount() const {
    return DataSet() ? int(ParseSort(DataSet()->Sort()).size()) : 0;
}

QString TqzGridModel::CycledSort(int column) const {
    auto keys = ParseSort(DataSet() ? DataSet()->Sort() : QString());
    if (column < 0 || column >= m_columns.size()) {
        return SortString(keys);
    }
    const QString& name = m_columns[column].FieldName;
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) {
        return k.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    // One click cycles a column through ascending, descending and off, leaving the other keys in
    // place. Example: from Code, clicking Qty gives Code, Qty; again gives Code, Qty DESC; again
    // gives Code.
    if (it == keys.end()) {
        keys.append({name, false});
    } else if (!it->second) {
        it->second = true;
    } else {
        keys.erase(it);
    }
    return SortString(keys);
}

// ---------------------------------------------------------------- footer

double TqzGridModel::ShownValue(int row, int fieldIndex) const {
    const TDataSet* ds = DataSet();
    // On the row being edited the unposted value counts; null counts as 0.
    const QVariant& v = (ds->State() == TDataSetState::Edit && row == ds->CurrentRow())
                            ? ds->CurrentValue(fieldIndex)
                            : ds->ValueAt(row, fieldIndex);
    return IsNullValue(v) ? 0.0 : v.toDouble();
}

void TqzGridModel::SyncSums() {
    // Keeps the sum of every field still summed by a column with a field and drops the others; a
    // newly summed field gets a default entry for RecomputeSums or SetFooterSum to fill. Two
    // columns on one field share one entry.
    QHash<int, TFooterSum> sums;
    for (const TqzGridColumn& c : m_columns) {
        if (c.FooterSum && c.Field) {
            sums.insert(c.Field->Index(), m_sums.value(c.Field->Index()));
        }
    }
    m_sums = sums;
}

TqzGridModel::TFooterSum TqzGridModel::SumOf(const TDataSet& ds, int fieldIndex) {
    TFooterSum sum;
    if (!ds.Active()) {
        return sum;
    }
    const int n = ds.RecordCount();
    // Shown is indexed by bookmark and sized to the largest bookmark plus one; slots of null
    // values stay 0. Example: bookmarks 0, 4, 2 with values 1, 2, 3 give Shown [1, 0, 3, 0, 2] and
    // Total 6.
    QVector<TBookmark> marks(n);
    TBookmark top = -1;
    for (int r = 0; r < n; ++r) {
        marks[r] = ds.BookmarkAt(r);
        top = std::max(top, marks[r]);
    }
    sum.Shown = QVector<double>(top + 1, 0.0);
    double* shown = sum.Shown.data();
    // The row being edited contributes its unposted value, as in ShownValue.
    const int editing = ds.State() == TDataSetState::Edit ? ds.CurrentRow() : -1;
    const QMetaType real = QMetaType::fromType<double>();
    double total = 0;
    // a year of lines: money columns hold doubles, read without the variant's conversion
    for (int r = 0; r < n; ++r) {
        const QVariant& v = r == editing ? ds.CurrentValue(fieldIndex) : ds.ValueAt(r, fieldIndex);
        double d;
        if (v.metaType() == real) {
            d = *static_cast<const double*>(v.constData());
        } else if (IsNullValue(v)) {
            continue;
        } else {
            d = v.toDouble();
        }
        shown[marks[r]] = d;
        total += d;
    }
    sum.Total = total;
    return sum;
}

TqzGridModel::TFooterSum TqzGridModel::CountedSum(int fieldIndex) const {
    const TDataSet* ds = DataSet();
    return ds ? SumOf(*ds, fieldIndex) : TFooterSum();
}

void TqzGridModel::RecomputeSums() {
    SyncSums();
    // A full pass over the data set for each summed field.
    for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
        *it = CountedSum(it.key());
    }
}

void TqzGridModel::SetFooterSum(int column, bool on, const TFooterSum* counted) {
    if (column < 0 || column >= m_columns.size()) {
        return;
    }
    m_columns[column].FooterSum = on;
    // only the new column's sum: a grid of a year of lines is summed once per column
    SyncSums();
    if (on && m_columns[column].Field) {
        const int field = m_columns[column].Field->Index();
        // counted lets a caller hand in a sum it already has; otherwise this one field is summed.
        // Turning a column off only drops its entry through SyncSums.
        m_sums[field] = counted ? *counted : CountedSum(field);
    }
    emit footerChanged();
}

double TqzGridModel::FooterValue(int column) const {
    if (column < 0 || column >= m_columns.size() || !m_columns[column].FooterSum ||
        !m_columns[column].Field) {
        return 0;
    }
    return m_sums.value(m_columns[column].Field->Index()).Total;
}

QString TqzGridModel::FooterText(int column) const {
    if (column < 0 || column >= m_columns.size() || !m_columns[column].FooterSum ||
        !m_columns[column].Field) {
        return QString();
    }
    const TField* f = m_columns[column].Field;
    double v = FooterValue(column);
    if (std::abs(v) < 1e-9) {
        v = 0; // a sum that went back to zero after edits shows 0, never -0
    }
    // An empty display format falls back to the float text form.
    return f->DisplayFormat().isEmpty() ? TField::TextOf(TFieldKind::Float, v)
                                        : TField::FormatNumber(v, f->DisplayFormat());
}

// ---------------------------------------------------------------- editing

bool TqzGridModel::CellEditable(int column) const {
    if (m_readOnly || column < 0 || column >= m_columns.size()) {
        return false;
    }
    const TqzGridColumn& c = m_columns[column];
    // Editable only when the grid, the column and the field all allow it and the field is neither
    // calculated nor binary.
    return !c.ReadOnly && c.Field && !c.Field->ReadOnly() && !c.Field->Calculated() &&
           c.Field->Kind() != TFieldKind::Blob;
}

Qt::ItemFlags TqzGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = TDataSetModel::flags(index);
    if (index.isValid() && CellEditable(index.column())) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TqzGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !CellEditable(index.column())) {
        return false;
    }
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) {
        return false;
    }
    TField* f = m_columns[index.column()].Field;
    try {
        // Writing to another row first posts any pending edit, then moves there; SetRecNo is
        // 1-based.
        if (ds->CurrentRow() != index.row()) {
            ds->Post();
            ds->SetRecNo(index.row() + 1);
        }
        const QVariant coerced = f->Coerce(value);
        const QVariant& old = ds->CurrentValue(f->Index());
        // An unchanged value, both null or equal after coercion, returns true without starting an
        // edit, so nothing is posted.
        if (IsNullValue(coerced) && IsNullValue(old)) {
            return true;
        }
        if (!IsNullValue(coerced) && !IsNullValue(old) && coerced == old) {
            return true;
        }
        ds->Edit();
        f->SetValue(coerced);
        ds->Post();
    } catch (const EQzError& e) {
        // Any EQzError cancels the edit; EAbort stays quiet, any other error is shown as a
        // message, and the view gets false.
        ds->Cancel();
        if (!dynamic_cast<const EAbort*>(&e)) {
            Prompt().Message(TPromptKind::Error, e.Message());
        }
        return false;
    }
    return true;
}
