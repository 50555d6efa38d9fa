#include "sales/BillEditors.h"
#include "DataRows.h"
#include "SalesFixture.h"
#include "TestRegistry.h"

#include <QTest>

// Who is editing what, between two workstations (sessions) of one database.
class BillEditorsTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

    QDateTime Renewed(const QString& login) {
        return TDatabase::ParseDateTime(f.S->ScalarValue(
            "select Renewed from billedit where LoginId=:L", {DBParam("L", login)}));
    }
    void SetRenewed(const QString& login, int minutesAgo) {
        f.S->Execute(
            "update billedit set Renewed=:R where LoginId=:L",
            {DBParam("R", f.S->ServerNow().addSecs(-60 * minutesAgo)), DBParam("L", login)});
    }

private slots:
    void init() {
        QVERIFY2(f.Setup(), qPrintable(f.Db->Error()));
        f.S->Execute("insert into operator(LoginId,Name) values('wang','王五'),('zhao','赵六')");
        TBillEditors::SetStaleMinutes(0);
    }
    void cleanup() {
        TBillEditors::SetStaleMinutes(0);
        f.Reset();
    }

    // The second workstation sees the first one's entry on exactly that bill, with the
    // operator's name and the server time it started; the first never sees itself. After the
    // release nobody is editing.
    void secondSeesFirstUntilReleased() {
        const TBillEditors first(f.S.get(), &f.Wang, "PC-1");
        const TBillEditors second(f.S2.get(), &f.Zhao, "PC-2");
        const QDateTime before = f.S->ServerNow();
        first.Register("sale", 7);
        const QList<RBillEditor> seen = second.OthersEditing("sale", 7);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].LoginId, QStringLiteral("wang"));
        QCOMPARE(seen[0].Name, QStringLiteral("王五"));
        QCOMPARE(seen[0].Workstation, QStringLiteral("PC-1"));
        QVERIFY2(qAbs(before.secsTo(seen[0].Since)) <= 2, qPrintable(seen[0].Since.toString()));
        QVERIFY(first.OthersEditing("sale", 7).isEmpty());
        QVERIFY(second.OthersEditing("sale", 8).isEmpty());
        QVERIFY(second.OthersEditing("order", 7).isEmpty());

        // both at once: each sees only the other
        second.Register("sale", 7);
        QCOMPARE(first.OthersEditing("sale", 7).size(), 1);
        QCOMPARE(first.OthersEditing("sale", 7)[0].LoginId, QStringLiteral("zhao"));

        first.Release("sale", 7);
        QVERIFY(second.OthersEditing("sale", 7).isEmpty());
        QCOMPARE(first.OthersEditing("sale", 7).size(), 1);
        second.Release("sale", 7);
        QCOMPARE(f.S->ScalarValue("select count(*) from billedit").toInt(), 0);
    }

    // Another login on the same workstation and the same login on another workstation are
    // someone else; registering again replaces the earlier entry instead of failing.
    void whoCountsAsSomeoneElse_data() {
        AddColumns<QString, QString, bool>({"login", "workstation", "other"});
        AddRow("other login, same workstation", "zhao", "PC-1", true);
        AddRow("same login, other workstation", "wang", "PC-2", true);
        AddRow("same login and workstation", "wang", "PC-1", false);
    }
    void whoCountsAsSomeoneElse() {
        QFETCH(QString, login);
        QFETCH(QString, workstation);
        QFETCH(bool, other);
        const TBillEditors first(f.S.get(), &f.Wang, "PC-1");
        first.Register("order", 3);
        first.Register("order", 3);
        TOperator op;
        op.LoginId = login;
        const TBillEditors viewer(f.S2.get(), &op, workstation);
        QCOMPARE(viewer.OthersEditing("order", 3).size(), other ? 1 : 0);
        QCOMPARE(f.S->ScalarValue("select count(*) from billedit").toInt(), 1);
    }

    // An entry not renewed within the stale time no longer counts; a renewal makes it count
    // again. The stale time can be changed.
    void staleEntriesAreIgnored() {
        const TBillEditors first(f.S.get(), &f.Wang, "PC-1");
        const TBillEditors second(f.S2.get(), &f.Zhao, "PC-2");
        QCOMPARE(TBillEditors::StaleMinutes(), 30);
        first.Register("sale", 1);
        SetRenewed("wang", 29);
        QCOMPARE(second.OthersEditing("sale", 1).size(), 1);
        SetRenewed("wang", 31);
        QVERIFY(second.OthersEditing("sale", 1).isEmpty());

        first.Renew("sale", 1);
        QVERIFY(qAbs(Renewed("wang").secsTo(f.S->ServerNow())) <= 2);
        QCOMPARE(second.OthersEditing("sale", 1).size(), 1);

        TBillEditors::SetStaleMinutes(10);
        SetRenewed("wang", 11);
        QVERIFY(second.OthersEditing("sale", 1).isEmpty());
        SetRenewed("wang", 9);
        QCOMPARE(second.OthersEditing("sale", 1).size(), 1);
    }
};

QZ_REGISTER_TEST(BillEditorsTest)
#include "BillEditorsTest.moc"
