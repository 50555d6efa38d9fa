#include "sales/BillGuard.h"
#include "FinanceFixture.h"
#include "TestRegistry.h"
#include "admin/ClearData.h"
#include "finance/SlInvBill.h"
#include "sales/BillEditors.h"
#include "sales/OrderBill.h"
#include "sales/QuotBill.h"
#include "sales/SaleBill.h"

#include <QTest>
#include <functional>
#include <memory>

// What every kind of bill refuses alike, in the change's own transaction and with nothing
// written: a save from a copy another workstation changed after it was loaded, and any change
// of a bill in a closed period. Each case runs for all seven kinds.
namespace {

// One workstation's copy of a bill of some kind, as its window holds it.
class IBillCopy {
public:
    virtual ~IBillCopy() = default;
    virtual int Id() const = 0;
    virtual void SetNote(const QString& note) = 0;
    virtual void SetDate(const QDateTime& date) = 0;
    // Removes the last line; false for a kind without lines.
    virtual bool DropLastLine() = 0;
    // Empty when done, otherwise the refusal.
    virtual QString Save() = 0;
    virtual QString Drop() = 0;
    virtual QString Check() = 0;
};

template <class TBill, class R> class TBillCopy : public IBillCopy {
public:
    TBillCopy(TDatabase& db, const TOperator& op, R r) : m_bill(&db, &op), m_r(std::move(r)) {}
    bool Load(int id) { return m_bill.LoadBill(id, m_r); }

    int Id() const override { return m_r.Id; }
    void SetNote(const QString& note) override { m_r.Note = note; }
    void SetDate(const QDateTime& date) override {
        if constexpr (requires { m_r.BizDate; }) {
            m_r.BizDate = date;
        } else {
            m_r.InvDate = date;
        }
    }
    bool DropLastLine() override {
        if constexpr (requires { m_r.Lines; }) {
            m_r.Lines.removeLast();
            return true;
        } else {
            return false;
        }
    }
    QString Save() override {
        return Refusal([this](QString& m) {
            if constexpr (requires { m_bill.SaveBill(m_r, m); }) {
                return m_bill.SaveBill(m_r, m);
            } else {
                return m_bill.SaveBill(m_r);
            }
        });
    }
    QString Drop() override {
        return Refusal([this](QString& m) {
            if constexpr (requires { m_bill.DropBill(m_r, m); }) {
                return m_bill.DropBill(m_r, m);
            } else {
                return m_bill.DropBill(m_r);
            }
        });
    }
    QString Check() override {
        return Refusal([this](QString&) { return m_bill.CheckBill(m_r); });
    }

private:
    static QString Refusal(const std::function<bool(QString&)>& run) {
        QString message;
        try {
            if (run(message)) {
                return QString();
            }
        } catch (const EBillRefused& e) {
            return e.Message();
        }
        return message.isEmpty() ? QStringLiteral("(failed without a text)") : message;
    }

    TBill m_bill;
    R m_r;
};

using TOpen = std::function<std::unique_ptr<IBillCopy>(TDatabase&, const TOperator&, int id,
                                                       const QDateTime& date)>;

// A copy of bill id, or a new bill dated date (id 0), complete and ready to save.
template <class TBill, class R> TOpen Opener(std::function<R(const QDateTime&)> make) {
    return [make](TDatabase& db, const TOperator& op, int id,
                  const QDateTime& date) -> std::unique_ptr<IBillCopy> {
        auto copy = std::make_unique<TBillCopy<TBill, R>>(db, op, make(date));
        if (id > 0 && !copy->Load(id)) {
            return nullptr;
        }
        return copy;
    };
}

template <class R, class L> R GoodsBill(const QDateTime& date) {
    R r;
    r.BizDate = date;
    r.ClientId = 1;
    r.HouseId = 1;
    r.SalemanId = 1;
    for (int ware : {1, 2}) {
        L l;
        l.WareId = ware;
        l.Qty = 10.0 * ware;
        l.Price = 2.0;
        l.Fund = 20.0 * ware;
        l.UnitRate = 1;
        if constexpr (requires { l.Discount; }) {
            l.Discount = 1.0;
        }
        r.Lines << l;
        r.TotalFund += *l.Fund;
    }
    return r;
}

struct TKindCase {
    int Kind;
    QString Master;
    QString Detail;
    TOpen Open;
};

const QList<TKindCase>& Kinds() {
    static const QList<TKindCase> kinds{
        {0, "orderfrm", "orderfrmdl", Opener<TOrderBill, ROrder>([](const QDateTime& d) {
             ROrder o = GoodsBill<ROrder, ROrderdl>(d);
             o.TypeId = 1;
             return o;
         })},
        {1, "sale", "saledl", Opener<TSaleBill, RSale>([](const QDateTime& d) {
             RSale s = GoodsBill<RSale, RSaledl>(d);
             s.TypeId = 1;
             return s;
         })},
        {2, "receipt", "receiptdl", Opener<TReceiptBill, RReceipt>([](const QDateTime& d) {
             return ReceiptOf(d, {ReceiptLine(1, 50), ReceiptLine(2, 20)});
         })},
        {3, "shouldin", "",
         Opener<TShldinBill, RShldin>([](const QDateTime& d) { return ShldinOf(d, 80); })},
        {5, "quotationfrm", "quotationfrmdl", Opener<TQuotBill, RQuot>(GoodsBill<RQuot, RQuotdl>)},
        {6, "slinvfrm", "slinvfrmdl", Opener<TSlInvBill, RSlInv>([](const QDateTime& d) {
             RSlInv inv;
             inv.ClientId = 1;
             inv.HandmanId = 1;
             inv.InvNo = QStringLiteral("NO1");
             inv.InvDate = d;
             inv.TotalFund = 300.0;
             for (int id : {11, 12}) {
                 RSlInvdl l;
                 l.SaledlId = id;
                 inv.Lines << l;
             }
             return inv;
         })},
        {7, "outlay", "",
         Opener<TOutlayBill, ROutlay>([](const QDateTime& d) { return OutlayOf(d, 150); })}};
    return kinds;
}

} // namespace

class BillGuardTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    const TKindCase& Case() {
        QFETCH(int, index);
        return Kinds()[index];
    }

    // Everything a refused change must leave as it was: the bill's tables and the history.
    QStringList Snapshot(const TKindCase& k) {
        QStringList rows = TFinanceFixture::Rows(*f.S, k.Master);
        if (!k.Detail.isEmpty()) {
            rows << TFinanceFixture::Rows(*f.S, k.Detail);
        }
        return rows << TFinanceFixture::Rows(*f.S, QStringLiteral("billhist"));
    }

    // A saved bill dated date, made by wang on workstation 1.
    int NewBill(const TKindCase& k, const QDateTime& date) {
        auto bill = k.Open(*f.S, f.Wang, 0, date);
        const QString refusal = bill->Save();
        if (!refusal.isEmpty()) {
            qWarning("%s", qPrintable(refusal));
            return 0;
        }
        return bill->Id();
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

    void ForEveryKind() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Kinds().size(); ++i) {
            QTest::newRow(qPrintable(Kinds()[i].Master)) << i;
        }
    }

private slots:
    void init() {
        QVERIFY(f.Setup());
        // every kind's making and checking rights
        const QList<int> all{16, 17, 23, 24, 25, 26, 54, 55, 58, 59, 63, 64, 69, 70};
        f.Wang.Rights = TOperator::BuildRights(all);
        f.Li.Rights = TOperator::BuildRights(QList<int>(all) << TPeriodClose::Right);
        f.S->Execute("insert into ware(Id,Code,Name) values (1,'W001','螺丝'),(2,'W002','螺母')");
        f.S->Execute("insert into saledl(dlId,MastId,WareId,Qty,Price,Fund,UnitRate) values "
                     "(11,1,1,10,20,200,1),(12,1,2,5,20,100,1)");
    }
    void cleanup() { f.Reset(); }

    // Two workstations of the same maker load one bill; the second saves after the first.
    void aStaleCopyIsRefused_data() { ForEveryKind(); }
    void aStaleCopyIsRefused() {
        const TKindCase& k = Case();
        const int id = NewBill(k, f.Day(2012, 3, 1));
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
        const TKindCase& k = Case();
        const int id = NewBill(k, f.Day(2012, 3, 1));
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
        const TKindCase& k = Case();
        if (k.Detail.isEmpty()) {
            QSKIP("a bill without lines");
        }
        const int id = NewBill(k, f.Day(2012, 3, 1));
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
        const int id = NewBill(Kinds()[1], f.Day(2012, 3, 1));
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
        const TKindCase& k = Case();
        const QDateTime lastClosed = f.Day(2012, 3, 31);
        const QDateTime firstOpen = f.Day(2012, 4, 1);
        const int closedId = NewBill(k, lastClosed);
        const int openId = NewBill(k, firstOpen);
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
        QVERIFY(NewBill(Kinds()[2], f.Day(2012, 2, 1)) > 0); // deliveries of 5 and 6 January
        QVERIFY(NewBill(Kinds()[5], f.Day(2012, 2, 1)) > 0);

        TOperator none;
        none.LoginId = QStringLiteral("zhao");
        QVERIFY_THROWS_EXCEPTION(EAbort,
                                 TPeriodClose::SetClosedTo(*f.S, QDate(2012, 12, 31), none));
        QCOMPARE(TPeriodClose::ClosedTo(*f.S), QDate(2012, 1, 31));
    }

    // Data clearing empties the documents of a closed period too, and the closing with them.
    void clearingDataWorksInAClosedPeriod() {
        NewBill(Kinds()[1], f.Day(2012, 3, 1));
        TPeriodClose::SetClosedTo(*f.S, QDate(2012, 3, 31), f.Li);
        TDataClearer(f.S.get()).ClearData(false);
        QCOMPARE(f.S->ScalarValue("select count(*) from sale").toInt(), 0);
        QVERIFY(!TPeriodClose::ClosedTo(*f.S).isValid());
        QVERIFY(NewBill(Kinds()[1], f.Day(2012, 3, 1)) > 0);
    }
};

QZ_REGISTER_TEST(BillGuardTest)
#include "BillGuardTest.moc"
