#pragma once
#include "widgets/BaseFrm.h"

class QTreeWidget;
class QTreeWidgetItem;
class TqzDBGrid;

// A list of titles with a visible mark ("√"); a click on a row toggles its mark. Rows can be
// dragged to another place; each row carries the position it started at.
class TxVisibleFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TxVisibleFrm(QWidget* parent = nullptr);

    void AddRow(const QString& title, bool visible);
    int RowCount() const;
    QString RowTitle(int row) const;
    bool RowMarked(int row) const;
    void ToggleRow(int row);
    // The position the row had when it was added.
    int RowOrigin(int row) const;
    void MoveRow(int from, int to);

    QTreeWidget* grdCols1;
    QPushButton* btnUp1;
    QPushButton* btnDown1;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void SetMark(QTreeWidgetItem* item, bool visible);
};

// The column chooser of a data grid: one row per grid column, in column order. "确定(&Y)"
// shows the marked columns, hides the others, and puts the columns in the order of the rows.
class TehVisibleFrm : public TxVisibleFrm {
    Q_OBJECT
public:
    explicit TehVisibleFrm(TqzDBGrid* grid, QWidget* parent = nullptr);

protected:
    void OkBtn1Click() override;

private:
    TqzDBGrid* m_grid;
};
