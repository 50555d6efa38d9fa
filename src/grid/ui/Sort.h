#pragma once
#include "widgets/BaseFrm.h"

#include <QStringList>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;

// The list of the sort and column dialogs: a field column and a value column `valueWidth`
// pixels wide; the rows reorder by dragging, a double click changes the value.
QTreeWidget* NewFieldValueList(const char* name, const QStringList& headers, int valueWidth,
                               QWidget* parent);
// Moves a row of such a list and makes it current; false when a row number is out of range.
bool MoveListRow(QTreeWidget* list, int from, int to);

// The sort dialog: one row per offered field with its order (升序, 降序 or none); the row
// order is the order of the sort keys. Rows move with the buttons or by dragging.
class TSortFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TSortFrm(QWidget* parent = nullptr);

    // One row per data field (not calculated, no memo or blob); only the visible ones unless
    // all is true.
    void LoadFields(const TDataSet* dataSet, bool all);

    // "Name ASC,Code DESC": the rows with an order, in row order.
    QString SortString() const;
    // Takes a sort string of the dialog's form or of the grid's ("Name DESC , Code"): each
    // comma-separated key is a field name and an optional ASC or DESC (ASC when missing);
    // the k-th key's row gets its order and moves to place k. Other rows lose their order.
    void SetSortString(const QString& sort);
    // "品名 升序,货号 降序".
    QString SortLabels() const;

    int RowCount() const;
    QString RowField(int row) const;
    QString RowLabel(int row) const;
    // "ASC", "DESC" or empty.
    QString RowOrder(int row) const;
    // Double click: none -> ASC -> DESC -> none.
    void CycleOrder(int row);
    // Moves a row with its field and order and keeps it selected.
    void MoveRow(int from, int to);
    int CurrentRow() const;
    void SetCurrentRow(int row);

    QTreeWidget* grdSort1;
    QLabel* lblHint1;
    QPushButton* btnUp1;
    QPushButton* btnDown1;

private:
    void SetOrder(QTreeWidgetItem* item, const QString& order);
    QTreeWidgetItem* FindField(const QString& name) const;
    void UpdateButtons();
};
