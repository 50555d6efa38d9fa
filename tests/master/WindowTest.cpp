#include "HostileSheets.h"
#include "MasterFixture.h"
#include "MasterWindows.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "grid/ui/DataImport.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/Importers.h"
#include "master/ui/CataTrees.h"
#include "master/ui/ClientEditorFrm.h"
#include "master/ui/ClientListFrm.h"
#include "master/ui/InfoListFrm.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/SmallEditors.h"
#include "master/ui/WareEditorFrm.h"
#include "master/ui/WareListFrm.h"
#include "master/ui/WarePickerFrm.h"
#include "shell/Openers.h"
#include "widgets/ShellHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void WareEditorChecks() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TPromptGuard prompt;
        TWareEditorFrm frm;
        QList<RWare> saved;
        RWare r;
        r.Id = 0;
        r.ClassId = 2;
        r.CataCode = "1.2.";
        r.CataName = "螺丝类";
        r.CostPrice = 0.0; // 0 and null both show empty
        r.SalePrice1 = 2.5;
        frm.Load(r);
        QCOMPARE(frm.windowTitle(), QString("添加"));
        QCOMPARE(frm.edtCata1->text(), QString("螺丝类"));
        QVERIFY(frm.edtCostPrice1->text().isEmpty());
        QVERIFY(frm.edtInnerPrice1->text().isEmpty());
        QCOMPARE(frm.edtSalePrice11->AsDouble(), 2.5);
        QVERIFY(Activate(&frm));
        // no name: the name caption's message, the focus on the name
        frm.OkBtn1Click();
        QCOMPARE(prompt->LastText(), QString("品名必须填写\t"));
        QCOMPARE(QApplication::focusWidget(), frm.edtName1);
        // a price that is no number: the edit's message, nothing saved
        frm.edtName1->setText("螺丝");
        frm.edtCostPrice1->setText("1..2");
        QVERIFY_THROWS_EXCEPTION(EQzError, frm.Record());
        frm.edtCostPrice1->setText("1.2");
        frm.edtProfitRate1->setText("5");
        const RWare got = frm.Record();
        QCOMPARE(got.ClassId, std::optional<int>(2));
        QCOMPARE(got.CostPrice, std::optional<double>(1.2));
        QCOMPARE(got.InnerPrice, std::optional<double>(0)); // empty gives 0, not null
        QCOMPARE(got.ProfitRate, std::optional<int>(5));
        frm.close();
    }

    // Adding under "已分类" gives ClassId -1 (stored null); under a category presets it;
    // the search text replaces the tree filter and the next node brings it back.
    void WareListTreeAndSearch() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWareListFrm frm;
        TDataSet* set = frm.grdMain1->DataSet();
        QCOMPARE(set->RecordCount(), 5);
        frm.CataTree()->setCurrentItem(FindNode(frm.CataTree(), "三类"));
        QCOMPARE(Column(set, "Code"), QStringList({"A-3", "B-35"}));
        frm.cbxField1->setCurrentIndex(1); // the name
        frm.edtValue1->setText("线");
        QCOMPARE(Column(set, "Code"), QStringList({"C-13"}));
        frm.edtValue1->clear();
        QCOMPARE(set->RecordCount(), 5);
        frm.CataTree()->setCurrentItem(FindNode(frm.CataTree(), "未分类"));
        QCOMPARE(Column(set, "Code"), QStringList({"E-none"}));

        TModalScript script;
        RWare seen;
        script.Then([&](QDialog& d) {
            auto* ed = qobject_cast<TWareEditorFrm*>(&d);
            QVERIFY(ed);
            seen = ed->Record();
            ed->edtName1->setText("新货");
            ed->edtCode1->setText("N-1");
            TModalScript::Press(d, "btnOk1");
        });
        frm.CataTree()->setCurrentItem(FindNode(frm.CataTree(), "已分类"));
        frm.AddClick();
        QCOMPARE(seen.ClassId, std::optional<int>(-1));
        QVERIFY(w.Scalar("select ClassId from ware where Code='N-1'").isNull());
        script.Then([&](QDialog& d) {
            auto* ed = qobject_cast<TWareEditorFrm*>(&d);
            seen = ed->Record();
            QCOMPARE(ed->edtCata1->text(), QString("三五类"));
            TModalScript::Press(d, "btnCancel1");
        });
        frm.CataTree()->setCurrentItem(FindNode(frm.CataTree(), "三五类"));
        frm.AddClick();
        QCOMPARE(seen.ClassId, std::optional<int>(2));
        QCOMPARE(seen.CataCode, QString("3.5."));
    }

    void ClientEditorAndList() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.Db().Execute(
            "insert into districts(Id,Code,Name,SlfId,PrtId) values (1,'1.','华东',1,0)");
        w.Db().Execute("insert into client(Id,Name,Linkman,TaxId,Lawman,DistrictId) values "
                       "(1,'东海','陈东','3302','陈',1),(2,'无区','','','',null)");
        TPromptGuard prompt;
        TClientListFrm frm;
        TDataSet* set = frm.grdMain1->DataSet();
        frm.DistTree()->setCurrentItem(FindNode(frm.DistTree(), "华东"));
        QCOMPARE(Column(set, "Name"), QStringList({"东海"}));
        frm.DistTree()->setCurrentItem(FindNode(frm.DistTree(), "未分类"));
        QCOMPARE(Column(set, "Name"), QStringList({"无区"}));

        // editing: the contact person shows and goes back unchanged, tax number kept
        frm.DistTree()->setCurrentItem(FindNode(frm.DistTree(), "全部"));
        QVERIFY(set->Locate("Id", 1));
        TModalScript script;
        script.Then([](QDialog& d) {
            auto* ed = qobject_cast<TClientEditorFrm*>(&d);
            QCOMPARE(ed->edtLinkman1->text(), QString("陈东"));
            QCOMPARE(ed->edtDist1->text(), QString("华东"));
            ed->edtTel1->setText("0574-1");
            TModalScript::Press(d, "btnOk1");
        });
        frm.EditClick();
        QCOMPARE(w.Column("select Linkman || ',' || TaxId || ',' || Lawman || ',' || Tel || ',' || "
                          "DistrictId from client where Id=1"),
                 QStringList({"陈东,3302,陈,0574-1,1"}));
        // added under "全部": DistrictId -1; a blank name is refused first
        script.Then([&](QDialog& d) {
            TModalScript::Press(d, "btnOk1");
            QCOMPARE(prompt->LastText(), QString("\r\n名称不能为空\t"));
            QCOMPARE(d.result(), int(QDialog::Rejected));
            d.findChild<QLineEdit*>("edtName1")->setText("新客户");
            TModalScript::Press(d, "btnOk1");
        });
        frm.AddClick();
        QCOMPARE(w.Scalar("select DistrictId from client where Name='新客户'").toInt(), -1);
        // saved from an editor without a district: 0
        TClientEditorFrm ed;
        RClient fresh;
        fresh.DistId = std::nullopt;
        ed.Load(fresh);
        ed.edtName1->setText("散客");
        QCOMPARE(ed.Record().DistId, std::optional<int>(0));
    }

    void SmallEditors() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TPromptGuard prompt;
        w.Db().Execute("insert into employee(Id,Name,Sex,Tel) values (4,'张三','男','1')");
        // the employee editor twice on the same row without changes stores the same values
        TEmployeeList list;
        list.OpenAll();
        TModalScript script;
        for (int i = 0; i < 2; ++i) {
            script.Then([](QDialog& d) {
                auto* ed = qobject_cast<TEmpEditorFrm*>(&d);
                QCOMPARE(ed->cbxSex1->currentText(), QString("男"));
                TModalScript::Press(d, "btnOk1");
            });
            list.EditItem();
        }
        QCOMPARE(w.Column("select Name || Sex || Tel from employee"), QStringList({"张三男1"}));
        // the unit editor: its own message, a new unit at rate 1
        TUnitEditorFrm unit;
        RUnit u;
        unit.Load(u);
        QCOMPARE(unit.edtRate1->AsDouble(), 1.0);
        unit.OkBtn1Click();
        QCOMPARE(prompt->LastText(), QString("单位名称必须填写\t"));
        unit.edtName1->setText("箱");
        unit.edtRate1->setText("0");
        unit.OkBtn1Click();
        QCOMPARE(unit.result(), int(QDialog::Rejected));
        // a save refused by the handler keeps the editor open
        THouseEditorFrm house;
        house.Load(RHouse());
        house.edtName1->setText("仓");
        house.OkBtn1Click();
        QCOMPARE(house.result(), int(QDialog::Rejected));
    }

    // Keys of the goods picker and its settings 3, 4, 5.
    void WarePickerKeys() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        w.Db().Execute("insert into saledl(dlId,MastId,WareId,Qty) values(1,1,1,1),(2,2,1,1)");
        KeyValue2->SetInt(5, 1);     // search by name
        KeyValue2->SetBool(4, true); // reference panel shown
        KeyValue2->SetBool(3, false);
        TWarePickerFrm frm;
        QCOMPARE(frm.cbxField1->currentIndex(), 1);
        QVERIFY(!frm.CataTree()->isVisibleTo(&frm));
        QVERIFY(frm.grpRef1->isVisibleTo(&frm));
        QList<QString> picked;
        frm.OnPick = [&](const RWare& r) { picked << r.Code; };
        QVERIFY(Activate(&frm));
        QCOMPARE(QApplication::focusWidget(), frm.edtValue1);

        // Down from the search text to the grid, Enter picks and the picker stays open
        QTest::keyClick(frm.edtValue1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), frm.grdMain1);
        frm.List()->Locate("Code", "A-3");
        QCOMPARE(frm.lblSale1->text(), QString("历史到货 2 条"));
        QTest::keyClick(frm.grdMain1, Qt::Key_Return);
        QCOMPARE(picked, QList<QString>({"A-3"}));
        QVERIFY(frm.isVisible());
        // a letter typed in the grid starts a new search with it
        frm.edtValue1->setText("old");
        frm.grdMain1->setFocus();
        QTest::keyClicks(frm.grdMain1, "x");
        QCOMPARE(frm.edtValue1->text(), QString("x"));
        QCOMPARE(QApplication::focusWidget(), frm.edtValue1);
        QCOMPARE(frm.edtValue1->cursorPosition(), 1);
        QVERIFY(frm.List()->IsEmpty()); // no name with an x
        // "选入" on an empty list does nothing
        frm.btnPick1->click();
        QCOMPARE(picked.size(), 1);
        // Down with an empty list stays in the text; F3 selects the text
        QTest::keyClick(frm.edtValue1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), frm.edtValue1);
        frm.grdMain1->setFocus();
        QTest::keyClick(frm.grdMain1, Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), frm.edtValue1);
        QCOMPARE(frm.edtValue1->selectedText(), QString("x"));
        QTest::keyClick(frm.edtValue1, Qt::Key_Backspace);
        QCOMPARE(frm.List()->RecordCount(), 5);
        // choices are remembered
        frm.cbxField1->setCurrentIndex(3);
        QCOMPARE(KeyValue2->GetInt(5), 3);
        frm.chkShowCata1->setChecked(true);
        QVERIFY(frm.CataTree()->isVisibleTo(&frm));
        QVERIFY(KeyValue2->GetBool(3));
        // the tree filters
        frm.CataTree()->setCurrentItem(FindNode(frm.CataTree(), "未分类"));
        QCOMPARE(Column(frm.List(), "Code"), QStringList({"E-none"}));
        // category and text together, and the column chosen after the text counts
        frm.CataTree()->setCurrentItem(FindNode(frm.CataTree(), "三类"));
        frm.cbxField1->setCurrentIndex(1);
        frm.edtValue1->setText("螺");
        QCOMPARE(Column(frm.List(), "Code"), QStringList({"A-3", "B-35"}));
        frm.edtValue1->setText("母");
        QCOMPARE(Column(frm.List(), "Code"), QStringList({"B-35"}));
        frm.cbxField1->setCurrentIndex(0); // look-up code: none holds 母
        QVERIFY(frm.List()->IsEmpty());
        // a hidden tree selects no category
        frm.cbxField1->setCurrentIndex(1);
        frm.edtValue1->setText("线");
        QVERIFY(frm.List()->IsEmpty());
        frm.chkShowCata1->setChecked(false);
        QCOMPARE(Column(frm.List(), "Code"), QStringList({"C-13"}));
        frm.close();
    }

    // The import wizard with a real workbook: the sheets, the preset mapping, review, commit.
    // A sheet that turns out damaged shows nothing of itself and goes no further.
    void ImportWizardStopsAtDamagedSheet() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QTemporaryDir dir;
        const QString file = dir.filePath("cut.xlsx");
        QByteArray sheet = HostileSheets::SheetXml(HostileSheets::GoodRows());
        sheet.chop(30);
        QVERIFY(HostileSheets::WriteZip(file, HostileSheets::Workbook(sheet)));
        TPromptGuard prompt;
        TWareImporter importer;
        TDataImportFrm frm(
            importer.Handlers(), importer.ImportSet(), [&] { importer.Reset(); },
            importer.SamplePath(), importer.LayoutKey());
        frm.edtFile1->setText(file);
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 1);
        QVERIFY2(prompt->LastText().contains("已损坏"), qPrintable(prompt->LastText()));
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Error);
        QCOMPARE(frm.grdPreview1->rowCount(), 0);
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 1);
        QCOMPARE(prompt->LastText(), QString("所选工作表中没有可导入的数据."));
        QCOMPARE(w.Count("ware"), 0);
    }

    void ImportWizard() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TPromptGuard prompt;
        TWareImporter importer;
        TDataImportFrm frm(
            importer.Handlers(), importer.ImportSet(), [&] { importer.Reset(); },
            importer.SamplePath(), importer.LayoutKey());
        QVERIFY(frm.lblSample1->text().endsWith("ware.xlsx"));
        // a missing file
        frm.edtFile1->setText("/no/such/file.xlsx");
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 0);
        QCOMPARE(prompt->LastText(), QString("\r\n源文件/no/such/file.xlsx不存在,请检查."));
        frm.edtFile1->setText(QStringLiteral(QZ_FIXTURES_DIR "/master/ware_badcell.xlsx"));
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 1);
        QCOMPARE(frm.TableNames(), QStringList({"Sheet1"}));
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 2);
        // preset by caption: 货号 -> 货号, 入库成本价 -> 入库成本价; LookId has no column
        QCOMPARE(frm.MappedColumn(1), QString("货号"));
        QCOMPARE(frm.MappedColumn(0), QString());
        QCOMPARE(frm.MappedColumn(8), QString("入库成本价"));
        // the bad cell: its place is named, the page stays
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 2);
        QVERIFY2(prompt->LastText().startsWith("第 5 行第 C 列(“入库成本价”)"),
                 qPrintable(prompt->LastText()));
        // leave the price out: the rows are collected
        frm.SetMappedColumn(8, QString());
        frm.NextClick();
        QCOMPARE(frm.PageIndex(), 3);
        QCOMPARE(importer.ImportSet()->RecordCount(), 5);
        // delete two rows on the review page
        frm.grdReview1->SelectRow(0, true);
        frm.grdReview1->SelectRow(1, true);
        prompt->Answer(true);
        frm.DeleteRowsClick();
        QCOMPARE(importer.ImportSet()->RecordCount(), 3);
        QCOMPARE(w.Count("ware"), 0); // nothing saved before "确定"
        frm.NextClick();
        QCOMPARE(prompt->LastText(), QString("\r\n恭喜,数据导入成功.\t\t"));
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(w.Column("select Code from ware order by Id"), QStringList({"B03", "B04", "B05"}));
    }

    // Titles that are not the field names: the first import is mapped by hand (a column that
    // the titles would preset, 备注, deliberately left out); a second workbook with the same
    // titles in another order and case gets that mapping proposed, and so does the command-line
    // import. Other titles still get only the preset.
    void ImportWizardRemembersTheMapping() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QTemporaryDir dir;
        using namespace HostileSheets;
        const auto write = [&](const QString& name, const QList<QByteArray>& titles,
                               const QList<QList<QByteArray>>& rows) {
            QByteArray xml = "<row r=\"1\">";
            for (int c = 0; c < titles.size(); ++c) {
                xml += Text(QByteArray(1, char('A' + c)) + "1", titles[c]);
            }
            xml += "</row>";
            for (int r = 0; r < rows.size(); ++r) {
                const QByteArray n = QByteArray::number(r + 2);
                xml += "<row r=\"" + n + "\">";
                for (int c = 0; c < rows[r].size(); ++c) {
                    xml += Text(QByteArray(1, char('A' + c)) + n, rows[r][c]);
                }
                xml += "</row>";
            }
            const QString file = dir.filePath(name);
            WriteZip(file, Workbook(SheetXml(xml)));
            return file;
        };
        TPromptGuard prompt;
        const auto wizardOn = [&](TWareImporter& importer, const QString& file, auto&& check) {
            TDataImportFrm frm(
                importer.Handlers(), importer.ImportSet(), [&] { importer.Reset(); },
                importer.SamplePath(), importer.LayoutKey());
            frm.edtFile1->setText(file);
            frm.NextClick();
            frm.NextClick();
            QCOMPARE(frm.PageIndex(), 2);
            const QList<TField*> targets = importer.GetImportFields();
            const auto row = [&](const char* field) {
                for (int i = 0; i < targets.size(); ++i) {
                    if (targets[i]->FieldName() == QLatin1String(field)) {
                        return i;
                    }
                }
                return -1;
            };
            check(frm, row);
            frm.NextClick();
            frm.NextClick();
            QCOMPARE(prompt->LastText(), QString("\r\n恭喜,数据导入成功.\t\t"));
        };

        TWareImporter first;
        wizardOn(first, write("a.xlsx", {"物料编码", "物料名称", "Note"}, {{"M1", "螺丝", "不要"}}),
                 [](TDataImportFrm& frm, auto row) {
                     QCOMPARE(frm.MappedColumn(row("Code")), QString());
                     QCOMPARE(frm.MappedColumn(row("Note")), QString("Note"));
                     frm.SetMappedColumn(row("Code"), "物料编码");
                     frm.SetMappedColumn(row("Name"), "物料名称");
                     frm.SetMappedColumn(row("Note"), QString());
                 });
        TWareImporter second;
        wizardOn(second, write("b.xlsx", {"note", " 物料名称", "物料编码"}, {{"x", "螺母", "M2"}}),
                 [](TDataImportFrm& frm, auto row) {
                     QCOMPARE(frm.MappedColumn(row("Code")), QString("物料编码"));
                     QCOMPARE(frm.MappedColumn(row("Name")), QString("物料名称"));
                     QCOMPARE(frm.MappedColumn(row("Note")), QString());
                 });
        QCOMPARE(w.Column("select Code from ware order by Id"), QStringList({"M1", "M2"}));
        QCOMPARE(w.Column("select Name from ware order by Id"), QStringList({"螺丝", "螺母"}));
        QCOMPARE(w.Column("select coalesce([Note],'') from ware order by Id"),
                 QStringList({"", ""}));

        // without a window
        TWareImporter cli;
        QCOMPARE(cli.ImportFile(write("c.xlsx", {"物料名称", "物料编码", "NOTE"},
                                      {{"垫片", "M3", "y"}, {"弹簧", "M4", "z"}})),
                 2);
        QCOMPARE(w.Column("select Code from ware order by Id"),
                 QStringList({"M1", "M2", "M3", "M4"}));
        // one title more is another layout: only the preset by title
        TWareImporter other;
        wizardOn(
            other,
            write("d.xlsx", {"物料编码", "物料名称", "Note", "Unit"}, {{"M5", "钉", "n", "个"}}),
            [](TDataImportFrm& frm, auto row) {
                QCOMPARE(frm.MappedColumn(row("Code")), QString());
                QCOMPARE(frm.MappedColumn(row("Note")), QString("Note"));
                frm.SetMappedColumn(row("Code"), "物料编码");
            });
        QCOMPARE(w.Count("ware"), 5);
    }

    void InfoListAndWiring() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.Db().Execute("insert into fn_bank(Id,Name) values (1,'工行'),(2,'农行')");
        TInfoListFrm frm(TInfoKind::Banks);
        QCOMPARE(frm.windowTitle(), QString("账户列表"));
        QCOMPARE(frm.grdMain1->DataSet()->RecordCount(), 2);
        QCOMPARE(frm.grdMain1->Tag(), 248);
        TPromptGuard prompt;
        frm.actImport1->trigger();
        QCOMPARE(prompt->LastText(), QString("\r\n不支持导入功能,请手工录入\t"));
        {
            // the print window of the report engine, with the list's rows and report group
            TModalScript script;
            frm.actPrint1->trigger();
            QCOMPARE(script.Shown, QStringList({"ReporterFrm"}));
        }

        RegisterProgramOpeners();
        for (const char* name : {"WareAction1", "ClientAction1", "EmployeeAction1", "HouseAction1",
                                 "BankAction1", "miUnit1", "miShldinItem1", "miOutlayItem1"}) {
            QVERIFY2(HasOpener(name), name);
        }
        QWidget owner;
        RunOpener("miUnit1", &owner);
        auto* opened = owner.findChild<TInfoListFrm*>();
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), QString("计量单位设置"));
        delete opened;
    }
};

QZ_REGISTER_TEST(WindowTest)
#include "WindowTest.moc"
