#pragma once
#include "TestBills.h"
#include "FinanceFixture.h"
#include "finance/SlInvBill.h"
#include "sales/BillGuard.h"
#include "sales/OrderBill.h"
#include "sales/QuotBill.h"
#include "sales/SaleBill.h"

#include <QTest>
#include <functional>
#include <memory>

// Every kind of bill behind one interface, for the cases that hold for all seven kinds. The
// fixture's database needs goods 1 and 2 and delivery lines 11 and 12 (of delivery 1).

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
    SetHead(r, 1, date);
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

inline const QList<TKindCase>& Kinds() {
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

// Goods 1 and 2, delivery lines 11 and 12, every kind's making and checking rights for wang and
// li, and the closing right for li.
inline void PrepareKinds(TFinanceFixture& f) {
    const QList<int> all{16, 17, 23, 24, 25, 26, 54, 55, 58, 59, 63, 64, 69, 70};
    f.Wang.Rights = TOperator::BuildRights(all);
    f.Li.Rights = TOperator::BuildRights(QList<int>(all) << TPeriodClose::Right);
    f.S->Execute("insert into ware(Id,Code,Name) values (1,'W001','螺丝'),(2,'W002','螺母')");
    f.S->Execute("insert into saledl(dlId,MastId,WareId,Qty,Price,Fund,UnitRate) values "
                 "(11,1,1,10,20,200,1),(12,1,2,5,20,100,1)");
}

// The _data of a case run for every kind: its index into Kinds().
inline void ForEveryKind() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < Kinds().size(); ++i) {
        QTest::newRow(qPrintable(Kinds()[i].Master)) << i;
    }
}

// The kind of the running case.
inline const TKindCase& KindOfCase() {
    QFETCH(int, index);
    return Kinds()[index];
}

// A saved bill of kind k dated date, made by wang on workstation 1; 0 (after a warning with the
// refusal) when it could not be saved.
inline int NewBillOf(TFinanceFixture& f, const TKindCase& k, const QDateTime& date) {
    auto bill = k.Open(*f.S, f.Wang, 0, date);
    const QString refusal = bill->Save();
    if (!refusal.isEmpty()) {
        qWarning("%s", qPrintable(refusal));
        return 0;
    }
    return bill->Id();
}
