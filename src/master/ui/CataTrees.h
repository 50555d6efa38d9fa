#pragma once
#include "master/MasterRecs.h"

#include <QTreeWidget>

// A category or district tree: every node carries its record (RTreeRec) and shows its Name.
// Plain content: the stored nodes only. Filter content: the stored nodes under special nodes
// (Id -1) whose Code is a filter token ("sys-all", "sys-classed", "sys-nulled").
class TCataTreeBase : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCataTreeBase(QWidget* parent = nullptr);
    ~TCataTreeBase() override;

    // Reads the stored rows (by SlfId) and adds each under the first loaded node whose SlfId is
    // the row's PrtId, or under parent (nullptr: top level).
    void LoadNodes(QTreeWidgetItem* parent);
    virtual void LoadFilterTree() = 0;
    void ClearNodes();
    // Reloads keeping the selection by code.
    virtual void Refresh();

    bool SelectByCode(const QString& code);
    bool SelectById(int id);
    // The selected node's record, Id -1 when nothing is selected.
    RTreeRec SelectedNode() const;
    QTreeWidgetItem* SelectedItem() const;
    static RTreeRec NodeRec(const QTreeWidgetItem* item);
    // Replaces the node's record and caption.
    static void SetNodeRec(QTreeWidgetItem* item, const RTreeRec& r);

    // A child of the selected node (top level when none) named NewNodeName(), Id 0.
    QTreeWidgetItem* AddNode();
    // "\A\B\C\" for node C under B under A; empty for none.
    static QString NodePath(const QTreeWidgetItem* item);
    // The stored numbering in tree order (SlfId, PrtId, Code), written back into the nodes.
    // A blank name selects its node, warns and gives false.
    bool BuildRecords(QVector<RTreeRec>& items);
    // BuildRecords, SaveTree, and the new Ids back into the nodes. Errors propagate.
    bool SaveAll();

    // Re-parents node as the last child of target (top level when target is nullptr).
    // Refused (false): onto itself, onto its parent, into its own subtree, a top-level node
    // onto empty space.
    bool MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target);
    // Dragging is allowed in the editors only.
    void SetDragMoves(bool on);

    bool PlainMode() const { return m_plain; }
    // Nodes in tree order (depth first).
    QList<QTreeWidgetItem*> AllItems() const;

signals:
    // A node was moved by dragging.
    void nodeMoved();

protected:
    virtual QString TableName() const = 0;
    virtual QString NewNodeName() const = 0;
    virtual QString BlankNameText() const = 0;
    virtual bool SaveRecords(QVector<RTreeRec>& items) = 0;
    virtual QIcon StoredIcon() const;
    virtual bool CanCollapse(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* NewSpecialNode(QTreeWidgetItem* parent, const QString& caption,
                                    const QString& token, const QIcon& icon);

    void dropEvent(QDropEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    bool m_plain = true;

private:
    bool m_moving = false;
};

class TWarecataTree : public TCataTreeBase {
    Q_OBJECT
public:
    explicit TWarecataTree(QWidget* parent = nullptr);
    // "全部" (sys-all) as the root, "已分类" (sys-classed) with the categories under it, and
    // "未分类" (sys-nulled); "全部" selected.
    void LoadFilterTree() override;
    void Refresh() override;
    void GetSelected(RWareCata& r) const;

protected:
    QString TableName() const override { return QStringLiteral("wareclass"); }
    QString NewNodeName() const override { return QStringLiteral("新的分类"); }
    QString BlankNameText() const override {
        return QStringLiteral("分类名称不能是空白,必须填写.");
    }
    bool SaveRecords(QVector<RTreeRec>& items) override;
    bool CanCollapse(const QTreeWidgetItem* item) const override;
};

class TDistTree : public TCataTreeBase {
    Q_OBJECT
public:
    explicit TDistTree(QWidget* parent = nullptr);
    // "全部" (sys-all) with the districts under it, then "未分类" (sys-nulled); "全部" selected.
    void LoadFilterTree() override;
    // Always reloads as the filter tree.
    void Refresh() override;
    void GetSelected(RDistrict& r) const;

protected:
    QString TableName() const override { return QStringLiteral("districts"); }
    QString NewNodeName() const override { return QStringLiteral("新的区域"); }
    QString BlankNameText() const override {
        return QStringLiteral("区域名称不能是空白,必须填写.");
    }
    bool SaveRecords(QVector<RTreeRec>& items) override;
    QIcon StoredIcon() const override;
    bool CanCollapse(const QTreeWidgetItem* item) const override;
};

Q_DECLARE_METATYPE(RTreeRec)
