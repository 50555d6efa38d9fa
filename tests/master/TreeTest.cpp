/*
 * Tests the category tree widgets and the editor and picker dialogs built on them. Nodes are made
 * in memory with AddNode and SetNodeRec. BuildRecords turns the tree's shape into records whose
 * codes follow each node's place: a node's number is its position in tree order, prefixed by its
 * parent's code. The tests check moves and refused moves, blank names, saving through SaveAll and
 * reloading, the filter trees with their special nodes, and the dialogs' buttons. Only the tests
 * that touch the database build a TMasterWorld.
 */
#include "DataRows.h"
#include "MasterFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "grid/ui/qzCtrls.h"
#include "master/TreeSets.h"
#include "master/ui/CataTrees.h"
#include "master/ui/TreeFrms.h"

#include <QPushButton>

namespace {

// Returns the first node whose column-0 text is the name, so the tests use unique names.
QTreeWidgetItem* Find(TCataTreeBase& tree, const QString& name) {
    for (QTreeWidgetItem* i : tree.AllItems()) {
        if (i->text(0) == name) {
            return i;
        }
    }
    return nullptr;
}

QTreeWidgetItem* Node(TCataTreeBase& tree, QTreeWidgetItem* parent, const QString& name) {
    // AddNode adds under the current item, so the parent is made current first. For a top-level
    // node, both the selection and the current item are cleared.
    tree.setCurrentItem(parent);
    if (!parent) {
        tree.clearSelection();
        tree.setCurrentItem(nullptr);
    }
    QTreeWidgetItem* item = tree.AddNode();
    // NodeRec returns a copy, so the changed name has to be stored back with SetNodeRec.
    RTreeRec r = TCataTreeBase::NodeRec(item);
    r.Name = name;
    TCataTreeBase::SetNodeRec(item, r);
    return item;
}

// "name=code" of every node, in tree order.
QStringList Codes(TCataTreeBase& tree) {
    QVector<RTreeRec> items;
    // When BuildRecords refuses the tree, for example because of a blank name, the list is empty.
    if (!tree.BuildRecords(items)) {
        return {};
    }
    QStringList out;
    for (const RTreeRec& r : items) {
        out << r.Name + "=" + r.Code;
    }
    return out;
}

// A (B, C) and D.
struct TAbcd {
    // In tree order this gives A, B, C, D, numbered 1 to 4.
    TWarecataTree tree;
    QTreeWidgetItem* A;
    QTreeWidgetItem* B;
    QTreeWidgetItem* C;
    QTreeWidgetItem* D;
    TAbcd() {
        A = Node(tree, nullptr, "A");
        B = Node(tree, A, "B");
        C = Node(tree, A, "C");
        D = Node(tree, nullptr, "D");
    }
};

} // namespace

class TreeTest : public QObject {
    Q_OBJECT
private slots:
    void NumberingFollowsTheShape() {
        TAbcd t;
        // D is fourth in tree order and at the top level, so its code is 4.; B and C take 2 and 3
        // under A's 1.
        QCOMPARE(Codes(t.tree), QStringList({"A=1.", "B=1.2.", "C=1.3.", "D=4."}));
        // Moving D under B makes the order A, B, D, C. D becomes 3 (1.2.3.) and C 4, and D's PrtId
        // is B's number, 2.
        QVERIFY(t.tree.MoveNode(t.D, t.B));
        QCOMPARE(Codes(t.tree), QStringList({"A=1.", "B=1.2.", "D=1.2.3.", "C=1.4."}));
        QCOMPARE(TCataTreeBase::NodeRec(t.D).PrtId, 2);
        // a child moved to the top level: no parent, a one-number code
        QVERIFY(t.tree.MoveNode(t.C, nullptr));
        QCOMPARE(Codes(t.tree), QStringList({"A=1.", "B=1.2.", "D=1.2.3.", "C=4."}));
        QCOMPARE(TCataTreeBase::NodeRec(t.C).PrtId, 0);
        // The path joins the names from the root down, with a backslash before each and one at the
        // end.
        QCOMPARE(TCataTreeBase::NodePath(t.D), QString("\\A\\B\\D\\"));
    }

    void RefusedMoves_data() {
        AddColumns<QString, QString>({"node", "target"});
        // Each of these moves is refused and answers false: onto the node itself, onto its own
        // parent, into its own subtree, and a top-level node onto empty space.
        AddRow("onto itself", "B", "B");
        AddRow("onto its parent", "B", "A");
        AddRow("into its own subtree", "A", "C");
        AddRow("top level onto empty space", "D", "");
    }
    void RefusedMoves() {
        QFETCH(QString, node);
        QFETCH(QString, target);
        TAbcd t;
        const QStringList before = Codes(t.tree);
        QVERIFY(!t.tree.MoveNode(Find(t.tree, node),
                                 target.isEmpty() ? nullptr : Find(t.tree, target)));
        // A refused move leaves every code as it was.
        QCOMPARE(Codes(t.tree), before);
    }

