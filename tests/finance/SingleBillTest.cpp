/*
 * Runs one set of bill-rule cases on both other-receivable bills (TShldinBill, RShldin) and outlay
 * bills (TOutlayBill, ROutlay). Each slot's _data function adds a kind column with one row per
 * kind, and QZ_BY_KIND calls the template instantiation for that row. The Info and Sample
 * overloads are picked by a null pointer of the record type and give the table, number prefix,
 * check right and a sample record. Saved prepares and stores the sample as the window would, and
 * the cases then compare loads, Dump output and table counts across the two workstation
 * connections.
 */
#include "ConcurrentWork.h"
#include "DataRows.h"
#include "FinanceFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Errors.h"

#include <QTest>
#include <type_traits>

// Other receivables and outlays are bills without lines that share their saving, dropping,
// checking, browsing and window rules; every case runs on both kinds through these overloads.
namespace {

// Table name for count queries, number prefix for code checks and the right needed to check, for
// each kind.
struct TKindInfo {
    QString Table;
    QString Prefix;
    int CheckRight;
};

// Overloads chosen by the pointer's type; callers pass a null pointer, which is never read.
TKindInfo Info(const RShldin*) {
    return {"shouldin", "YS", 25};
}
TKindInfo Info(const ROutlay*) {
    return {"outlay", "FY", 64};
}

RShldin Sample(const RShldin*) {
    return ShldinOf(TFinanceFixture::Day(2012, 1, 9), 120.5, -1);
}
ROutlay Sample(const ROutlay*) {
    return OutlayOf(TFinanceFixture::Day(2012, 1, 9), 88.8, 1);
}

// The sample with the values the window puts in, saved by wang on workstation 1.
template <class B, class R> R Saved(TFinanceFixture& f) {
    B bill(f.S.get(), &f.Wang);
    R r = Sample(static_cast<const R*>(nullptr));
    // PrepareSave runs first, as the window does before saving.
    bill.PrepareSave(r);
    // A failed save only warns; the cases then see Id 0 in their own assertions.
    if (!bill.SaveBill(r)) {
        qWarning("sample bill not saved");
    }
    return r;
}

} // namespace

class SingleBillTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // Adds the kind column and one row per kind; the row names appear in the test output.
    void kindColumn() {
        QTest::addColumn<QString>("kind");
        AddRow("other receivable", "shldin");
        AddRow("outlay", "outlay");
    }

