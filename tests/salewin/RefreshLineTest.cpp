#include "sales/ui/RefreshLine.h"
#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "grid/ui/qzCtrls.h"
#include "sales/BillChanges.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SaleFinders.h"
#include "sales/ui/SaleReportsFrm.h"

#include <QAction>
#include <QTest>

// A bill changed on another workstation, seen from this one's windows: the delivery window
// showing it says so and shows it again at once when it was only browsed; a window with
// unsaved edits keeps them until its line is clicked; finders and report windows offer to
// query again. The other workstation is a session of its own, where sa and zhao (赵六) work.
class RefreshLineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TSaleWinWorld> w;
    std::unique_ptr<TDatabase> s2;
    TOperator sa2;
    TOperator zhao;
    QString saName;

    // sa, the maker, saves the delivery with another note on the other workstation.
    void OtherSaves(RSale bill, const QString& note) {
        bill.Note = note;
        QString message;
        QVERIFY2(TSaleBill(s2.get(), &sa2).SaveBill(bill, message), qPrintable(message));
    }
    QString ChangedBy(const QString& name) const {
        return QStringLiteral("此单据已被 %1 修改 — 刷新").arg(name);
    }
    // The window's line within a second; the file engine looks when a window is activated.
    static bool LineShows(const TRefreshLine* line, const QString& text) {
        if (TestEngine() == TEngine::Sqlite) {
            TBillChanges::Instance()->Poll();
        }
        return QTest::qWaitFor([&] { return line->Text() == text; }, 1000);
    }

private slots:
    void init() {
        QZ_REQUIRE_NEW(w);
        s2 = w->TestDb().OpenSession();
        sa2.LoginId = "sa";
        zhao.LoginId = "zhao";
        zhao.Rights = TOperator::BuildRights({16, 17}); // makes and checks deliveries
        w->Db().Execute("insert into operator(LoginId,Name) values('zhao','赵六')");
        saName = w->Db().ScalarValue("select Name from operator where LoginId='sa'").toString();
        QVERIFY(!saName.isEmpty());
    }
    void cleanup() {
        s2.reset();
        w.reset();
    }

    // Browsed: shown again at once, with the line, also when it was checked meanwhile; a
    // change of another bill says nothing.
    void browsedBillShownAgainAtOnce() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        const RSale other = w->SavedSale({{2, 1, 3}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        OtherSaves(other, "别的单据");
        QVERIFY(!LineShows(frm.lblRefresh1, ChangedBy(saName)));
        OtherSaves(bill, "已改");
        QVERIFY(LineShows(frm.lblRefresh1, ChangedBy(saName)));
        QTRY_COMPARE_WITH_TIMEOUT(frm.edtNote1->text(), QString("已改"), 1000);
        QCOMPARE(frm.EditState(), esBrowse);
        RSale checked = frm.CurrentBill();
        QVERIFY(TSaleBill(s2.get(), &zhao).CheckBill(checked));
        QVERIFY(LineShows(frm.lblRefresh1, ChangedBy("赵六")));
        QTRY_COMPARE_WITH_TIMEOUT(frm.EditState(), esChecked, 1000);
        QCOMPARE(frm.txtCheckman1->text(), QString("zhao"));
        QVERIFY(prompt->Entries().isEmpty());
        // the link reads it once more and the line goes
        frm.lblRefresh1->Refresh();
        QVERIFY(frm.lblRefresh1->isHidden());
        QCOMPARE(frm.EditState(), esChecked);
    }

    // Modified: the user's edit stays and the line waits; the link asks before it throws the
    // edit away, and shows the stored bill on OK.
    void modifiedBillOnlyOnRequest() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        QTest::keyClicks(frm.edtOldCode1, "R-1");
        QCOMPARE(frm.EditState(), esModify);
        OtherSaves(bill, "已改");
        QVERIFY(LineShows(frm.lblRefresh1, ChangedBy(saName)));
        QCOMPARE(frm.edtOldCode1->text(), QString("R-1"));
        QCOMPARE(frm.edtNote1->text(), QString());
        QCOMPARE(frm.EditState(), esModify);

        prompt->Answer(false);
        frm.lblRefresh1->Refresh();
        QCOMPARE(prompt->LastText(), QString("\r\n确定要取消所做的修改吗?\t\t"));
        QCOMPARE(frm.EditState(), esModify);
        QVERIFY(!frm.lblRefresh1->isHidden());
        prompt->Answer(true);
        frm.lblRefresh1->Refresh();
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(frm.edtNote1->text(), QString("已改"));
        QCOMPARE(frm.edtOldCode1->text(), QString());
        QVERIFY(frm.lblRefresh1->isHidden());
    }

    // A finder and a report window that listed rows offer to query again; before their first
    // query they say nothing.
    void findersAndReportsOfferToQueryAgain() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleFinderFrm finder;
        TSaleReportsFrm report;
        const QString updated = QStringLiteral("数据已更新 — 刷新");
        OtherSaves(bill, "第一次");
        QVERIFY(!LineShows(finder.lblRefresh1, updated));
        QVERIFY(report.lblRefresh1->Text().isEmpty());

        finder.btnQuery1->click();
        QCOMPARE(finder.Result()->RecordCount(), 1);
        report.FindClick();
        QVERIFY(report.HasResult());
        RSale added = bill;
        added.Id = 0;
        added.Code.clear();
        for (RSaledl& l : added.Lines) {
            l.dlId = 0;
        }
        QString message;
        QVERIFY2(TSaleBill(s2.get(), &zhao).SaveBill(added, message), qPrintable(message));
        QVERIFY(LineShows(finder.lblRefresh1, updated));
        QCOMPARE(report.lblRefresh1->Text(), updated);
        finder.lblRefresh1->Refresh();
        QVERIFY(finder.lblRefresh1->isHidden());
        QCOMPARE(finder.Result()->RecordCount(), 2);
        report.lblRefresh1->Refresh();
        QVERIFY(report.lblRefresh1->isHidden());
        QVERIFY(report.HasResult());
    }
};

QZ_REGISTER_TEST(RefreshLineTest)
#include "RefreshLineTest.moc"