    void BlankNameIsRefused() {
        TAbcd t;
        RTreeRec r = TCataTreeBase::NodeRec(t.C);
        // A name of spaces counts as blank.
        r.Name = "  ";
        TCataTreeBase::SetNodeRec(t.C, r);
        TPromptGuard prompt;
        QVector<RTreeRec> items;
        QVERIFY(!t.tree.BuildRecords(items));
        QCOMPARE(prompt->LastText(), QString("\r\n分类名称不能是空白,必须填写.\t"));
        // After the message, the offending node is made current.
        QCOMPARE(t.tree.currentItem(), t.C);
    }

    // Save a tree built in memory, reload it: the shape and the Ids come back.
    void SaveAndReload() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TAbcd t;
        t.tree.MoveNode(t.D, t.B);
        // SaveAll writes each new row's Id back into its node. D is third in tree order, so it
        // gets 3.
        QVERIFY(t.tree.SaveAll());
        QCOMPARE(TCataTreeBase::NodeRec(t.D).Id, 3); // written back into the node (third in order)
        QCOMPARE(w.Column("select Code from wareclass order by SlfId"),
                 QStringList({"1.", "1.2.", "1.2.3.", "1.4."}));
        TWarecataTree plain;
        // Loading with no argument gives the plain tree, without the special nodes the filter tree
        // adds.
        plain.LoadNodes(nullptr);
        QVERIFY(plain.PlainMode());
        QCOMPARE(Codes(plain), QStringList({"A=1.", "B=1.2.", "D=1.2.3.", "C=1.4."}));
        QVERIFY(plain.SelectByCode("1.2.3."));
        QCOMPARE(plain.SelectedNode().Name, QString("D"));
    }

    void FilterTrees() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWarecataTree cats;
        // The filter tree has one root, selected with code sys-all. Under it come 已分类, holding the
        // stored categories, and 未分类 (sys-nulled, Id -1).
        cats.LoadFilterTree();
        QVERIFY(!cats.PlainMode());
        QCOMPARE(cats.SelectedNode().Code, QString("sys-all"));
        QCOMPARE(cats.topLevelItemCount(), 1);
        QTreeWidgetItem* all = cats.topLevelItem(0);
        QCOMPARE(all->child(0)->text(0), QString("已分类"));
        QCOMPARE(all->child(1)->text(0), QString("未分类"));
        QCOMPARE(TCataTreeBase::NodeRec(all->child(1)).Code, QString("sys-nulled"));
        QCOMPARE(TCataTreeBase::NodeRec(all->child(1)).Id, -1);
        // stored categories under "已分类", 3.5. under 3.
        QTreeWidgetItem* three = Find(cats, "三类");
        QCOMPARE(three->parent(), all->child(0));
        QCOMPARE(Find(cats, "三五类")->parent(), three);
        // the root and its two children stay open
        all->setExpanded(false);
        // The root refuses to collapse, but an ordinary category collapses as usual.
        QVERIFY(all->isExpanded());
        three->setExpanded(true);
        three->setExpanded(false);
        QVERIFY(!three->isExpanded());

        w.Db().Execute(
            "insert into districts(Id,Code,Name,SlfId,PrtId) values (1,'1.','华东',1,0)");
        // The district filter tree has no 已分类 node: stored districts sit directly under 全部, with
        // 未分类 after them.
        TDistTree dists;
        dists.LoadFilterTree();
        QTreeWidgetItem* root = dists.topLevelItem(0);
        QCOMPARE(root->text(0), QString("全部"));
        QCOMPARE(root->child(0)->text(0), QString("华东"));
        QCOMPARE(root->child(1)->text(0), QString("未分类"));
        RDistrict d;
        dists.GetSelected(d);
        QCOMPARE(d.Code, QString("sys-all"));
    }

    // The editor: a deleted node with children goes from the table on "确定", its goods
    // lose their category; the selected node is remembered in setting 21.
    void EditorDeletesSubtree() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TPromptGuard prompt;
        TWarecataEditFrm frm;
        QVERIFY(!frm.Modified());
        // The delete button may be enabled only when a node is current.
        QVERIFY(!frm.btnDelete1->isEnabled() || frm.Tree()->currentItem());
        frm.Tree()->setCurrentItem(Find(*frm.Tree(), "三类"));
        QCOMPARE(frm.edtName1->text(), QString("三类"));
        QCOMPARE(frm.edtPath1->text(), QString("\\三类\\"));
        // Answering no to the confirmation keeps the node.
        prompt->Answer(false);
        frm.btnDelete1->click();
        QCOMPARE(prompt->LastText(), QString("\r\n确定要删除 三类 及其以下所有子项吗?"));
        QVERIFY(Find(*frm.Tree(), "三类"));
        // Answering yes removes 三类 together with its child 三五类.
        prompt->Answer(true);
        frm.btnDelete1->click();
        QVERIFY(!Find(*frm.Tree(), "三五类"));
        QVERIFY(frm.Modified());
        frm.Tree()->setCurrentItem(Find(*frm.Tree(), "三十类"));
        // The node selected at OK is 三十类, Id 4, and it is what setting 21 stores.
        frm.btnOk1->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(w.Column("select Name from wareclass order by SlfId"),
                 QStringList({"十三类", "三十类"}));
        // Goods 1 and 2 lost their deleted categories, while 13. and 30. keep their Ids 3 and 4.
        QCOMPARE(w.Column("select ClassId from ware order by Id"),
                 QStringList({"<null>", "<null>", "3", "4", "<null>"}));
        QCOMPARE(KeyValue2->GetInt(21), 4);
        // opened again: the remembered node is selected
        TWarecataEditFrm again;
        QCOMPARE(again.Tree()->currentItem()->text(0), QString("三十类"));
    }

    // "确定" without a change writes nothing (a rename made elsewhere meanwhile survives).
    void EditorUnchangedWritesNothing() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TDistrictEditFrm frm;
        // These rows are changed in the database after the dialog opened. An unchanged OK writes
        // nothing, so 别处 is not removed.
        w.Db().Execute(
            "insert into districts(Id,Code,Name,SlfId,PrtId) values (9,'9.','别处',9,0)");
        w.Db().Execute("update wareclass set Name='外部改名' where Id=1");
        frm.btnOk1->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(w.Column("select Name from districts"), QStringList({"别处"}));
    }

    void EditorAddsAndRenames() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TDistrictEditFrm frm;
        // With nothing selected, Add makes a top-level node named 新的区域. The second Add, made while
        // 华北 is current, makes a child of it.
        frm.btnAdd1->click();
        QCOMPARE(frm.edtName1->text(), QString("新的区域"));
        frm.edtName1->setText("华北");
        frm.edtNote1->setPlainText("北方");
        frm.btnAdd1->click(); // a child of 华北
        frm.edtName1->setText("北京");
        frm.btnOk1->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(w.Column("select Name || '=' || Code from districts order by SlfId"),
                 QStringList({"华北=1.", "北京=1.2."}));
        QCOMPARE(w.Column("select [Note] from districts where SlfId=1"), QStringList({"北方"}));
    }

    void PickerPicksLeavesAndSpecialNodes() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        RWareCata picked;
        // 99 marks that the handler has not run yet.
        picked.Id = 99;
        auto handler = [&](const RWareCata& r) {
            picked = r;
            return true;
        };
        {
            // An unknown code falls back to the sys-all node. The second argument chooses between
            // the filter tree (false) and the plain tree (true).
            TWarecataPickerFrm frm("no-such-code", false, handler);
            QCOMPARE(frm.Tree()->SelectedNode().Code, QString("sys-all"));
            // a double click on "全部" (it has children) does not pick
            emit frm.Tree()->itemDoubleClicked(frm.Tree()->topLevelItem(0), 0);
            QCOMPARE(picked.Id, 99);
            // OK picks the current node even though it has children, so the handler gets sys-all
            // with Id -1.
            frm.btnOk1->click();
            QCOMPARE(picked.Code, QString("sys-all"));
            QCOMPARE(picked.Id, -1);
            QCOMPARE(frm.result(), int(QDialog::Accepted));
        }
        {
            TWarecataPickerFrm frm("3.5.", true, handler);
            QVERIFY(frm.Tree()->PlainMode());
            QCOMPARE(frm.Tree()->SelectedNode().Name, QString("三五类"));
            // A double click on a leaf picks it: 三五类 comes back with Id 2.
            emit frm.Tree()->itemDoubleClicked(frm.Tree()->currentItem(), 0);
            QCOMPARE(picked.Id, 2);
        }
        {
            TWarecataPickerFrm frm("no-such-code", true, handler);
            // In the plain tree there is no sys-all to fall back to, so an unknown code leaves
            // nothing selected.
            QVERIFY(!frm.Tree()->SelectedItem());
        }
    }
};

QZ_REGISTER_TEST(TreeTest)
#include "TreeTest.moc"
