/*
 * Runs eight workstations at once, each with its own connection and operator, saving 200
 * three-line deliveries apiece through TSaleBill. Afterwards it checks on the shared database that
 * keys, numbers and lines never collided. RunWorkstations reports whether every worker ended
 * within its limit, and TWorkerLog collects the error text returned by each step.
 */
#include "ConcurrentWork.h"
#include "SalesFixture.h"
#include "TestRegistry.h"
#include "core/Errors.h"

#include <QTest>

// Many workstations saving deliveries at the same moment: every bill gets its own key and
// number, and its lines stay its own.
class ConcurrencyTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void eightWorkstationsSaveAtOnce() {
        constexpr int kWorkers = 8;
        constexpr int kBills = 200;
        TWorkerLog log;
        const bool ended = RunWorkstations(
            f.Db->ConnectionString(), kWorkers, 600000, log,
            [&](TDatabase& db, TOperator& op, int worker) {
                // Each worker gets its own database connection, its own operator and its index
                // from RunWorkstations.
                TSaleBill bill(&db, &op);
                for (int i = 0; i < kBills; ++i) {
                    // the lines say whose bill they belong to: quantity = worker, price = bill
                    RSale s = SaleOf(
                        1 + worker % 2, f.Day(2012, 1, 1),
                        {SaleLine(1, worker, i), SaleLine(2, worker, i), SaleLine(3, worker, i)});
                    // OldCode carries the bill's index, so the line check below can tell which
                    // price the bill's lines were given.
                    s.OldCode = QString::number(i);
                    log.Step([&] {
                        QString message;
                        // An empty string marks success; on failure the save's message is logged.
                        return bill.SaveBill(s, message) ? QString() : message;
                    });
                }
            });
        QVERIFY(ended);
        // Only the first five errors go into the failure text.
        QVERIFY2(log.Errors().isEmpty(), qPrintable(log.Errors().mid(0, 5).join('\n')));

        TDatabase& db = *f.S;
        const int total = kWorkers * kBills;
        QCOMPARE(db.ScalarValue("select count(*) from sale").toInt(), total);
        QCOMPARE(db.ScalarValue("select count(distinct Id) from sale").toInt(), total);
        QCOMPARE(db.ScalarValue("select count(distinct Code) from sale").toInt(), total);
        // A largest key equal to the count, with every key distinct, means the keys run from 1 to
        // 1600 without a gap.
        QCOMPARE(db.ScalarValue("select max(Id) from sale").toInt(), total);
        QCOMPARE(db.ScalarValue("select count(distinct dlId) from saledl").toInt(), 3 * total);
        // serials 0001..1600 without a gap
        const QString prefix = "CG" + db.ServerNow().toString("yyMM");
        // Every bill is numbered in the server's current month, so 1600 distinct codes whose
        // largest serial is 1600, padded to four digits, leave no gap.
        QCOMPARE(db.ScalarValue("select max(Code) from sale").toString(),
                 prefix + QString::number(total).rightJustified(4, '0'));
        // every bill has its three lines, and they are the ones its maker saved
        QCOMPARE(db.ScalarValue("select count(*) from (select d.MastId from saledl d "
                                "inner join sale m on m.Id=d.MastId "
                                "where d.Qty=cast(substr(m.Billman,3) as integer) "
                                "and d.Price=cast(m.OldCode as integer) "
                                "group by d.MastId having count(*)=3) x")
                     .toInt(),
                 total);
        // Workers are numbered 1 to 8, and each must own exactly 200 bills.
        for (int w = 1; w <= kWorkers; ++w) {
            QCOMPARE(db.ScalarValue("select count(*) from sale where Billman=:B",
                                    {DBParam("B", QString("op%1").arg(w))})
                         .toInt(),
                     kBills);
        }
    }
};

QZ_REGISTER_TEST(ConcurrencyTest)
#include "ConcurrencyTest.moc"
