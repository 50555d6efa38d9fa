#include "sales/BillRecycle.h"
#include "BillKinds.h"
#include "TestRegistry.h"

#include <QTest>

// The recycle bin: a deleted bill of any kind is stored again with its lines, under its old
// number when that is free, and never when what it refers to is gone or its period is closed.
class BillRecycleTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // The stored rows of a bill and its lines, every column but the keys given again.
    QStringList Stored(const TKindCase& k, int id, bool withKeys) {
        QStringList out;
        const auto rows = [&](const QString& table, const QString& where) {
            QSqlQuery q = f.S->Query(
                QStringLiteral("select * from %1 where %2 order by 1").arg(table, where));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString name = q.record().fieldName(i).toLower();
                    if (!withKeys &&
                        (name == "id" || name == "code" || name == "dlid" || name == "mastid")) {
                        continue;
                    }
                    values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
                }
                out << values.join(QLatin1Char('|'));
            }
        };
        rows(k.Master, QStringLiteral("Id=%1").arg(id));
        if (!k.Detail.isEmpty()) {
            rows(k.Detail, QStringLiteral("MastId=%1").arg(id));
        }
        return out;
    }

    QString CodeOf(const TKindCase& k, int id) {
        return f.S
            ->ScalarValue(QStringLiteral("select Code from %1 where Id=%2").arg(k.Master).arg(id))
            .toString();
    }

    // Deletes the bill (as its maker) and answers the history row that keeps it.
    int Deleted(const TKindCase& k, int id) {
        const QString refusal = k.Open(*f.S, f.Wang, id, {})->Drop();
        if (!refusal.isEmpty()) {
            qWarning("%s", qPrintable(refusal));
            return 0;
        }
        return TBillRecycler(f.S.get(), &f.Wang).LatestDeletion(k.Kind, id);
    }

