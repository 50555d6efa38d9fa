#pragma once
#include "sales/HistoryQuery.h"

#include <QAbstractTableModel>
#include <QList>

// The history rows for a read-only table; the changes are rendered as text when a row is
// shown, so that long lists stay quick.
class THistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        colAt,
        colKind,
        colCode,
        colAction,
        colLogin,
        colWorkstation,
        colChanges,
        colCount
    };

    explicit THistoryModel(QObject* parent = nullptr);

    void SetRows(QList<RHistoryRow> rows);
    const RHistoryRow& Row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<RHistoryRow> m_rows;
    mutable THistoryNames m_names; // read when a row first shows a key
};
