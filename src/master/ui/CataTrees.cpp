/*
 * Builds and edits the category and district trees shown beside the master lists. Each item keeps
 * its record in column 0 under Qt::UserRole and shows the record's Name; NodeRec and SetNodeRec
 * are the only way the code reads or writes that record. LoadNodes fills items from a TWareCataSet
 * or TDistrictSet chosen by TableName. Each subclass's LoadFilterTree puts the stored nodes under
 * special nodes, which have Id -1 and a token as Code. Saving renumbers the nodes in depth-first
 * order (BuildRecords), writes them through the subclass's SaveRecords, and copies the stored
 * result back (SaveAll). m_plain remembers whether the last load was plain or under a filter node,
 * and Refresh and CanCollapse act on it.
 */
#include "master/ui/CataTrees.h"

#include "master/TreeSets.h"
#include "core/Prompt.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {

QIcon StdIcon(QStyle::StandardPixmap p) {
    return QApplication::style()->standardIcon(p);
}

// Special nodes: a closed folder, an open one while selected.
QIcon SpecialIcon() {
    // The open-folder pixmap is taken at 16 pixels and added only for QIcon::Selected, so every
    // other mode falls back to the closed folder.
    QIcon icon = StdIcon(QStyle::SP_DirClosedIcon);
    icon.addPixmap(StdIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

} // namespace

TCataTreeBase::TCataTreeBase(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    // Qt has already collapsed the item when itemCollapsed arrives; expanding it again undoes
    // that, so a subclass's CanCollapse acts as a veto on collapsing.
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!CanCollapse(item)) {
            item->setExpanded(true);
        }
    });
}

TCataTreeBase::~TCataTreeBase() = default;

// A null item gives a record with Id -1, the same Id that special nodes carry, so an Id of -1
// alone does not tell "nothing selected" from a special node.
RTreeRec TCataTreeBase::NodeRec(const QTreeWidgetItem* item) {
    if (!item) {
        RTreeRec r;
        r.Id = -1;
        return r;
    }
    return item->data(0, Qt::UserRole).value<RTreeRec>();
}

// The caption always follows the record's Name, so renaming through the record also renames the
// item.
void TCataTreeBase::SetNodeRec(QTreeWidgetItem* item, const RTreeRec& r) {
    item->setData(0, Qt::UserRole, QVariant::fromValue(r));
    item->setText(0, r.Name);
}

QIcon TCataTreeBase::StoredIcon() const {
    return StdIcon(QStyle::SP_FileDialogListView);
}

bool TCataTreeBase::CanCollapse(const QTreeWidgetItem*) const {
    return true;
}

QList<QTreeWidgetItem*> TCataTreeBase::AllItems() const {
    QList<QTreeWidgetItem*> out;
    // The iterator walks every item in pre-order, collapsed branches included, so a parent always
    // comes before its children. It takes a non-const tree, hence the const_cast.
    for (QTreeWidgetItemIterator it(const_cast<TCataTreeBase*>(this)); *it; ++it) {
        out << *it;
    }
    return out;
}

// The set is chosen by TableName: "wareclass" loads categories and any other name loads districts.
// The parent lookup searches only items added earlier. With rows (SlfId 1, PrtId 0) then (SlfId 2,
// PrtId 1), row 2 goes under row 1. A row whose parent comes later, or is not present, goes under
// `parent`.
void TCataTreeBase::LoadNodes(QTreeWidgetItem* parent) {
    std::unique_ptr<TTreeSet> set;
    const bool categories = TableName() == QLatin1String("wareclass");
    if (categories) {
        set = std::make_unique<TWareCataSet>();
    } else {
        set = std::make_unique<TDistrictSet>();
    }
    set->OpenAll();
    QList<QTreeWidgetItem*> loaded;
    for (set->First(); !set->Eof(); set->Next()) {
        RTreeRec r;
        set->GetNode(r);
        // Only category rows with a blank name are skipped; district rows never are. Children of a
        // skipped row find no owner and land under `parent`.
        if (categories && r.Name.trimmed().isEmpty()) {
            continue;
        }
        QTreeWidgetItem* owner = parent;
        for (QTreeWidgetItem* item : loaded) {
            if (NodeRec(item).SlfId == r.PrtId) {
                owner = item;
                break;
            }
        }
        auto* item = owner ? new QTreeWidgetItem(owner) : new QTreeWidgetItem(this);
        SetNodeRec(item, r);
        item->setIcon(0, StoredIcon());
        loaded << item;
    }
    // Refresh reads this flag to choose how to reload: true after a top-level load, false when
    // loaded under a filter node.
    m_plain = parent == nullptr;
    setRootIsDecorated(true);
    // Expanding the first node below the load point shows one level of the loaded rows.
    if (parent) {
        if (parent->childCount() > 0) {
            parent->child(0)->setExpanded(true);
        }
    } else if (topLevelItemCount() > 0) {
        topLevelItem(0)->setExpanded(true);
    }
}