// Any kind other than "shldin" runs the outlay instantiation.
#define QZ_BY_KIND(call)                                                                           \
    do {                                                                                           \
        QFETCH(QString, kind);                                                                     \
        if (kind == "shldin")                                                                      \
            call<TShldinBill, RShldin>();                                                          \
        else                                                                                       \
            call<TOutlayBill, ROutlay>();                                                          \
    } while (0)

    template <class B, class R> void SaveAndChange() {
        const TKindInfo k = Info(static_cast<const R*>(nullptr));
        R r = Saved<B, R>(f);
        QCOMPARE(r.Id, 1);
        // Number: prefix, server year and month, then sequence 0001 for the first bill.
        QCOMPARE(r.Code, k.Prefix + f.S->ServerNow().toString("yyMM") + "0001");
        QCOMPARE(r.Billman, QStringLiteral("wang"));
        QVERIFY(!r.CheckTime.isValid());

        R loaded;
        QVERIFY(B(f.S2.get(), &f.Zhao).LoadBill(r.Id, loaded));
        // Expected is the saved record with the joined names from the load, so the Dump comparison
        // covers every other field.
        R expected = r;
        expected.ClientName = loaded.ClientName;
        expected.ItemName = loaded.ItemName;
        expected.HandmanName = loaded.HandmanName;
        // Resolved at compile time because the two record types have different name fields.
        if constexpr (std::is_same_v<R, RShldin>) {
            expected.DeptName = loaded.DeptName;
            QCOMPARE(loaded.ItemName, QStringLiteral("运费"));
            QCOMPARE(loaded.DeptName, QStringLiteral("销售一部"));
        } else {
            expected.BankName = loaded.BankName;
            expected.HouseName = loaded.HouseName;
            expected.SalemanName = loaded.SalemanName;
            QCOMPARE(loaded.ItemName, QStringLiteral("差旅费"));
            QCOMPARE(loaded.BankName, QStringLiteral("现金"));
            QCOMPARE(loaded.HouseName, QStringLiteral("销售一部"));
            QCOMPARE(loaded.SalemanName, QStringLiteral("李四"));
        }
        QCOMPARE(loaded.ClientName, QStringLiteral("宁波东海电子"));
        QCOMPARE(loaded.HandmanName, QStringLiteral("张三"));
        QCOMPARE(Dump(loaded), Dump(expected));

        // zhao changes it on workstation 2: maker and making time stay as loaded
        B other(f.S2.get(), &f.Zhao);
        loaded.Fund = 77;
        loaded.Note = QStringLiteral("改");
        loaded.ClientId = 2;
        other.PrepareSave(loaded);
        QVERIFY(other.SaveBill(loaded));
        R again;
        QVERIFY(B(f.S.get(), &f.Wang).LoadBill(r.Id, again));
        // zhao's update keeps the maker, making time and number from the first save.
        QCOMPARE(again.Billman, QStringLiteral("wang"));
        QCOMPARE(again.BillTime, r.BillTime);
        QCOMPARE(again.Code, r.Code);
        QCOMPARE(again.Fund, 77.0);
        // The joined client name follows the new ClientId 2.
        QCOMPARE(again.ClientName, QStringLiteral("杭州西湖五金"));
        // The second save updated the row instead of inserting another.
        QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Table).toInt(), 1);
    }

    template <class B, class R> void FailedSave() {
        const TKindInfo k = Info(static_cast<const R*>(nullptr));
        R r = Saved<B, R>(f);
        // The second workstation removes every row, so saving the existing bill finds nothing to
        // update and returns false.
        f.S2->Execute("delete from " + k.Table);
        B bill(f.S.get(), &f.Wang);
        r.Fund = 1;
        const QString before = Dump(r);
        // False without an exception; the record is untouched and no row is reinserted.
        QVERIFY(!bill.SaveBill(r));
        QCOMPARE(Dump(r), before);
        QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Table).toInt(), 0);

        // a statement error leaves the new bill unsaved and without key or number
        f.S->Execute("drop table " + k.Table);
        R fresh = Sample(static_cast<const R*>(nullptr));
        bill.PrepareSave(fresh);
        const QString freshBefore = Dump(fresh);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, bill.SaveBill(fresh));
        QCOMPARE(Dump(fresh), freshBefore);
        QVERIFY(!f.S->InTransaction());
    }

    template <class B, class R> void Drop() {
        const TKindInfo k = Info(static_cast<const R*>(nullptr));
        const R a = Saved<B, R>(f);
        const R b = Saved<B, R>(f);
        // Any operator on any connection may drop here; refusal rules are left to DeleteRefusal.
        B bill(f.S2.get(), &f.Zhao); // no guards: the window decides who may delete
        QVERIFY(bill.DropBill(a));
        // A second drop of the same bill finds no row and returns false.
        QVERIFY(!bill.DropBill(a));
        QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Table).toInt(), 1);
        R left;
        QVERIFY(bill.LoadBill(b.Id, left));
    }

    template <class B, class R> void CheckAndUncheck() {
        const TKindInfo k = Info(static_cast<const R*>(nullptr));
        R r = Saved<B, R>(f);
        // The shared check/uncheck scenario with the kind's table and right (25 or 64).
        CheckOnlyByTheChecker<B, R>(f, r, k.Table, k.CheckRight);
    }

    template <class B, class R> void Navigation() {
        B bill(f.S.get(), &f.Wang);
        // Each call of the lambda saves one more sample for the neighbour walk.
        CheckNeighbours<B, R>(bill, [this] { return Saved<B, R>(f); });
    }

    template <class B, class R> void NewAndCopy() {
        const TKindInfo k = Info(static_cast<const R*>(nullptr));
        const QDateTime before = f.S->ServerNow();
        R fresh;
        // Stale values put into the record must be cleared by NewBill.
        fresh.Id = 5;
        fresh.Note = QStringLiteral("旧");
        B(f.S.get(), &f.Zhao).NewBill(fresh);
        const QDateTime after = f.S->ServerNow();
        QCOMPARE(fresh.Id, 0);
        QVERIFY(fresh.Note.isEmpty());
        // BizDate is the start of the server's current day, and BillTime falls between the server
        // times read before and after.
        QCOMPARE(fresh.BizDate, before.date().startOfDay());
        QCOMPARE(fresh.Billman, QStringLiteral("zhao"));
        QVERIFY(fresh.BillTime >= before && fresh.BillTime <= after);
        QVERIFY(!fresh.CheckTime.isValid());
        QVERIFY(!fresh.ItemId && !fresh.ClientId && !fresh.HandmanId);
        // the other-receivable window starts on 增加, the outlay window with no direction
        QCOMPARE(fresh.Sign, (std::is_same_v<R, RShldin> ? 1 : 0));

        // a copy of wang's checked bill is zhao's new, unchecked bill with the same contents
        R shown = Saved<B, R>(f);
        // li checks the bill so the copy can be shown to drop the check fields.
        QVERIFY(B(f.S.get(), &f.Li).CheckBill(shown));
        const QString shownBefore = Dump(shown);
        R copy;
        // CopyBill fills copy and leaves the source as it was.
        B(f.S.get(), &f.Zhao).CopyBill(shown, copy);
        QCOMPARE(Dump(shown), shownBefore);
        QCOMPARE(copy.Id, 0);
        QVERIFY(copy.Code.isEmpty());
        QCOMPARE(copy.Billman, QStringLiteral("zhao"));
        QVERIFY(copy.Checkman.isEmpty());
        QVERIFY(!copy.CheckTime.isValid());
        QCOMPARE(copy.BizDate, f.S->ServerNow().date().startOfDay());
        QVERIFY(copy.BillTime >= before);
        QCOMPARE(copy.Fund, shown.Fund);
        QCOMPARE(copy.Sign, shown.Sign);
        QCOMPARE(copy.ItemId, shown.ItemId);
        QCOMPARE(copy.ClientId, shown.ClientId);
        QCOMPARE(copy.HandmanId, shown.HandmanId);

        QVERIFY(B(f.S.get(), &f.Zhao).SaveBill(copy));
        QVERIFY(copy.Id > shown.Id);
        // The copy is the second bill of the month, so its sequence is 0002.
        QCOMPARE(copy.Code, k.Prefix + f.S->ServerNow().toString("yyMM") + "0002");
        R stored;
        QVERIFY(B(f.S.get(), &f.Zhao).LoadBill(copy.Id, stored));
        QCOMPARE(stored.Billman, QStringLiteral("zhao"));
        QVERIFY(!stored.CheckTime.isValid());
        QVERIFY(B(f.S.get(), &f.Zhao).LoadBill(shown.Id, stored));
        // The source bill still carries li's check.
        QCOMPARE(stored.Checkman, QStringLiteral("li"));
    }

    template <class B, class R> void DeleteRules() {
        const R r = Saved<B, R>(f);
        // The maker gets an empty refusal, meaning the delete is offered.
        QVERIFY(B(f.S.get(), &f.Wang).DeleteRefusal(r).isEmpty());
        QCOMPARE(B(f.S.get(), &f.Zhao).DeleteRefusal(r),
                 QStringLiteral("对不起, 您不是该单据的编制人,不允许删除."));
        // The confirmation question embeds the bill's number.
        QCOMPARE(B::DeleteQuestion(r),
                 QStringLiteral("\r\n您确定要删除该单据%1吗?\t\t").arg(r.Code));
    }

    // Four workstations saving new bills at the same moment: every bill gets its own key and
    // number.
    template <class B, class R> void Concurrent() {
        const TKindInfo k = Info(static_cast<const R*>(nullptr));
        constexpr int kWorkers = 4;
        constexpr int kBills = 40;
        TWorkerLog log;
        // Four workers, each handed its own TDatabase and operator built from the connection
        // string, save at the same time; ended reports whether they all finished within the given
        // limit.
        const bool ended = RunWorkstations(f.Db->ConnectionString(), kWorkers, 300000, log,
                                           [&](TDatabase& db, TOperator& op, int worker) {
                                               B bill(&db, &op);
                                               for (int i = 0; i < kBills; ++i) {
                                                   R r = Sample(static_cast<const R*>(nullptr));
                                                   // Fund is unique per save, for example worker 2 bill
                                                   // 5 gives 2005, so the count of distinct Fund values
                                                   // shows that every save stored its own row.
                                                   r.Fund = worker * 1000 + i;
                                                   r.Billman = op.LoginId;
                                                   // A non-empty string from the step is recorded as
                                                   // that worker's error.
                                                   log.Step([&] {
                                                       return bill.SaveBill(r)
                                                                  ? QString()
                                                                  : QStringLiteral("not saved");
                                                   });
                                               }
                                           });
        QVERIFY(ended);
        // The failure text shows at most the first three errors.
        QVERIFY2(log.Errors().isEmpty(), qPrintable(log.Errors().mid(0, 3).join('\n')));
        const int total = kWorkers * kBills;
        TDatabase& db = *f.S;
        // 4 workers times 40 bills means 160 distinct keys, numbers and amounts.
        QCOMPARE(db.ScalarValue("select count(distinct Id) from " + k.Table).toInt(), total);
        QCOMPARE(db.ScalarValue("select count(distinct Code) from " + k.Table).toInt(), total);
        QCOMPARE(db.ScalarValue("select count(distinct Fund) from " + k.Table).toInt(), total);
    }

