#include "sales/ui/EditingHint.h"
#include "DataRows.h"
#include "SaleWinWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "grid/ui/qzCtrls.h"
#include "sales/BillEditors.h"
#include "sales/SaleBill.h"
#include "sales/ui/SaleBillFrm.h"

#include <QAction>
#include <QLabel>
#include <QTest>

// Who is editing what, seen from a delivery window: the window is this workstation (operator
// sa); zhao on PC-2 is another workstation with a session of its own.
class EditingHintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TSaleWinWorld> w;
    std::unique_ptr<TDatabase> s2;
    TOperator zhao;

    TBillEditors Other() { return TBillEditors(s2.get(), &zhao, "PC-2"); }
    // What the other workstation sees of the window's entries on a delivery.
    QStringList SeenByOther(int id) {
        QStringList out;
        for (const RBillEditor& e : Other().OthersEditing("sale", id)) {
            out << e.LoginId + "@" + e.Workstation;
        }
        return out;
    }
    QString Mine() const { return "sa@" + TBillEditors::ThisWorkstation(); }
    QDateTime Renewed() {
        return TDatabase::ParseDateTime(
            w->Scalar("select Renewed from billedit where LoginId='sa'"));
    }

private slots:
    void init() {
        QZ_REQUIRE_NEW(w);
        s2 = w->TestDb().OpenSession();
        zhao.LoginId = "zhao";
        w->Db().Execute("insert into operator(LoginId,Name) values('zhao','赵六')");
        TBillEditors::SetStaleMinutes(0);
    }
    void cleanup() {
        s2.reset();
        w.reset();
    }

    // Showing a bill another workstation edits, and starting to edit it, shows who and since
    // when; nothing stops the save. Without the other's entry, or with a stale one, no hint.
    void hintOfAnotherWorkstation() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        const RSale stale = w->SavedSale({{2, 1, 3}});
        Other().Register("sale", bill.Id);
        Other().Register("sale", stale.Id);
        s2->Execute("update billedit set Renewed=:R where BillId=:B",
                    {DBParam("R", s2->ServerNow().addSecs(-31 * 60)), DBParam("B", stale.Id)});
        const QDateTime since = TDatabase::ParseDateTime(
            w->Scalar("select Since from billedit where BillId=:B", {DBParam("B", bill.Id)}));
        QVERIFY(since.isValid());
        const QString hint =
            QStringLiteral("正在由 赵六 在 PC-2 修改, 自 %1").arg(since.toString("hh:mm"));

        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        QCOMPARE(frm.txtEditing1->text(), hint);
        QVERIFY(!frm.txtEditing1->isHidden());
        QTest::keyClicks(frm.edtOldCode1, "R-1");
        QCOMPARE(frm.EditState(), esModify);
        QCOMPARE(frm.txtEditing1->text(), hint);
        QVERIFY(frm.SaveAction1Execute());
        QVERIFY(prompt->Entries().isEmpty());

        QVERIFY(frm.ShowBillById(stale.Id));
        QVERIFY(frm.txtEditing1->text().isEmpty());
        QVERIFY(frm.txtEditing1->isHidden());

        Other().Release("sale", bill.Id);
        QVERIFY(frm.ShowBillById(bill.Id));
        QVERIFY(frm.txtEditing1->text().isEmpty());
    }

    // The window's entry exists exactly while it modifies the bill, and goes when the window
    // saves, cancels, closes or shows another bill.
    void entryLastsWhileModifying_data() {
        QTest::addColumn<QString>("end");
        for (const char* end : {"save", "cancel", "close", "other bill"}) {
            AddRow(end, end);
        }
    }
    void entryLastsWhileModifying() {
        QFETCH(QString, end);
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        const RSale next = w->SavedSale({{2, 1, 3}});
        TPromptGuard prompt;
        QPointer<TSaleBillFrm> frm = new TSaleBillFrm;
        frm->setAttribute(Qt::WA_DeleteOnClose);
        frm->show();
        QVERIFY(frm->ShowBillById(bill.Id));
        QVERIFY(SeenByOther(bill.Id).isEmpty()); // browsing is not editing
        QTest::keyClicks(frm->edtOldCode1, "X");
        QCOMPARE(SeenByOther(bill.Id), QStringList{Mine()});
        QCOMPARE(frm->EditingHint().Kind(), QStringLiteral("sale"));
        QTest::keyClicks(frm->edtOldCode1, "Y");
        QCOMPARE(w->Count("billedit"), 1);

        if (end == "save") {
            QVERIFY(frm->SaveAction1Execute());
        } else if (end == "cancel") {
            prompt->Answer(true);
            frm->CancelAction1->trigger();
        } else if (end == "close") {
            prompt->AnswerYesNoCancel(TPromptAnswer::No);
            QVERIFY(frm->close());
            QTRY_VERIFY(frm.isNull());
        } else {
            QVERIFY(frm->ShowBillById(next.Id));
        }
        QVERIFY(SeenByOther(bill.Id).isEmpty());
        QCOMPARE(w->Count("billedit"), 0);
        delete frm.data();
    }

    // The window's own edits renew its entry, but at most once a minute.
    void renewedAtMostOncePerMinute() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        frm.EditingHint().Clock = [&clock] { return clock; };
        QVERIFY(frm.ShowBillById(bill.Id));
        QTest::keyClicks(frm.edtOldCode1, "A");
        const QDateTime old = w->Db().ServerNow().addSecs(-600);
        w->Db().Execute("update billedit set Renewed=:R", {DBParam("R", old)});

        clock = clock.addSecs(59);
        QTest::keyClicks(frm.edtOldCode1, "B");
        QTest::keyClicks(frm.edtNote1, "n");
        QCOMPARE(Renewed(), old);

        clock = clock.addSecs(2);
        QTest::keyClicks(frm.edtOldCode1, "C");
        QVERIFY2(qAbs(Renewed().secsTo(w->Db().ServerNow())) <= 2,
                 qPrintable(Renewed().toString()));

        w->Db().Execute("update billedit set Renewed=:R", {DBParam("R", old)});
        clock = clock.addSecs(30);
        QTest::keyClicks(frm.edtOldCode1, "D");
        QCOMPARE(Renewed(), old);
    }

    // The same maker on another workstation saved the bill after the window showed it: the
    // window's save is refused and leaves the typed change until the user has the stored bill
    // read again; then the next change saves.
    void aStaleCopyIsRefusedAndReloadedOnRequest() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        TOperator sa;
        sa.LoginId = QStringLiteral("sa");
        const TSaleBill other(s2.get(), &sa);
        RSale theirs;
        QVERIFY(other.LoadBill(bill.Id, theirs));
        theirs.OldCode = QStringLiteral("THEIRS");
        QString message;
        QVERIFY2(other.SaveBill(theirs, message), qPrintable(message));

        QTest::keyClicks(frm.edtOldCode1, "MINE");
        prompt->Answer(false);
        QVERIFY(!frm.SaveAction1Execute());
        QCOMPARE(prompt->Texts().size(), 1);
        const QString refusal = prompt->Texts().constFirst();
        QVERIFY2(
            refusal.contains(
                QStringLiteral("该单据已被 sa 在 %1 于 ").arg(TBillEditors::ThisWorkstation())),
            qPrintable(refusal));
        QVERIFY(refusal.contains(QStringLiteral("修改, 请刷新后再改.")));
        QVERIFY(refusal.contains(QStringLiteral("现在重新读取该单据吗?")));
        QCOMPARE(frm.EditState(), esModify);
        QCOMPARE(frm.edtOldCode1->text(), QStringLiteral("MINE"));

        prompt->Answer(true);
        QVERIFY(!frm.SaveAction1Execute());
        QCOMPARE(frm.EditState(), esBrowse);
        QCOMPARE(frm.edtOldCode1->text(), QStringLiteral("THEIRS"));
        QCOMPARE(
            w->Scalar("select OldCode from sale where Id=:Id", {DBParam("Id", bill.Id)}).toString(),
            QStringLiteral("THEIRS"));

        QTest::keyClicks(frm.edtOldCode1, "+");
        QVERIFY(frm.SaveAction1Execute());
        QCOMPARE(
            w->Scalar("select OldCode from sale where Id=:Id", {DBParam("Id", bill.Id)}).toString(),
            QStringLiteral("THEIRS+"));
        QCOMPARE(prompt->Texts().size(), 2);
    }

    // Without the table (or with any other failure of the hint) the user works as before.
    void hintFailuresNeverStandInTheWay() {
        const RSale bill = w->SavedSale({{1, 2, 2.5}});
        w->Db().Execute("drop table billedit");
        TPromptGuard prompt;
        TSaleBillFrm frm;
        QVERIFY(frm.ShowBillById(bill.Id));
        QTest::keyClicks(frm.edtOldCode1, "R-9");
        QCOMPARE(frm.EditState(), esModify);
        QVERIFY(frm.SaveAction1Execute());
        QCOMPARE(frm.EditState(), esBrowse);
        QVERIFY(prompt->Entries().isEmpty());
        QCOMPARE(
            w->Scalar("select OldCode from sale where Id=:Id", {DBParam("Id", bill.Id)}).toString(),
            QStringLiteral("R-9"));
    }
};

QZ_REGISTER_TEST(EditingHintTest)
#include "EditingHintTest.moc"