void TCataTreeBase::ClearNodes() {
    clear();
}

void TCataTreeBase::Refresh() {
    // The code is read before ClearNodes, because clear() deletes the items the selection points
    // at.
    const QString code = SelectedNode().Code;
    const bool plain = m_plain;
    ClearNodes();
    if (plain) {
        LoadNodes(nullptr);
    } else {
        LoadFilterTree();
    }
    SelectByCode(code);
}

bool TCataTreeBase::SelectByCode(const QString& code) {
    // The first match in depth-first order becomes current; with no match the current item stays
    // as it is and the result is false.
    for (QTreeWidgetItem* item : AllItems()) {
        if (NodeRec(item).Code == code) {
            setCurrentItem(item);
            return true;
        }
    }
    return false;
}

bool TCataTreeBase::SelectById(int id) {
    for (QTreeWidgetItem* item : AllItems()) {
        if (NodeRec(item).Id == id) {
            setCurrentItem(item);
            return true;
        }
    }
    return false;
}

QTreeWidgetItem* TCataTreeBase::SelectedItem() const {
    // A mouse click moves the current item before the selection follows it, and the
    // current-item signal comes in between: the current item is the one the user chose.
    if (QTreeWidgetItem* item = currentItem()) {
        return item;
    }
    // With single selection there is at most one selected item, so first() is that item.
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

RTreeRec TCataTreeBase::SelectedNode() const {
    return NodeRec(SelectedItem());
}

// The caller supplies the icon instead of StoredIcon, which sets special nodes apart visually.
// Name and Path both take the caption, and Code takes the filter token.
QTreeWidgetItem* TCataTreeBase::NewSpecialNode(QTreeWidgetItem* parent, const QString& caption,
                                               const QString& token, const QIcon& icon) {
    RTreeRec r;
    r.Id = -1;
    r.Name = caption;
    r.Path = caption;
    r.Code = token;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    SetNodeRec(item, r);
    item->setIcon(0, icon);
    return item;
}

// The new node goes under whatever item is selected, a special node included. Its parent is
// expanded so the node shows, but it is not made current.
QTreeWidgetItem* TCataTreeBase::AddNode() {
    RTreeRec r;
    r.Name = NewNodeName();
    QTreeWidgetItem* parent = SelectedItem();
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    SetNodeRec(item, r);
    item->setIcon(0, StoredIcon());
    if (parent) {
        parent->setExpanded(true);
    }
    return item;
}

// The path is built from the captions (text(0)), not from the stored records, so under a filter
// tree it also contains the special nodes' captions.
QString TCataTreeBase::NodePath(const QTreeWidgetItem* item) {
    if (!item) {
        return QString();
    }
    QString path;
    for (const QTreeWidgetItem* p = item; p; p = p->parent()) {
        path.prepend(p->text(0) + QLatin1Char('\\'));
    }
    return QLatin1Char('\\') + path;
}

// SlfId is the 1-based position in AllItems' pre-order. A parent is always renumbered and written
// back before its children read it. Example: A, its child B, B's child C, then a top-level D give
// codes "1.", "1.2.", "1.2.3." and "4.".
bool TCataTreeBase::BuildRecords(QVector<RTreeRec>& items) {
    items.clear();
    const QList<QTreeWidgetItem*> all = AllItems();
    for (int i = 0; i < all.size(); ++i) {
        QTreeWidgetItem* item = all[i];
        RTreeRec r = NodeRec(item);
        r.SlfId = i + 1;
        r.PrtId = 0;
        r.Code = QStringLiteral("%1.").arg(r.SlfId);
        if (QTreeWidgetItem* parent = item->parent()) {
            const RTreeRec p = NodeRec(parent);
            r.PrtId = p.SlfId;
            r.Code = QStringLiteral("%1%2.").arg(p.Code).arg(r.SlfId);
        }
        SetNodeRec(item, r);
        // The check runs after SetNodeRec, so on a blank name the nodes up to and including that
        // one keep their new numbering. The blank node is made current so that the warning points
        // at it.
        if (r.Name.trimmed().isEmpty()) {
            setCurrentItem(item);
            Prompt().Message(TPromptKind::Warning,
                             QStringLiteral("\r\n") + BlankNameText() + QStringLiteral("\t"));
            return false;
        }
        items << r;
    }
    return true;
}

bool TCataTreeBase::SaveAll() {
    QVector<RTreeRec> items;
    if (!BuildRecords(items)) {
        return false;
    }
    if (!SaveRecords(items)) {
        return false;
    }
    // The vector and AllItems line up by index because both come from the same depth-first walk
    // and no node moves in between.
    const QList<QTreeWidgetItem*> all = AllItems();
    for (int i = 0; i < all.size() && i < items.size(); ++i) {
        SetNodeRec(all[i], items[i]);
    }
    return true;
}

bool TCataTreeBase::MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target) {
    // Moving onto the current parent changes nothing, so it is refused. That check also refuses a
    // top-level node dropped on empty space, where both pointers are null.
    if (!node || target == node || target == node->parent()) {
        return false;
    }
    // Walking up from the target finds the node among the target's ancestors when the target lies
    // inside the node's own subtree; a move there would make the node its own ancestor.
    for (QTreeWidgetItem* p = target; p; p = p->parent()) {
        if (p == node) {
            return false;
        }
    }
    m_moving = true;
    // takeChild and takeTopLevelItem detach the item without deleting it, so the item is re-added
    // along with its whole subtree.
    if (QTreeWidgetItem* parent = node->parent()) {
        parent->takeChild(parent->indexOfChild(node));
    } else {
        takeTopLevelItem(indexOfTopLevelItem(node));
    }
    if (target) {
        target->addChild(node);
        target->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    // Making the moved node current keeps the selection on it after the move. nodeMoved is emitted
    // only when the move succeeds.
    setCurrentItem(node);
    m_moving = false;
    emit nodeMoved();
    return true;
}

void TCataTreeBase::SetDragMoves(bool on) {
    setDragEnabled(on);
    setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void TCataTreeBase::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidget::dragMoveEvent(event);
    // Every drag position is accepted, empty space included; dropEvent treats empty space as the
    // top level.
    event->acceptProposedAction();
}

void TCataTreeBase::dropEvent(QDropEvent* event) {
    // the node dropped on (not between nodes) becomes the parent; empty space the top level
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The dragged item is the current one, because the press that started the drag made it
    // current.
    MoveNode(currentItem(), target);
    // IgnoreAction stops the InternalMove handling in QTreeWidget from also moving or removing the
    // item that MoveNode has already placed.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void TCataTreeBase::mousePressEvent(QMouseEvent* event) {
    // A right click makes the item under the cursor current before the base handling, so a context
    // menu acts on that item; any other button is left to QTreeWidget.
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
            setCurrentItem(item);
        }
    }
    QTreeWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------- categories

