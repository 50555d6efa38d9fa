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
        RShldin s;
        TShldinBill bill;
        bill.NewBill(s);
        s.BizDate = day.startOfDay();
        s.ClientId = 1;
        s.ItemId = 1;
        s.HandmanId = 1;
        s.Fund = fund;
        s.Sign = 1;
        bill.PrepareSave(s);
        if (!bill.SaveBill(s)) {
            qWarning("other receivable not saved");
        }
        return s;
    }

    // A stored outlay (item 1, account 1, client 1, handler 1) on the day.
    ROutlay SavedOutlay(const QDate& day, double fund) {
        ROutlay o;
        TOutlayBill bill;
        bill.NewBill(o);
        o.BizDate = day.startOfDay();
        o.ItemId = 1;
        o.BankId = 1;
        o.ClientId = 1;
        o.HandmanId = 1;
        o.Fund = fund;
        o.Sign = 1;
        bill.PrepareSave(o);
        if (!bill.SaveBill(o)) {
            qWarning("outlay not saved");
        }
        return o;
    }
};

// A test class on a new world per test function.
class TMoneyWinTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TMoneyWinWorld> w;

private slots:
    void init() {
        w = std::make_unique<TMoneyWinWorld>();
        QZ_REQUIRE_WORLD(*w);
    }
    void cleanup() { w.reset(); }
};
