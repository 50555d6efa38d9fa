#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include "data/DataSet.h"

class TDataSet;
class TField;

// A table model over any data set: one column per visible field, texts formatted by the
// field's display format. It follows the set's signals, so an edit repaints one row and a
// bulk change (while controls are disabled) resets the view once.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet* dataSet, QObject* parent = nullptr);

    TDataSet* DataSet() const { return m_dataSet; }
    TField* FieldOfColumn(int column) const { return m_columns.value(column); }
    int ColumnOfField(const TField* field) const { return int(m_columns.indexOf(field)); }
    // Re-reads the visible fields (after fields were shown or hidden).
    void RebuildColumns();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A set read in parts gives its next part when the view reaches its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

protected:
    // The fields shown as columns, asked again after every reset of the set: the visible
    // fields by default. A grid model answers with its own columns; a column whose field the
    // set no longer has is nullptr and shows nothing.
    virtual QList<TField*> ResetColumns();

private:
    QPointer<TDataSet> m_dataSet;
    QList<TField*> m_columns;
    int m_rows = 0;
    bool m_changing = false;
};
