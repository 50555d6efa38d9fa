#include "DataRows.h"
#include "MasterFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/PickerFrm.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

void AddHouses(TMasterWorld& w) {
    w.Db().Execute(
        "insert into warehouse(Id,Name) values (3,'销售一部'),(5,'销售二部'),(9,'门市')");
}

// Moves the picker's grid to the row of the name and presses OK.
TModalScript::TStep PickRow(const QString& name) {
    return [name](QDialog& d) {
        auto* grid = d.findChild<TqzDBGrid*>("grdMain1");
        QVERIFY(grid && grid->DataSet());
        QVERIFY(grid->DataSet()->Locate("Name", name));
        TModalScript::Press(d, "btnOk1");
    };
}

// Loads a kind into the combo (load may be null: loaded already), selects the Id and answers
// the name of the row the combo gives back.
template <class R>
QString Chosen(TComboBox& c, void (TComboBox::*load)(), void (TComboBox::*select)(int),
               void (TComboBox::*get)(R&) const, int id) {
    if (load) {
        (c.*load)();
    }
    (c.*select)(id);
    R r;
    (c.*get)(r);
    return r.Name;
}

} // namespace

class LookupTest : public QObject {
    Q_OBJECT
private slots:
    void ComboGetSelectShow() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        AddHouses(w);
        TComboBox combo;
        combo.LoadHouses();
        QCOMPARE(combo.count(), 3);
        RHouse h;
        combo.GetHouse(h);
        QCOMPARE(h.Id, -1); // nothing chosen after loading
        combo.SelectHouse(5);
        combo.GetHouse(h);
        QCOMPARE(h.Id, 5);
        QCOMPARE(h.Name, QString("销售二部"));
        combo.SelectHouse(77);
        combo.GetHouse(h);
        QCOMPARE(h.Id, -1);

