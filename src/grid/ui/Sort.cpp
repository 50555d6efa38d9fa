/*
 * Builds the sort dialog: a two-column list of fields that can be reordered by dragging, each
 * field with an order, plus up and down buttons. Each item stores its field name and order word
 * under two data roles, while column 1 shows the Chinese text for the order. SetSortString parses
 * a sort string into orders and row positions, and SortString and SortLabels write them back out
 * in row order. Changes of the current row and moves go through UpdateButtons, so the move buttons
 * match the current position.
 */
#include "grid/ui/Sort.h"

#include "data/DataSet.h"
#include "widgets/Named.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both roles are stored on column 0: the field name, and the order as "ASC", "DESC" or empty for
// none.
constexpr int kFieldRole = Qt::UserRole;
constexpr int kOrderRole = Qt::UserRole + 1;

// The test ignores case, so "desc" in a grid's sort string is recognised; SetSortString
// upper-cases the word before storing it.
bool IsOrderWord(const QString& word) {
    return word.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
}

// Expects the stored upper-case words; an empty order shows as a blank cell.
QString OrderText(const QString& order) {
    if (order == QLatin1String("ASC")) {
        return QStringLiteral("升序");
    }
    if (order == QLatin1String("DESC")) {
        return QStringLiteral("降序");
    }
    return QString();
}
} // namespace

QTreeWidget* NewFieldValueList(const char* name, const QStringList& headers, int valueWidth,
                               QWidget* parent) {
    auto* list = NewNamed<QTreeWidget>(name, parent);
    list->setColumnCount(2);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // InternalMove limits drags to reordering rows inside this list; the drop moves the row rather
    // than copying it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setToolTip(QStringLiteral("双击可改变当前值"));
    // The field column takes all spare width. The value column stays at valueWidth, and because
    // stretchLastSection is off it is not widened.
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list->header()->resizeSection(1, valueWidth);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    return list;
}

bool MoveListRow(QTreeWidget* list, int from, int to) {
    const int n = list->topLevelItemCount();
    // A move to the same row counts as failure, so callers refresh nothing. Moving row 0 up asks
    // for to = -1 and returns false.
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        return false;
    }
    // Taking the item out and inserting it again keeps its data, so the field and order travel
    // with the row; making it current keeps the selection on it.
    QTreeWidgetItem* item = list->takeTopLevelItem(from);
    list->insertTopLevelItem(to, item);
    list->setCurrentItem(item);
    return true;
}

TSortFrm::TSortFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("SortFrm"));
    setWindowTitle(QStringLiteral("排序"));
    btnOk1->setText(QStringLiteral("确定(&Y)"));
    btnCancel1->setText(QStringLiteral("取消(&Q)"));
    btnHelp1->hide();

    grdSort1 =
        NewFieldValueList("grdSort1", {QStringLiteral("字段"), QStringLiteral("排序")}, 70, Body());

    lblHint1 = new QLabel(
        QStringLiteral("提示:双击空白处切换排序方式(升/降/无),\n单击上下移动键调整优先顺序"),
        Body());
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    // broken where the sentence breaks, never inside a word
    lblHint1->setWordWrap(false);
    btnUp1 = NewNamed<QPushButton>("btnUp1", QStringLiteral("上移(&U)"), Body());
    btnDown1 = NewNamed<QPushButton>("btnDown1", QStringLiteral("下移(&D)"), Body());

    auto* side = new QVBoxLayout;
    side->addWidget(btnUp1);
    side->addWidget(btnDown1);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(grdSort1, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row, 1);
    layout->addWidget(lblHint1);
    resize(380, 360);

    // A double click anywhere on a row cycles that row's order, whichever column is clicked.
    connect(grdSort1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { CycleOrder(grdSort1->indexOfTopLevelItem(item)); });
    connect(grdSort1, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // A drag can change the current row's index without changing the current item, so the buttons
    // are refreshed after moves and inserts too.
    connect(grdSort1->model(), &QAbstractItemModel::rowsMoved, this, [this] { UpdateButtons(); });
    connect(grdSort1->model(), &QAbstractItemModel::rowsInserted, this,
            [this] { UpdateButtons(); });
    connect(btnUp1, &QPushButton::clicked, this, [this] {
        // With no current row r is -1, and both MoveRow(-1, -2) and MoveRow(-1, 0) fail the range
        // check, so the click does nothing.
        const int r = CurrentRow();
        MoveRow(r, r - 1);
    });
    connect(btnDown1, &QPushButton::clicked, this, [this] {
        const int r = CurrentRow();
        MoveRow(r, r + 1);
    });
    UpdateButtons();
}

void TSortFrm::LoadFields(const TDataSet* dataSet, bool all) {
    // Clearing first makes a repeated load replace the rows rather than add to them; every new row
    // starts with no order.
    grdSort1->clear();
    if (!dataSet) {
        // A null data set leaves an empty list with both move buttons disabled.
        UpdateButtons();
        return;
    }
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const TField* f = dataSet->Fields(i);
        // Calculated, memo and blob fields are never offered, even when all is true.
        if (f->Calculated() || f->Kind() == TFieldKind::Memo || f->Kind() == TFieldKind::Blob) {
            continue;
        }
        if (!all && !f->Visible()) {
            continue;
        }
        auto* item = new QTreeWidgetItem(grdSort1, {f->DisplayLabel(), QString()});
        item->setData(0, kFieldRole, f->FieldName());
        item->setData(0, kOrderRole, QString());
        // rows are dropped between rows, never onto one
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    }
    // Making the first row current gives the move buttons a row to act on.
    if (grdSort1->topLevelItemCount() > 0) {
        grdSort1->setCurrentItem(grdSort1->topLevelItem(0));
    }
    UpdateButtons();
}

