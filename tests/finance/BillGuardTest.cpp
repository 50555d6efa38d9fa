#include "BillKinds.h"
#include "TestRegistry.h"
#include "admin/ClearData.h"
#include "sales/BillEditors.h"

#include <QTest>

// What every kind of bill refuses alike, in the change's own transaction and with nothing
// written: a save from a copy another workstation changed after it was loaded, and any change
// of a bill in a closed period. Each case runs for all seven kinds.

class BillGuardTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // Everything a refused change must leave as it was: the bill's tables and the history.
    QStringList Snapshot(const TKindCase& k) {
        QStringList rows = TFinanceFixture::Rows(*f.S, k.Master);
        if (!k.Detail.isEmpty()) {
            rows << TFinanceFixture::Rows(*f.S, k.Detail);
        }
        return rows << TFinanceFixture::Rows(*f.S, QStringLiteral("billhist"));
    }

    // "该单据已被 wang 在 <this workstation> 于 <the last change> 修改, 请刷新后再改."
    QString StaleText(const TKindCase& k, int id, const QString& who) {
        const QString at =
            f.S->ScalarValue(QStringLiteral("select max(At) from billhist where Kind=%1 and "
                                            "BillId=%2")
                                 .arg(k.Kind)
                                 .arg(id))
                .toDateTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QStringLiteral("该单据已被 %1 在 %2 于 %3 修改, 请刷新后再改.")
            .arg(who, TBillEditors::ThisWorkstation(), at);
    }