TWarecataTree::TWarecataTree(QWidget* parent) : TCataTreeBase(parent) {
    setObjectName(QStringLiteral("tvCata1"));
    setMinimumWidth(120);
    resize(180, height());
}

// LoadNodes under "已分类" sets m_plain to false. "未分类" is created before the load, so it stays the
// sibling after "已分类".
void TWarecataTree::LoadFilterTree() {
    ClearNodes();
    QTreeWidgetItem* all =
        NewSpecialNode(nullptr, QStringLiteral("全部"), QStringLiteral("sys-all"),
                       StdIcon(QStyle::SP_DriveHDIcon));
    QTreeWidgetItem* classed =
        NewSpecialNode(all, QStringLiteral("已分类"), QStringLiteral("sys-classed"), SpecialIcon());
    NewSpecialNode(all, QStringLiteral("未分类"), QStringLiteral("sys-nulled"), SpecialIcon());
    LoadNodes(classed);
    all->setExpanded(true);
    classed->setExpanded(true);
    setCurrentItem(all);
}

void TWarecataTree::Refresh() {
    TCataTreeBase::Refresh();
    // In filter mode the root "全部" is chosen when the reload leaves nothing selected; in plain
    // mode the tree may stay without a selection.
    if (!SelectedItem() && !m_plain && topLevelItemCount() > 0) {
        setCurrentItem(topLevelItem(0));
    }
}

