/*
 * A read-only table model over history rows. SetRows swaps the whole list inside a model reset.
 * data builds each cell's text only when the view asks for it, and the changes column goes through
 * THistoryQuery::ChangesText with the mutable m_names cache, so names looked up for one row are
 * kept for the next. Delete actions are drawn dark red in the action column, and the headers come
 * from a fixed caption list in column order.
 */
#include "sales/ui/HistoryModel.h"

#include "sales/BillHistory.h"
#include "sales/BillStore.h"

#include <QBrush>
#include <QColor>

THistoryModel::THistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

void THistoryModel::SetRows(QList<RHistoryRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // The name cache is emptied with the rows, so names read for the old list are looked up again
    // for the new one.
    m_names.Clear();
    endResetModel();
}

int THistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int THistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant THistoryModel::data(const QModelIndex& index, int role) const {
    // A stale or out-of-range index gets an empty QVariant rather than reaching at().
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const RHistoryRow& r = m_rows.at(index.row());
    // The tooltip gives the same text as the cell, so a long changes text cut short in its column
    // can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case colAt:
            return LongDateText(r.At);
        case colKind:
            return THistoryQuery::KindName(r.Kind);
        case colCode:
            return r.BillCode;
        case colAction:
            return THistoryQuery::ActionName(r.Action);
        case colLogin:
            return r.LoginId;
        case colWorkstation:
            return r.Workstation;
        case colChanges:
            return THistoryQuery::ChangesText(r.Changes, r.Kind, &m_names);
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && index.column() == colAction &&
        r.Action == HistoryAction::Delete) {
        return QBrush(QColor(0xb0, 0x20, 0x20));
    }
    return {};
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const QStringList captions{QStringLiteral("时间"),    QStringLiteral("单据"),
                                      QStringLiteral("单号"),    QStringLiteral("操作"),
                                      QStringLiteral("操作员"),  QStringLiteral("工作站"),
                                      QStringLiteral("修改内容")};
    // value() gives an empty string for a section past the list, such as colCount (7).
    return captions.value(section);
}