private slots:
    void init() {
        QVERIFY(f.Setup());
        PrepareKinds(f);
    }
    void cleanup() { f.Reset(); }

    // Two workstations of the same maker load one bill; the second saves after the first.
    void aStaleCopyIsRefused_data() { ForEveryKind(); }
    void aStaleCopyIsRefused() {
        const TKindCase& k = KindOfCase();
        const int id = NewBillOf(f, k, f.Day(2012, 3, 1));
        QVERIFY(id > 0);
        auto first = k.Open(*f.S, f.Wang, id, {});
        auto second = k.Open(*f.S2, f.Wang, id, {});
        QVERIFY(first && second);

        first->SetNote(QStringLiteral("33"));
        QCOMPARE(first->Save(), QString());
        // and the first workstation goes on saving from its own, current copy
        first->SetNote(QStringLiteral("34"));
        QCOMPARE(first->Save(), QString());

        const QStringList before = Snapshot(k);
        second->SetNote(QStringLiteral("11"));
        const QString refusal = second->Save();
        QCOMPARE(refusal, StaleText(k, id, QStringLiteral("wang")));
        QVERIFY(IsStaleRefusal(refusal));
        QCOMPARE(Snapshot(k), before);

        // read again, the second workstation's change goes through
        auto reloaded = k.Open(*f.S2, f.Wang, id, {});
        reloaded->SetNote(QStringLiteral("11"));
        QCOMPARE(reloaded->Save(), QString());
        QCOMPARE(f.S->ScalarValue(
                        QStringLiteral("select [Note] from %1 where Id=%2").arg(k.Master).arg(id))
                     .toString(),
                 QStringLiteral("11"));
    }

    // A check and an uncheck from elsewhere make every older copy stale too; the checker's own
    // copy stays current through both.
    void checkAndUncheckRaiseTheRevision_data() { ForEveryKind(); }
    void checkAndUncheckRaiseTheRevision() {
        const TKindCase& k = KindOfCase();
        const int id = NewBillOf(f, k, f.Day(2012, 3, 1));
        auto stale = k.Open(*f.S2, f.Wang, id, {});
        auto checker = k.Open(*f.S, f.Li, id, {});
        QCOMPARE(checker->Check(), QString());
        QCOMPARE(checker->Check(), QString());

        const QStringList before = Snapshot(k);
        stale->SetNote(QStringLiteral("x"));
        QCOMPARE(stale->Save(), StaleText(k, id, QStringLiteral("li")));
        QCOMPARE(Snapshot(k), before);

        auto maker = k.Open(*f.S, f.Wang, id, {});
        maker->SetNote(QStringLiteral("y"));
        QCOMPARE(maker->Save(), QString());
    }

    // Someone removed a line meanwhile: the same clear refusal, not a failed line write.
    void aLineRemovedElsewhereGivesTheSameRefusal_data() { ForEveryKind(); }
    void aLineRemovedElsewhereGivesTheSameRefusal() {
        const TKindCase& k = KindOfCase();
        if (k.Detail.isEmpty()) {
            QSKIP("a bill without lines");
        }
        const int id = NewBillOf(f, k, f.Day(2012, 3, 1));
        auto first = k.Open(*f.S, f.Wang, id, {});
        auto second = k.Open(*f.S2, f.Wang, id, {});
        QVERIFY(first->DropLastLine());
        QCOMPARE(first->Save(), QString());

        const QStringList before = Snapshot(k);
        second->SetNote(QStringLiteral("z"));
        QCOMPARE(second->Save(), StaleText(k, id, QStringLiteral("wang")));
        QCOMPARE(Snapshot(k), before);
    }

    // A database made before the revision column gets it at the next start; its bills read
    // revision 0 and are guarded from then on.
    void anOlderDatabaseGetsTheRevision() {
        TDatabase& db = *f.S;
        const int id = NewBillOf(f, Kinds()[1], f.Day(2012, 3, 1));
        db.Execute(QStringLiteral("alter table sale drop column Revision"));
        TSchema::AddMissingTables(db);
        QVERIFY(db.ScalarValue(QStringLiteral("select Revision from sale where Id=%1").arg(id))
                    .isNull());
        auto first = Kinds()[1].Open(db, f.Wang, id, {});
        auto second = Kinds()[1].Open(*f.S2, f.Wang, id, {});
        QCOMPARE(first->Save(), QString());
        QVERIFY(IsStaleRefusal(second->Save()));
        // a second start finds the column and leaves it
        TSchema::AddMissingTables(db);
        QCOMPARE(
            db.ScalarValue(QStringLiteral("select Revision from sale where Id=%1").arg(id)).toInt(),
            1);
    }

    // Every change of a bill dated on or before the closing date is refused, also from a copy
    // loaded before the period was closed; the day after is open.
    void aClosedPeriodRefusesEveryChange_data() { ForEveryKind(); }
    void aClosedPeriodRefusesEveryChange() {
        const TKindCase& k = KindOfCase();
        const QDateTime lastClosed = f.Day(2012, 3, 31);
        const QDateTime firstOpen = f.Day(2012, 4, 1);
        const int closedId = NewBillOf(f, k, lastClosed);
        const int openId = NewBillOf(f, k, firstOpen);
        QVERIFY(closedId > 0 && openId > 0);
        auto loadedBefore = k.Open(*f.S2, f.Wang, closedId, {});
        auto checkedBefore = k.Open(*f.S2, f.Li, closedId, {});
        QCOMPARE(checkedBefore->Check(), QString());
        // loaded after the check, so that only the closing stands in its way
        auto uncheck = k.Open(*f.S2, f.Li, closedId, {});

        TPeriodClose::SetClosedTo(*f.S, lastClosed.date(), f.Li);
        QCOMPARE(TPeriodClose::ClosedTo(*f.S2), lastClosed.date());
        const QString refusal = QStringLiteral("2012-03-31 及以前的单据已结账, 不能修改.");

        const QStringList before = Snapshot(k);
        loadedBefore->SetNote(QStringLiteral("late"));
        QCOMPARE(loadedBefore->Save(), refusal);
        QCOMPARE(uncheck->Check(), refusal);
        QCOMPARE(k.Open(*f.S2, f.Wang, closedId, {})->Drop(), refusal);
        QCOMPARE(k.Open(*f.S2, f.Wang, 0, lastClosed)->Save(), refusal);
        // an open bill moved into the closed period
        auto moved = k.Open(*f.S2, f.Wang, openId, {});
        moved->SetDate(lastClosed);
        QCOMPARE(moved->Save(), refusal);
        QCOMPARE(Snapshot(k), before);

        // the first open day takes every change
        auto open = k.Open(*f.S2, f.Wang, openId, {});
        open->SetNote(QStringLiteral("open"));
        QCOMPARE(open->Save(), QString());
        QCOMPARE(k.Open(*f.S2, f.Li, openId, {})->Check(), QString());
        QCOMPARE(k.Open(*f.S2, f.Li, openId, {})->Check(), QString());
        QVERIFY(k.Open(*f.S2, f.Wang, 0, firstOpen)->Save().isEmpty());
        QCOMPARE(k.Open(*f.S2, f.Wang, openId, {})->Drop(), QString());

        // opened again, the closed bill changes once more
        TPeriodClose::SetClosedTo(*f.S, QDate(), f.Li);
        QVERIFY(!TPeriodClose::ClosedTo(*f.S2).isValid());
        auto reopened = k.Open(*f.S2, f.Li, closedId, {});
        QCOMPARE(reopened->Check(), QString());
    }

    // A receipt and an invoice dated after the closing date still settle deliveries from
    // before it; closing needs its right.
    void laterBillsSettleClosedDeliveries() {
        TPeriodClose::SetClosedTo(*f.S, QDate(2012, 1, 31), f.Li);
        QCOMPARE(TPeriodClose::ClosedTo(*f.S), QDate(2012, 1, 31));
        QVERIFY(NewBillOf(f, Kinds()[2], f.Day(2012, 2, 1)) > 0); // deliveries of 5 and 6 January
        QVERIFY(NewBillOf(f, Kinds()[5], f.Day(2012, 2, 1)) > 0);

        TOperator none;
        none.LoginId = QStringLiteral("zhao");
        QVERIFY_THROWS_EXCEPTION(EAbort,
                                 TPeriodClose::SetClosedTo(*f.S, QDate(2012, 12, 31), none));
        QCOMPARE(TPeriodClose::ClosedTo(*f.S), QDate(2012, 1, 31));
    }

    // Data clearing empties the documents of a closed period too, and the closing with them.
    void clearingDataWorksInAClosedPeriod() {
        NewBillOf(f, Kinds()[1], f.Day(2012, 3, 1));
        TPeriodClose::SetClosedTo(*f.S, QDate(2012, 3, 31), f.Li);
        TDataClearer(f.S.get()).ClearData(false);
        QCOMPARE(f.S->ScalarValue("select count(*) from sale").toInt(), 0);
        QVERIFY(!TPeriodClose::ClosedTo(*f.S).isValid());
        QVERIFY(NewBillOf(f, Kinds()[1], f.Day(2012, 3, 1)) > 0);
    }
};

QZ_REGISTER_TEST(BillGuardTest)
#include "BillGuardTest.moc"