private slots:
    void init() {
        QVERIFY(f.Setup());
        PrepareKinds(f);
    }
    void cleanup() { f.Reset(); }

    // Restored under its old Id and number, head and lines exactly as they were; listed as
    // deleted until then, and restored only once.
    void everyKindIsRestoredAsItWas_data() { ForEveryKind(); }
    void everyKindIsRestoredAsItWas() {
        const TKindCase& k = KindOfCase();
        const int id = NewBillOf(f, k, f.Day(2012, 3, 1));
        const QStringList before = Stored(k, id, true);
        const QString code = CodeOf(k, id);
        const int deletion = Deleted(k, id);
        QVERIFY(deletion > 0);
        QVERIFY(Stored(k, id, true).isEmpty());

        TBillRecycler bin(f.S2.get(), &f.Wang);
        THistoryFilter all;
        all.Kind = k.Kind;
        QCOMPARE(bin.Deleted(all).size(), 1);
        QCOMPARE(bin.Deleted(all).constFirst().BillCode, code);
        int restored = 0;
        QCOMPARE(bin.Restore(deletion, &restored), QStringLiteral("单据 %1 已恢复.").arg(code));
        QCOMPARE(restored, id);
        QCOMPARE(Stored(k, id, true), before);
        QVERIFY(bin.Deleted(all).isEmpty());
        QCOMPARE(bin.LatestDeletion(k.Kind, id), 0);
        QVERIFY(THistoryQuery(f.S.get()).OfBill(k.Kind, id).constFirst().Action == "restore");
        QVERIFY_THROWS_EXCEPTION(EQzError, bin.Restore(deletion));
        QCOMPARE(Stored(k, id, true), before);

        // and it is a bill like any other again
        auto again = k.Open(*f.S, f.Wang, id, {});
        QVERIFY(again);
        again->SetNote(QStringLiteral("恢复后"));
        QCOMPARE(again->Save(), QString());
    }

    // A new bill took the deleted bill's Id, number and line keys meanwhile: the restored one
    // gets new ones, said in the message, with the same contents.
    void aTakenNumberGivesANewOne_data() { ForEveryKind(); }
    void aTakenNumberGivesANewOne() {
        const TKindCase& k = KindOfCase();
        const int id = NewBillOf(f, k, f.Day(2012, 3, 1));
        const QStringList contents = Stored(k, id, false);
        const QString code = CodeOf(k, id);
        const int deletion = Deleted(k, id);
        const int other = NewBillOf(f, k, f.Day(2012, 3, 2));
        QCOMPARE(other, id);
        QCOMPARE(CodeOf(k, other), code);
        const QStringList others = Stored(k, other, true);

        int restored = 0;
        const QString message = TBillRecycler(f.S2.get(), &f.Wang).Restore(deletion, &restored);
        QVERIFY(restored != id);
        const QString newCode = CodeOf(k, restored);
        QVERIFY(newCode != code);
        QCOMPARE(message,
                 QStringLiteral("单号 %1 已被使用, 单据已按新单号 %2 恢复.").arg(code, newCode));
        QCOMPARE(Stored(k, restored, false), contents);
        QCOMPARE(Stored(k, other, true), others);
    }

    // Refused with nothing written: a delivery or client it refers to that is gone (named), and
    // a closed period.
    void refusedWhenItsReferencesOrPeriodAreGone() {
        const TKindCase& receipt = Kinds()[2];
        const int id = NewBillOf(f, receipt, f.Day(2012, 3, 1));
        const int deletion = Deleted(receipt, id);
        f.S->Execute("delete from sale where Id=2");
        const QStringList history = TFinanceFixture::Rows(*f.S, "billhist");
        TBillRecycler bin(f.S2.get(), &f.Wang);
        try {
            bin.Restore(deletion);
            QFAIL("restored without its delivery");
        } catch (const EQzError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("单据引用的发货单 CG12010002 已不存在, 不能恢复."));
        }
        QCOMPARE(f.S->ScalarValue("select count(*) from receipt").toInt(), 0);
        QCOMPARE(f.S->ScalarValue("select count(*) from receiptdl").toInt(), 0);
        QCOMPARE(TFinanceFixture::Rows(*f.S, "billhist"), history);

        const TKindCase& outlay = Kinds()[6];
        const int closed = Deleted(outlay, NewBillOf(f, outlay, f.Day(2012, 3, 1)));
        TPeriodClose::SetClosedTo(*f.S, QDate(2012, 3, 1), f.Li);
        QVERIFY_THROWS_EXCEPTION(EBillRefused, bin.Restore(closed));
        QCOMPARE(f.S->ScalarValue("select count(*) from outlay").toInt(), 0);
        TPeriodClose::SetClosedTo(*f.S, QDate(2012, 2, 29), f.Li);
        bin.Restore(closed);
        QCOMPARE(f.S->ScalarValue("select count(*) from outlay").toInt(), 1);

        const TKindCase& shldin = Kinds()[3];
        const int other = Deleted(shldin, NewBillOf(f, shldin, f.Day(2012, 3, 1)));
        f.S->Execute("delete from client where Id=1");
        try {
            bin.Restore(other);
            QFAIL("restored without its client");
        } catch (const EQzError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("单据引用的客户 宁波东海电子 已不存在, 不能恢复."));
        }
    }

    // Restoring needs the kind's entry right, as making the bill does.
    void restoringNeedsTheEntryRight() {
        const TKindCase& sale = Kinds()[1];
        const int deletion = Deleted(sale, NewBillOf(f, sale, f.Day(2012, 3, 1)));
        QVERIFY_THROWS_EXCEPTION(EAbort, TBillRecycler(f.S2.get(), &f.Zhao).Restore(deletion));
        QCOMPARE(f.S->ScalarValue("select count(*) from sale where Id>2").toInt(), 0);
    }
};

QZ_REGISTER_TEST(BillRecycleTest)
#include "BillRecycleTest.moc"