private slots:
    void init() {
        QVERIFY2(f.Setup(), qPrintable(f.Db->Error()));
    }
    void cleanup() {
        f.Reset();
    }

    void savingInsertsThenUpdatesKeepingMakerAndTime_data() {
        kindColumn();
    }
    void savingInsertsThenUpdatesKeepingMakerAndTime() {
        QZ_BY_KIND(SaveAndChange);
    }

    void aFailedSaveChangesNothing_data() {
        kindColumn();
    }
    void aFailedSaveChangesNothing() {
        QZ_BY_KIND(FailedSave);
    }

    void dropDeletesTheBillOnce_data() {
        kindColumn();
    }
    void dropDeletesTheBillOnce() {
        QZ_BY_KIND(Drop);
    }

    void checkNeedsTheRightAndOnlyTheCheckerUnchecks_data() {
        kindColumn();
    }
    void checkNeedsTheRightAndOnlyTheCheckerUnchecks() {
        QZ_BY_KIND(CheckAndUncheck);
    }

    void neighboursAreZeroAtTheEnds_data() {
        kindColumn();
    }
    void neighboursAreZeroAtTheEnds() {
        QZ_BY_KIND(Navigation);
    }

    void newAndCopiedBills_data() {
        kindColumn();
    }
    void newAndCopiedBills() {
        QZ_BY_KIND(NewAndCopy);
    }

    void onlyTheMakerIsOfferedTheDelete_data() {
        kindColumn();
    }
    void onlyTheMakerIsOfferedTheDelete() {
        QZ_BY_KIND(DeleteRules);
    }

    void workstationsSavingAtOnceGetTheirOwnKeys_data() {
        kindColumn();
    }
    void workstationsSavingAtOnceGetTheirOwnKeys() {
        QZ_BY_KIND(Concurrent);
    }
};

QZ_REGISTER_TEST(SingleBillTest)
#include "SingleBillTest.moc"
