#include "sales/BillChanges.h"
#include "SalesFixture.h"
#include "TestRegistry.h"
#include "sales/BillHistory.h"

#include <QElapsedTimer>
#include <QTest>

// Bills changed on one workstation reach the others: by the server's notification on the
// server engine, by the next look (a window activated, the idle check) on the file engine.
namespace {

// The changes one watcher reported, in order, as "kind bill action login".
class TSeen {
public:
    explicit TSeen(TBillChanges& watcher) : m_watcher(watcher) {
        QObject::connect(&watcher, &TBillChanges::Changed, [this](const TBillChange& c) {
            All << QStringLiteral("%1 %2 %3 %4").arg(c.Kind).arg(c.BillId).arg(c.Action, c.LoginId);
        });
    }
    // Waits up to a second for the count of changes (the file engine looks once, as a window
    // activated would); answers the milliseconds it took, -1 when they did not come.
    qint64 WaitFor(int count) {
        QElapsedTimer t;
        t.start();
        if (TestEngine() == TEngine::Sqlite) {
            m_watcher.Poll();
        }
        while (All.size() < count && t.elapsed() < 1000) {
            QTest::qWait(5);
        }
        return All.size() >= count ? t.elapsed() : -1;
    }
    // Gives anything late its chance (a quarter second), for checks that nothing came.
    void Settle() {
        if (TestEngine() == TEngine::Sqlite) {
            m_watcher.Poll();
        }
        QTest::qWait(250);
    }
    QStringList All;

private:
    TBillChanges& m_watcher;
};

RSale NewSale() {
    RSale s = SaleOf(1, TSalesFixture::Day(2012, 1, 9), {SaleLine(1, 2, 2.5), SaleLine(2, 1, 3)});
    s.TotalFund = 8;
    return s;
}

} // namespace

class BillChangesTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    // Each save, check, uncheck and delete of workstation 1 reaches workstation 2 within a
    // second, with kind, bill, action and operator; workstation 1 hears nothing of its own
    // changes, and hears workstation 2's.
    void everyChangeReachesTheOtherWorkstation() {
        TBillChanges one(f.S.get());
        TBillChanges two(f.S2.get());
        TSeen seenByOne(one);
        TSeen seenByTwo(two);
        const TSaleBill wang(f.S.get(), &f.Wang);
        const TSaleBill li(f.S.get(), &f.Li);
        RSale b = NewSale();
        QString message;
        QStringList expected;
        const auto step = [&](const std::function<bool()>& change, const QString& action,
                              const QString& login) {
            QVERIFY2(change(), qPrintable(message));
            expected << QStringLiteral("1 %1 %2 %3").arg(b.Id).arg(action, login);
            const qint64 ms = seenByTwo.WaitFor(int(expected.size()));
            QVERIFY2(ms >= 0, qPrintable(action + " did not arrive: " + seenByTwo.All.join('|')));
            QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
            QCOMPARE(seenByTwo.All, expected);
        };
        step([&] { return wang.SaveBill(b, message); }, HistoryAction::New, "wang");
        b.Note = QStringLiteral("加急");
        step([&] { return wang.SaveBill(b, message); }, HistoryAction::Save, "wang");
        step([&] { return li.CheckBill(b); }, HistoryAction::Check, "li");
        step([&] { return li.CheckBill(b); }, HistoryAction::Uncheck, "li");
        step([&] { return wang.DropBill(b, message); }, HistoryAction::Delete, "wang");

        seenByOne.Settle();
        QCOMPARE(seenByOne.All, QStringList());
        RSale other = NewSale();
        QVERIFY(TSaleBill(f.S2.get(), &f.Zhao).SaveBill(other, message));
        QVERIFY(seenByOne.WaitFor(1) >= 0);
        QCOMPARE(seenByOne.All, QStringList{QStringLiteral("1 %1 new zhao").arg(other.Id)});
        seenByTwo.Settle();
        QCOMPARE(seenByTwo.All, expected);
    }

    // A change rolled back sends nothing: the committed change after it is the only one that
    // arrives (notifications come in the order of the commits).
    void rolledBackChangeSendsNothing() {
        TBillChanges two(f.S2.get());
        TSeen seen(two);
        RSale b = NewSale();
        QString message;
        QVERIFY(TSaleBill(f.S.get(), &f.Wang).SaveBill(b, message));
        QVERIFY(seen.WaitFor(1) >= 0);
        seen.All.clear();
        const THistoryKind& kind = *THistoryWriter::KindOf(1);
        {
            TTransaction tr(*f.S);
            THistoryWriter::Write(*f.S, kind, b.Id, HistoryAction::Save, "wang");
        }
        {
            TTransaction tr(*f.S);
            THistoryWriter::Write(*f.S, kind, b.Id, HistoryAction::Check, "li");
            tr.Commit();
        }
        QVERIFY(seen.WaitFor(1) >= 0);
        seen.Settle();
        QCOMPARE(seen.All, QStringList{QStringLiteral("1 %1 check li").arg(b.Id)});
    }

    // Watching writes nothing: looking again and again leaves the other session's view of the
    // file unchanged (data_version moves with every commit of another connection).
    void watchingWritesNothing() {
        if (TestEngine() != TEngine::Sqlite) {
            QSKIP("the file engine's check; the server engine only listens");
        }
        TBillChanges two(f.S2.get());
        const QVariant before = f.S->ScalarValue("PRAGMA data_version");
        for (int i = 0; i < 5; ++i) {
            two.Poll();
        }
        QCOMPARE(f.S->ScalarValue("PRAGMA data_version"), before);
    }
};

QZ_REGISTER_TEST(BillChangesTest)
#include "BillChangesTest.moc"
