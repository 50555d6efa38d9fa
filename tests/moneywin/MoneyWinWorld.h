#pragma once
#include "../salewin/SaleWinWorld.h"
#include "finance/OutlayBill.h"
#include "finance/ReceiptBill.h"
#include "finance/ShldinBill.h"
#include "finance/ui/FinanceWindows.h"

// The bill windows' world plus what the money-side bills need: account 1 现金, other
// receivable item 1 运费, expense items 1 差旅费 and 2 办公费; the money windows registered.
class TMoneyWinWorld : public TSaleWinWorld {
public:
    TMoneyWinWorld() {
        if (!Ok()) {
            return;
        }
        Db().Execute(QStringLiteral("insert into fn_bank(Id,Name) values (1,'现金')"));
        Db().Execute(QStringLiteral("insert into shouldin_item(Id,Name) values (1,'运费')"));
        Db().Execute(
            QStringLiteral("insert into outlay_item(Id,Name) values (1,'差旅费'),(2,'办公费')"));
        RegisterFinanceWindows();
    }

    // A stored receipt of client 1 (收入, account 1, handler 1) on the day, with lines
    // settling (delivery, amount, discount).
    RReceipt SavedReceipt(const QDate& day, double prefund = 0,
                          const QList<std::tuple<const RSale*, double, double>>& lines = {}) {
        RReceipt r;
        r.BizDate = day.startOfDay();
        r.ClientId = 1;
        r.Sign = 1;
        r.BankId = 1;
        r.HandmanId = 1;
        r.Prefund = prefund;
        for (const auto& [sale, pay, dis] : lines) {
            RReceiptdl l = ReceiptLineForSale(sale->Id, sale->Code, sale->BizDate, QString(),
                                              sale->TotalFund, sale->TotalFund);
            l.dlPayFund = pay;
            l.dlDisFund = dis;
            r.Lines << l;
        }
        SumReceiptLines(r);
        QString message;
        if (!TReceiptBill().SaveBill(r, message)) {
            qWarning("%s", qPrintable(message));
        }
        return r;
    }

    // A stored other receivable of client 1 (增加, item 1, handler 1) on the day.
    RShldin SavedShldin(const QDate& day, double fund) {
        return SavedSingle<TShldinBill, RShldin>(day, fund, "other receivable");
    }

    // A stored outlay (item 1, account 1, client 1, handler 1) on the day.
    ROutlay SavedOutlay(const QDate& day, double fund) {
        return SavedSingle<TOutlayBill, ROutlay>(day, fund, "outlay",
                                                 [](ROutlay& o) { o.BankId = 1; });
    }

private:
    // A stored bill without lines of client 1 (增加, item 1, handler 1) on the day.
    template <class B, class R>
    static R SavedSingle(const QDate& day, double fund, const char* what,
                         void (*fill)(R&) = nullptr) {
        R r;
        B bill;
        bill.NewBill(r);
        r.BizDate = day.startOfDay();
        r.ClientId = 1;
        r.ItemId = 1;
        r.HandmanId = 1;
        r.Fund = fund;
        r.Sign = 1;
        if (fill) {
            fill(r);
        }
        bill.PrepareSave(r);
        if (!bill.SaveBill(r)) {
            qWarning("%s not saved", what);
        }
        return r;
    }
};

// A test class on a new world per test function.
class TMoneyWinTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TMoneyWinWorld> w;

private slots:
    void init() { QZ_REQUIRE_NEW(w); }
    void cleanup() { w.reset(); }
};