void TWarecataTree::GetSelected(RWareCata& r) const {
    // Only the RTreeRec part of r is assigned; the other RWareCata fields keep their values.
    static_cast<RTreeRec&>(r) = SelectedNode();
}

bool TWarecataTree::SaveRecords(QVector<RTreeRec>& items) {
    RWareCatas cats;
    for (const RTreeRec& i : items) {
        RWareCata c;
        static_cast<RTreeRec&>(c) = i;
        cats << c;
    }
    const bool ok = TWareCataSet::SaveTree(cats);
    // The records returned by SaveTree are copied back by index, slicing to RTreeRec. The copy
    // runs even when saving failed, and the result is returned afterwards.
    for (int i = 0; i < items.size(); ++i) {
        items[i] = cats[i];
    }
    return ok;
}

bool TWarecataTree::CanCollapse(const QTreeWidgetItem* item) const {
    if (m_plain) {
        return true;
    }
    // In filter mode depth counts ancestors: "全部" is 0, "已分类" and "未分类" are 1, stored categories
    // are 2 or deeper. So only the top two levels are kept open.
    int depth = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
        ++depth;
    }
    return depth > 1;
}

// ---------------------------------------------------------------- districts

TDistTree::TDistTree(QWidget* parent) : TCataTreeBase(parent) {
    setObjectName(QStringLiteral("tvDist1"));
}

// The link icon sets stored districts apart from the folder icons of the special nodes.
QIcon TDistTree::StoredIcon() const {
    return StdIcon(QStyle::SP_DirLinkIcon);
}

void TDistTree::LoadFilterTree() {
    ClearNodes();
    QTreeWidgetItem* all =
        NewSpecialNode(nullptr, QStringLiteral("全部"), QStringLiteral("sys-all"),
                       StdIcon(QStyle::SP_DriveHDIcon));
    // "未分类" is added after the load, so it follows the districts as the last child of "全部".
    // LoadNodes expands the first district.
    LoadNodes(all);
    m_plain = false;
    NewSpecialNode(all, QStringLiteral("未分类"), QStringLiteral("sys-nulled"), SpecialIcon());
    all->setExpanded(true);
    setCurrentItem(all);
}

void TDistTree::Refresh() {
    // The current item's code is read before LoadFilterTree clears the tree, and m_plain is
    // ignored.
    const QString code = SelectedNode().Code;
    LoadFilterTree();
    SelectByCode(code);
}

void TDistTree::GetSelected(RDistrict& r) const {
    static_cast<RTreeRec&>(r) = SelectedNode();
}

bool TDistTree::SaveRecords(QVector<RTreeRec>& items) {
    RDistricts dists;
    for (const RTreeRec& i : items) {
        RDistrict d;
        static_cast<RTreeRec&>(d) = i;
        dists << d;
    }
    const bool ok = TDistrictSet::SaveTree(dists);
    for (int i = 0; i < items.size(); ++i) {
        items[i] = dists[i];
    }
    return ok;
}

bool TDistTree::CanCollapse(const QTreeWidgetItem* item) const {
    // Only nodes with a positive Id can collapse; the special nodes (Id -1), and any other node
    // whose Id is not positive, are kept expanded.
    return NodeRec(item).Id > 0;
}
