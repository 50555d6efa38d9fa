/*
 * Keeps a Qt table view in step with a TDataSet: columns come from ResetColumns and the row count
 * lives in m_rows, changed only between the begin and end calls that the set's signals trigger.
 * Single inserts and removes move the count by one, while bulk appends and resets read RecordCount
 * again. m_changing holds off canFetchMore during a reset or bulk append, so a view cannot start
 * ReadMore inside one. data shows the set's edit buffer for the row being edited and stored values
 * elsewhere.
 */
#include "data/DataSetModel.h"

#include "data/DataSet.h"

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet) {
    // Columns and rows are read before any signal is connected, so the view starts with the set's
    // present shape.
    RebuildColumns();
    connect(dataSet, &TDataSet::modelReset, this, [this] {
        // views that ask for more rows while they take a change get them after it
        m_changing = true;
        beginResetModel();
        m_columns = ResetColumns();
        // An inactive set shows no rows, whatever RecordCount holds.
        m_rows = m_dataSet->Active() ? m_dataSet->RecordCount() : 0;
        endResetModel();
        m_changing = false;
    });
    connect(dataSet, &TDataSet::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(dataSet, &TDataSet::rowInserted, this, [this](int) {
        // The count grows only here, so views still see the old count until endInsertRows.
        ++m_rows;
        endInsertRows();
    });
    connect(dataSet, &TDataSet::rowsAboutToBeAppended, this, [this](int first, int last) {
        m_changing = true;
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(dataSet, &TDataSet::rowsAppended, this, [this] {
        // The count is taken again from the set rather than from first and last: appending rows
        // 100 to 149 to 100 rows gives 150.
        m_rows = m_dataSet->RecordCount();
        endInsertRows();
        m_changing = false;
    });
    connect(dataSet, &TDataSet::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(dataSet, &TDataSet::rowRemoved, this, [this](int) {
        --m_rows;
        endRemoveRows();
    });
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        // A row outside the known rows, or a model with no columns, repaints nothing; with 3
        // columns the range is columns 0 to 2.
        if (row >= 0 && row < m_rows && !m_columns.isEmpty()) {
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        }
    });
}

void TDataSetModel::RebuildColumns() {
    beginResetModel();
    // m_dataSet is a QPointer, so once the set is destroyed this gives no columns and no rows.
    m_columns = m_dataSet ? ResetColumns() : QList<TField*>();
    m_rows = (m_dataSet && m_dataSet->Active()) ? m_dataSet->RecordCount() : 0;
    endResetModel();
}

QList<TField*> TDataSetModel::ResetColumns() {
    return m_dataSet->VisibleFields();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet || index.column() >= m_columns.size()) {
        return {};
    }
    const TField* f = m_columns[index.column()];
    if (!f) {
        return {};
    }
    // The row being edited shows the unsaved edit values rather than the stored ones.
    const bool editingThisRow =
        index.row() == m_dataSet->CurrentRow() && m_dataSet->State() == TDataSetState::Edit;
    const QVariant& raw = editingThisRow ? m_dataSet->CurrentValue(f->Index())
                                         : m_dataSet->ValueAt(index.row(), f->Index());
    switch (role) {
    case Qt::DisplayRole:
        return f->FormatValue(raw);
    case Qt::EditRole:
        return raw;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(f->IsNumeric() ? (Qt::AlignRight | Qt::AlignVCenter)
                                                  : (Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const {
    // More rows are read only in Browse state, never during an edit.
    return !parent.isValid() && !m_changing && m_dataSet && m_dataSet->Active() &&
           m_dataSet->State() == TDataSetState::Browse && m_dataSet->CanReadMore();
}

void TDataSetModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) {
        m_dataSet->ReadMore();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size()) {
        // A column whose field is nullptr gets an empty label.
        return m_columns[section] ? m_columns[section]->DisplayLabel() : QString();
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // Row headers count from one: section 0 shows 1.
        return section + 1;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
