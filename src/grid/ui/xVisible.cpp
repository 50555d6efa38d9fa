/*
 * A column-picker dialog: a list of column titles, each with a check mark for shown columns, whose
 * rows can be dragged into a new order. A click or the space bar toggles a row's mark. Each row
 * keeps the position it was added at, so after dragging, RowOrigin still names the column it came
 * from. TehVisibleFrm fills the list from a TqzDBGrid's columns. On OK it passes the new order and
 * marks to the grid's model.
 */
#include "grid/ui/xVisible.h"

#include "grid/GridModel.h"
#include "grid/ui/Sort.h"
#include "grid/ui/qzDBGrids.h"
#include "widgets/Named.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The mark is stored as a bool on column 0 and shown as kMark in column 1.
constexpr int kMarkRole = Qt::UserRole;
// The row's index when it was added; it does not change when rows are dragged.
constexpr int kOriginRole = Qt::UserRole + 1;
const QString kMark = QStringLiteral("√");
} // namespace

TxVisibleFrm::TxVisibleFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("xVisibleFrm"));
    setWindowTitle(QStringLiteral("列选择"));
    btnOk1->setText(QStringLiteral("确定(&Y)"));
    btnHelp1->hide();

    grdCols1 =
        NewFieldValueList("grdCols1", {QStringLiteral("列"), QStringLiteral("显示")}, 50, Body());

    // kept for the form's shape; the rows are moved by dragging
    btnUp1 = NewNamed<QPushButton>("btnUp1", QStringLiteral("上移"), Body());
    btnUp1->hide();
    btnDown1 = NewNamed<QPushButton>("btnDown1", QStringLiteral("下移"), Body());
    btnDown1->hide();

    auto* layout = new QHBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdCols1, 1);
    resize(300, 380);

    connect(grdCols1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ToggleRow(grdCols1->indexOfTopLevelItem(item)); });
    // the space bar toggles too, for the keyboard
    grdCols1->installEventFilter(this);
}

void TxVisibleFrm::SetMark(QTreeWidgetItem* item, bool visible) {
    item->setData(0, kMarkRole, visible);
    item->setText(1, visible ? kMark : QString());
    item->setTextAlignment(1, Qt::AlignCenter);
}

void TxVisibleFrm::AddRow(const QString& title, bool visible) {
    auto* item = new QTreeWidgetItem(grdCols1, {title, QString()});
    // The item is already appended, so its index is count - 1; the third row added gets 2.
    item->setData(0, kOriginRole, grdCols1->topLevelItemCount() - 1);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    SetMark(item, visible);
}

int TxVisibleFrm::RowCount() const {
    return grdCols1->topLevelItemCount();
}

QString TxVisibleFrm::RowTitle(int row) const {
    const QTreeWidgetItem* item = grdCols1->topLevelItem(row);
    return item ? item->text(0) : QString();
}

bool TxVisibleFrm::RowMarked(int row) const {
    const QTreeWidgetItem* item = grdCols1->topLevelItem(row);
    return item && item->data(0, kMarkRole).toBool();
}

int TxVisibleFrm::RowOrigin(int row) const {
    const QTreeWidgetItem* item = grdCols1->topLevelItem(row);
    // -1 for a row outside the list.
    return item ? item->data(0, kOriginRole).toInt() : -1;
}

void TxVisibleFrm::ToggleRow(int row) {
    if (QTreeWidgetItem* item = grdCols1->topLevelItem(row)) {
        SetMark(item, !item->data(0, kMarkRole).toBool());
    }
}

void TxVisibleFrm::MoveRow(int from, int to) {
    MoveListRow(grdCols1, from, to);
}

bool TxVisibleFrm::eventFilter(QObject* object, QEvent* event) {
    // The space key is consumed even with no current item, so the tree never handles it.
    if (object == grdCols1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        QTreeWidgetItem* item = grdCols1->currentItem();
        if (item) {
            ToggleRow(grdCols1->indexOfTopLevelItem(item));
        }
        return true;
    }
    return TADlgFrm::eventFilter(object, event);
}

// ---------------------------------------------------------------- TehVisibleFrm

TehVisibleFrm::TehVisibleFrm(TqzDBGrid* grid, QWidget* parent)
    : TxVisibleFrm(parent ? parent : grid), m_grid(grid) {
    setObjectName(QStringLiteral("ehVisibleFrm"));
    for (int c = 0; c < grid->ColumnCount(); ++c) {
        // Titles with '|' levels are shown joined by '-', so "A|B" becomes "A-B".
        AddRow(grid->ColumnTitle(c).split(QLatin1Char('|')).join(QLatin1Char('-')),
               grid->ColumnVisible(c));
    }
}

void TehVisibleFrm::OkBtn1Click() {
    TqzGridModel* model = m_grid->GridModel();
    // If the row count no longer matches the model's columns, the dialog closes without changing
    // anything.
    if (model && RowCount() == model->ColumnCount()) {
        QVector<int> order;
        QVector<bool> visible;
        for (int r = 0; r < RowCount(); ++r) {
            order << RowOrigin(r);
            visible << RowMarked(r);
        }
        // An editor still open is written into the set before the columns are rearranged under it.
        m_grid->CommitEditor();
        model->ArrangeColumns(order, visible);
    }
    accept();
}