int TSortFrm::RowCount() const {
    return grdSort1->topLevelItemCount();
}

QString TSortFrm::RowField(int row) const {
    const QTreeWidgetItem* item = grdSort1->topLevelItem(row);
    // An out-of-range row gives an empty string rather than failing; RowLabel and RowOrder behave
    // the same way.
    return item ? item->data(0, kFieldRole).toString() : QString();
}

QString TSortFrm::RowLabel(int row) const {
    const QTreeWidgetItem* item = grdSort1->topLevelItem(row);
    return item ? item->text(0) : QString();
}

QString TSortFrm::RowOrder(int row) const {
    const QTreeWidgetItem* item = grdSort1->topLevelItem(row);
    return item ? item->data(0, kOrderRole).toString() : QString();
}

void TSortFrm::SetOrder(QTreeWidgetItem* item, const QString& order) {
    item->setData(0, kOrderRole, order);
    item->setText(1, OrderText(order));
}

QTreeWidgetItem* TSortFrm::FindField(const QString& name) const {
    for (int i = 0; i < grdSort1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = grdSort1->topLevelItem(i);
        // Case is ignored, so "name" in a sort string finds field "Name"; the first match in row
        // order wins.
        if (item->data(0, kFieldRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
            return item;
        }
    }
    return nullptr;
}

void TSortFrm::CycleOrder(int row) {
    QTreeWidgetItem* item = grdSort1->topLevelItem(row);
    if (!item) {
        return;
    }
    const QString order = item->data(0, kOrderRole).toString();
    // Empty becomes "ASC", "ASC" becomes "DESC", and "DESC" becomes empty.
    SetOrder(item, order.isEmpty()
                       ? QStringLiteral("ASC")
                       : (order == QLatin1String("ASC") ? QStringLiteral("DESC") : QString()));
}

int TSortFrm::CurrentRow() const {
    QTreeWidgetItem* item = grdSort1->currentItem();
    return item ? grdSort1->indexOfTopLevelItem(item) : -1;
}

void TSortFrm::SetCurrentRow(int row) {
    if (QTreeWidgetItem* item = grdSort1->topLevelItem(row)) {
        grdSort1->setCurrentItem(item);
    }
    UpdateButtons();
}

void TSortFrm::MoveRow(int from, int to) {
    if (MoveListRow(grdSort1, from, to)) {
        UpdateButtons();
    }
}

void TSortFrm::UpdateButtons() {
    const int r = CurrentRow();
    btnUp1->setEnabled(r > 0);
    // Up needs a row above and Down a row below. With 3 rows, row 0 enables only Down, row 2 only
    // Up, and with no current row both are off.
    btnDown1->setEnabled(r >= 0 && r < RowCount() - 1);
}

void TSortFrm::SetSortString(const QString& sort) {
    // Every order is cleared first, so fields not named in sort end with none.
    for (int i = 0; i < RowCount(); ++i) {
        SetOrder(grdSort1->topLevelItem(i), QString());
    }
    int place = 0;
    // Trace: "Name DESC , Code" splits into "Name DESC " and " Code"; simplified and split, these
    // give ["Name","DESC"] and ["Code"]. Name gets DESC at place 0 and Code gets ASC at place 1.
    for (const QString& key : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = key.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Words within one key are scanned as field names, each optionally followed by an order
        // word. So "Name Code" without a comma still gives two keys, both ASC.
        for (int w = 0; w < words.size(); ++w) {
            QTreeWidgetItem* item = FindField(words[w]);
            QString order = QStringLiteral("ASC");
            if (w + 1 < words.size() && IsOrderWord(words[w + 1])) {
                order = words[++w].toUpper(); // the order word belongs to this key
            }
            // An unknown field takes no place, so later keys fill the places without a gap; its
            // order word has already been consumed.
            if (!item) {
                continue;
            }
            SetOrder(item, order);
            const int at = grdSort1->indexOfTopLevelItem(item);
            // place counts only matched keys. Matched rows gather at the top in key order, and
            // each move shifts the rows between place and at down by one, keeping the other rows
            // in their relative order.
            if (at != place) {
                grdSort1->takeTopLevelItem(at);
                grdSort1->insertTopLevelItem(place, item);
            }
            ++place;
        }
    }
    // After parsing, the first row is made current again.
    if (RowCount() > 0) {
        grdSort1->setCurrentItem(grdSort1->topLevelItem(0));
    }
    UpdateButtons();
}

QString TSortFrm::SortString() const {
    QString s;
    for (int i = 0; i < RowCount(); ++i) {
        const QString order = RowOrder(i);
        if (!order.isEmpty()) {
            s += QLatin1Char(',') + RowField(i) + QLatin1Char(' ') + order;
        }
    }
    // mid(1) drops the leading comma, and no ordered rows gives an empty string. Rows Name ASC,
    // Code none and Qty DESC give "Name ASC,Qty DESC".
    return s.mid(1);
}

QString TSortFrm::SortLabels() const {
    QString s;
    for (int i = 0; i < RowCount(); ++i) {
        const QString order = RowOrder(i);
        if (!order.isEmpty()) {
            // Same walk as SortString, but with display labels and 升序/降序 in place of field names
            // and order words.
            s += QLatin1Char(',') + RowLabel(i) + QLatin1Char(' ') + OrderText(order);
        }
    }
    return s.mid(1);
}