        QSignalSpy changed(&combo, &TComboBox::changed);
        // an item already there is selected, nothing is added (a changed name keeps its text)
        RHouse known{9, "门市(改名)", "", "", "", ""};
        QVERIFY(combo.ShowHouse(known));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentText(), QString("门市"));
        // one that was not loaded is appended and selected
        RHouse added{12, "新部门", "", "", "", ""};
        QVERIFY(combo.ShowHouse(added));
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.currentIndex(), 3);
        combo.GetHouse(h);
        QCOMPARE(h.Id, 12);
        QCOMPARE(changed.count(), 2);

        combo.ClearItems();
        QCOMPARE(combo.count(), 0);
        combo.GetHouse(h);
        QCOMPARE(h.Id, -1);
    }

    // Every kind loads its rows in query order and finds them by Id.
    void ComboKinds() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.Db().Execute("insert into employee(Id,Name) values (2,'B乙'),(1,'A甲')");
        w.Db().Execute("insert into fn_bank(Id,Name) values (4,'工行')");
        w.Db().Execute("insert into outlay_item(Id,Name) values (6,'运费')");
        w.Db().Execute("insert into shouldin_item(Id,Name) values (7,'押金')");
        w.Db().Execute("insert into client(Id,Name) values (8,'东海')");
        using C = TComboBox;
        C c;
        c.LoadEmployees();
        QCOMPARE(c.itemText(0), QString("A甲")); // ordered by name
        QCOMPARE(Chosen(c, nullptr, &C::SelectEmployee, &C::GetEmployee, 2), QString("B乙"));
        QCOMPARE(Chosen(c, &C::LoadBanks, &C::SelectBank, &C::GetBank, 4), QString("工行"));
        // a combo of banks gives no expense item
        ROutlayItem o;
        c.GetOutlayItem(o);
        QCOMPARE(o.Id, -1);
        QCOMPARE(Chosen(c, &C::LoadOutlayItems, &C::SelectOutlayItem, &C::GetOutlayItem, 6),
                 QString("运费"));
        QCOMPARE(Chosen(c, &C::LoadShldinItems, &C::SelectShldinItem, &C::GetShldinItem, 7),
                 QString("押金"));
        QCOMPARE(Chosen(c, &C::LoadClients, &C::SelectClient, &C::GetClientItem, 8),
                 QString("东海"));
        QCOMPARE(Chosen(c, &C::LoadSaleTypes, &C::SelectSaleType, &C::GetSaleType, 2),
                 QString("退货"));
        c.LoadOrderTypes();
        QVERIFY(c.count() >= 1);
    }

    // The clients are read when the list is opened, wheeled or typed into, not before: until
    // then the combo holds the clients it shows; reading them keeps the choice without a change
    // event.
    void ClientListReadWhenUsed_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"popup", "key", "wheel", "load"}) {
            AddRow(how, how);
        }
    }
    void ClientListReadWhenUsed() {
        QFETCH(QString, how);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.Db().Execute("insert into client(Id,Name) values (3,'东海'),(5,'西湖'),(8,'南山')");
        TComboBox c;
        c.LoadClients();
        QVERIFY(c.Pending());
        QCOMPARE(c.count(), 0);
        c.SelectClient(99); // no such client
        QCOMPARE(c.currentIndex(), -1);
        c.SelectClient(5);
        QCOMPARE(c.count(), 1);
        RClient r;
        c.GetClientItem(r);
        QCOMPARE(r.Name, QString("西湖"));
        QSignalSpy changed(&c, &TComboBox::changed);
        QSignalSpy index(&c, &QComboBox::currentIndexChanged);
        c.show();
        if (how == "popup") {
            c.showPopup();
            c.hidePopup();
        } else if (how == "key") {
            QTest::keyClick(&c, Qt::Key_Shift); // no list for a modifier
            QVERIFY(c.Pending());
            QTest::keyClick(&c, Qt::Key_Down);
        } else if (how == "wheel") {
            QWheelEvent wheel(QPointF(5, 5), c.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 0),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&c, &wheel);
        } else {
            c.LoadPending();
        }
        QVERIFY(!c.Pending());
        QCOMPARE(c.count(), 3);
        // the key itself moves the choice, as in any combo
        if (how != "key") {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(index.count(), 0);
            c.GetClientItem(r);
            QCOMPARE(r.Id, 5);
        }
        c.SelectClient(8);
        c.GetClientItem(r);
        QCOMPARE(r.Name, QString("南山"));
        QCOMPARE(c.count(), 3);
    }

    void FixedChoices() {
        TComboBox c;
        c.addItem("旧");
        c.LoadSigns(); // added to what is there
        QCOMPARE(c.count(), 3);
        RSign s;
        c.GetSign(s);
        QCOMPARE(s.Id, -1);
        c.SelectSign(-1);
        c.GetSign(s);
        QCOMPARE(s.Name, QString("减少"));
        c.LoadAuditStates();
        QCOMPARE(c.count(), 2);
        QVERIFY(c.GetAuditState().isNull());
        c.setCurrentIndex(1);
        QCOMPARE(c.GetAuditState(), QVariant(false));
        c.LoadInvoiceStates();
        c.setCurrentIndex(0);
        QCOMPARE(c.itemText(0), QString("已开发票"));
        QCOMPARE(c.GetInvoiceState(), QVariant(true));
    }

    void EditShowsRecords() {
        TEdit e;
        RWare none;
        e.GetWare(none);
        QCOMPARE(none.Id, 0);
        RWare r;
        r.Id = 3;
        r.Name = "螺丝";
        r.Code = "W1";
        QSignalSpy changed(&e, &TEdit::changed);
        QVERIFY(e.ShowWare(r));
        QCOMPARE(e.text(), QString("螺丝  W1 ")); // empty PartNo and Brand keep their blanks
        QCOMPARE(changed.count(), 1);
        RWare back;
        e.GetWare(back);
        QCOMPARE(back.Id, 3);
        RClient c;
        e.GetClient(c);
        QCOMPARE(c.Id, 0); // another kind is attached
        QString seen;
        e.OnWareSelected = [&](const RWare& w) { seen = w.Code; };
        e.ShowWare(r);
        QCOMPARE(seen, QString("W1"));
        QCOMPARE(e.text(), QString("螺丝"));
        RDistrict d;
        d.Id = 4;
        d.Path = "华东";
        e.ShowDistrict(d);
        QCOMPARE(e.text(), QString("华东"));
        e.Clear();
        QVERIFY(e.text().isEmpty());
        QVERIFY(!e.HasRecord());
    }

    void FirstClient() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TEdit e;
        e.SelectFirstClient();
        QVERIFY(!e.HasRecord());
        w.Db().Execute("insert into client(Id,Name) values (5,'乙'),(3,'甲')");
        e.SelectFirstClient();
        RClient c;
        e.GetClient(c);
        QCOMPARE(c.Id, 3);
        QCOMPARE(e.text(), QString("甲"));
    }

    // Picking through the generic picker: an existing department is selected, not added.
    void PickIntoCombo() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        AddHouses(w);
        TComboBox combo;
        combo.LoadHouses();
        TModalScript script;
        script.Then(PickRow("门市"));
        combo.PickHouse();
        QCOMPARE(script.Shown, QStringList({"PickerFrm"}));
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentText(), QString("门市"));
        // a department added in the picker becomes selectable at once
        w.Db().Execute("insert into warehouse(Id,Name) values (20,'新开门市')");
        script.Then(PickRow("新开门市"));
        combo.PickHouse();
        QCOMPARE(combo.count(), 4);
        RHouse h;
        combo.GetHouse(h);
        QCOMPARE(h.Id, 20);
    }

    // Without a pick handler OK never closes; the search filters, clearing shows all.
    void PickerWithoutHandler() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        AddHouses(w);
        THouseList list;
        list.OpenAll();
        TPickerFrm picker(&list, &list, 213);
        QCOMPARE(picker.cbxField1->itemText(0), QString("名称"));
        picker.btnOk1->click();
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QVERIFY(!picker.isVisible() || picker.result() == QDialog::Rejected);
        picker.edtValue1->setText("没有这个");
        QCOMPARE(list.RecordCount(), 0);
        picker.edtValue1->setText("销售");
        QCOMPARE(list.RecordCount(), 2);
        picker.edtValue1->clear();
        QCOMPARE(list.RecordCount(), 3);
        // the popup reads 添加, 修改, separator, the grid's items, separator, 删除
        const QList<QAction*> items = picker.grdMain1->PopupMenuQz()->actions();
        QCOMPARE(items.first()->text(), QString("添加"));
        QCOMPARE(items.at(1)->text(), QString("修改"));
        QVERIFY(items.at(2)->isSeparator());
        QCOMPARE(items.last()->text(), QString("删除"));
        QVERIFY(items.at(items.size() - 2)->isSeparator());
    }

    // Picking needs no right; adding does.
    void RightsOfTheLists() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        w.LogInWith({10});
        TPromptGuard prompt;
        TEdit e;
        TModalScript script;
        script.Then([](QDialog& d) {
            auto* picker = qobject_cast<TPickerFrm*>(&d);
            QVERIFY(picker);
            picker->btnAdd1->click(); // refused: message, nothing opens
            QVERIFY(picker->grdMain1->DataSet()->Locate("Code", "C-13"));
            TModalScript::Press(d, "btnOk1");
        });
        e.PickWare();
        QCOMPARE(script.Shown, QStringList({"PickerFrm"}));
        QCOMPARE(prompt->Texts(),
                 QStringList({"\r\n对不起,您没有该功能的操作权限,请与管理员联系(14).\t"}));
        RWare r;
        e.GetWare(r);
        QCOMPARE(r.Id, 3);
        TWareList list;
        list.OpenAll();
        QVERIFY_THROWS_EXCEPTION(EAbort, list.AddItem());
        QVERIFY_THROWS_EXCEPTION(EAbort, list.ImportItems());
    }

    void DeleteThroughTheList() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        w.Db().Execute("insert into saledl(dlId,MastId,WareId,Qty) values(1,1,2,1)");
        TPromptGuard prompt;
        TWareList list;
        list.OpenAll();
        // cancelled: nothing happens
        QVERIFY(list.Locate("Id", 1));
        list.DeleteItem();
        QCOMPARE(w.Count("ware"), 5);
        // confirmed and free: gone from the table and the list
        prompt->Answer(true);
        list.DeleteItem();
        QCOMPARE(w.Count("ware"), 4);
        QCOMPARE(list.RecordCount(), 4);
        // confirmed but used on a delivery: message A, the row stays
        QVERIFY(list.Locate("Id", 2));
        prompt->Clear();
        prompt->Answer(true);
        list.DeleteItem();
        QCOMPARE(w.Count("ware"), 4);
        QCOMPARE(list.RecordCount(), 4);
        QVERIFY(prompt->LastText().contains("为了数据的完整性,现在不能删除该资料"));
        // the reason names the document in the user's words, not the table
        QVERIFY(prompt->LastText().contains("系统描述如下:\r\n该资料已被发货单"));
        QVERIFY(!prompt->LastText().contains("saledl"));
        // an empty list asks nothing
        THouseList houses;
        houses.OpenAll();
        prompt->Clear();
        houses.DeleteItem();
        QVERIFY(prompt->Entries().isEmpty());
        // no import for departments
        QVERIFY(!houses.ImportItems());
        QCOMPARE(prompt->LastText(), QString("\r\n不支持导入功能,请手工录入\t"));
    }

    // Add and edit through the editor: the saved row shows at once, the Id is new.
    void AddAndEditThroughEditors() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        THouseList list;
        list.OpenAll();
        TModalScript script;
        script.Then([](QDialog& d) {
            d.findChild<QLineEdit*>("edtName1")->setText("仓库");
            d.findChild<QLineEdit*>("edtMgr1")->setText("王");
            TModalScript::Press(d, "btnOk1");
        });
        list.AddItem();
        QCOMPARE(list.RecordCount(), 1);
        QCOMPARE(list.IdFld()->AsInteger(), 1);
        QCOMPARE(w.Column("select Mgr from warehouse"), QStringList({"王"}));
        script.Then([](QDialog& d) {
            d.findChild<QLineEdit*>("edtName1")->setText("总仓");
            TModalScript::Press(d, "btnOk1");
        });
        list.EditItem();
        QCOMPARE(list.RecordCount(), 1);
        QCOMPARE(list.NameFld()->AsString(), QString("总仓"));
        QCOMPARE(w.Column("select Name from warehouse"), QStringList({"总仓"}));

        // the item lists' editor: caption by Id, Id back to the list
        TOutlayItemList items;
        items.OpenAll();
        script.Then([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("添加"));
            d.findChild<QLineEdit*>("edtName1")->setText("差旅费");
            TModalScript::Press(d, "btnOk1");
        });
        items.EditItem(); // an empty list edits an empty record: a new row
        QCOMPARE(w.Column("select Name from outlay_item"), QStringList({"差旅费"}));
        script.Then([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("修改"));
            TModalScript::Press(d, "btnCancel1");
        });
        items.EditItem();
        QCOMPARE(script.Pending(), 0);
    }

    void OpenBillOfUnknownKindDoesNothing() {
        TPromptGuard prompt;
        TFactory::OpenBill(4, nullptr, 1);
        QVERIFY(prompt->Entries().isEmpty());
        int opened = 0;
        TFactory::RegisterBillOpener(1, [&](QWidget*, int id) { opened = id; });
        TFactory::OpenBill(1, nullptr, 42);
        QCOMPARE(opened, 42);
        TFactory::RegisterBillOpener(1, {});
        TFactory::OpenBill(1, nullptr, 43);
        QCOMPARE(prompt->LastText(), QString("\r\n该功能尚未提供.\t"));
    }
};

QZ_REGISTER_TEST(LookupTest)
#include "LookupTest.moc"
