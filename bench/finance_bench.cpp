// Receivable balances and client statements on a demo database (qzsale-cli demo --bills
// 100000): each figure beside the best single hand-written statement returning the same
// numbers on the same engine.
#include "BenchDb.h"
#include "BenchUtil.h"
#include "finance/ShldinBook.h"
#include "finance/ShldinFundSet.h"
#include "sales/BillStore.h"

#include <QCoreApplication>

namespace {

// Per client: advances, receivables raised and money received before, in and up to the end
// of the period, invoiced (by invoice date) and not invoiced (by delivery date), the balance.
QString FundSetReference(TDatabase& db, const QDate& begin, const QDate& end) {
    // For one value, `three` builds three sums: before `begin` (suffix A), from `begin` on (B) and
    // in all (Z). For example, three("D","P","P") gives "sum(case when D<b then P end) as PA,
    // sum(case when D>=b then P end) as PB, sum(P) as PZ". Every source is already cut at `end`,
    // so the B sum ends there.
    const QString b = db.DateLiteral(begin);
    const QString e = db.DateLiteral(end);
    auto three = [&](const QString& date, const QString& value, const QString& name) {
        return QStringLiteral("sum(case when %1<%2 then %3 end) as %4A, "
                              "sum(case when %1>=%2 then %3 end) as %4B, sum(%3) as %4Z")
            .arg(date, b, value, name);
    };
    // mv gathers three kinds of movement per client. Deliveries and shouldin rows add receivables
    // (R), signed by the sale type or the row. Receipts add advances (P) and money received (G).
    // fm sums these per client. inv sums delivery lines by invoice date, while uinv sums the lines
    // that no invoice line points at, by delivery date. Left joins from client keep clients that
    // have no movement. Their sums stay null, and coalesce turns them to 0 in Balance. The first
    // argument is `end`, used as %1 throughout.
    return QStringLiteral(
               "with mv as ("
               "select s.ClientId as C, s.BizDate as D, t.Sign*s.TotalFund as R, 0 as P, 0 as G "
               "from sale s left join saletype t on t.Id=s.TypeId where s.BizDate<=%1 "
               "union all select ClientId, BizDate, Sign*Fund, 0, 0 from shouldin where "
               "BizDate<=%1 "
               "union all select ClientId, BizDate, 0, Sign*Prefund, "
               "Sign*(PayFund+OtherFund+DisFund) from receipt where BizDate<=%1), "
               "fm as (select C, %2, %3, %4 from mv group by C), "
               "inv as (select m.ClientId as C, %5 from saledl d inner join sale m on "
               "d.MastId=m.Id left join saletype t on m.TypeId=t.Id inner join slinvfrmdl i on "
               "d.dlId=i.SaledlId left join slinvfrm im on i.MastId=im.Id where im.InvDate<=%1 "
               "group by m.ClientId), "
               "uinv as (select m.ClientId as C, %6 from saledl d inner join sale m on "
               "d.MastId=m.Id left join saletype t on m.TypeId=t.Id left join slinvfrmdl i on "
               "d.dlId=i.SaledlId where i.dlId is null and m.BizDate<=%1 group by m.ClientId) "
               "select c.Id, c.Name, c.Linkman, c.Tel, c.Fax, c.Addr, c.Bank, c.BankId, "
               "fm.PA, fm.PB, fm.PZ, fm.RA, fm.RB, fm.RZ, fm.GA, fm.GB, fm.GZ, inv.IA, inv.IB, "
               "inv.IZ, uinv.UA, uinv.UB, uinv.UZ, "
               "coalesce(fm.RZ,0)-coalesce(fm.PZ,0)-coalesce(fm.GZ,0) as Balance "
               "from client c left join fm on fm.C=c.Id left join inv on inv.C=c.Id "
               "left join uinv on uinv.C=c.Id")
        .arg(e, three("D", "P", "P"), three("D", "R", "R"), three("D", "G", "G"),
             three("im.InvDate", "t.Sign*d.Fund", "I"), three("m.BizDate", "t.Sign*d.Fund", "U"));
}

// The statement as one statement: the opening balance and a window sum over the period.
QString BookReference(TDatabase& db, int client, const QDate& begin, const QDate& end,
                      bool detail) {
    // `crit` limits every part of the union to the client and the period through the alias m. Each
    // part therefore names its main table m.
    const QString c = QString::number(client);
    const QString b = db.DateLiteral(begin);
    const QString e = db.DateLiteral(end);
    const QString before = db.DateLiteral(begin.addDays(-1));
    const QString crit =
        QStringLiteral(" and m.ClientId=%1 and m.BizDate>=%2 and m.BizDate<=%3").arg(c, b, e);
    // The opening balance covers everything up to the day before `begin`: signed deliveries and
    // shouldin rows, minus the signed receipts including advances. coalesce makes it 0 for a
    // client with no earlier movement.
    const QString opening =
        QStringLiteral(
            "(select coalesce(sum(x.v),0) from (select t.Sign*m.TotalFund as v from sale m left "
            "join saletype t on t.Id=m.TypeId where m.ClientId=%1 and m.BizDate<=%2 union all "
            "select Sign*Fund from shouldin where ClientId=%1 and BizDate<=%2 union all select "
            "-Sign*(PayFund+OtherFund+DisFund+Prefund) from receipt where ClientId=%1 and "
            "BizDate<=%2) x)")
            .arg(c, before);
    QString parts;
    // The detailed form has one row per delivery line, with its goods, price and invoice. Freight
    // and allowance rows come from the bill header and carry OrderId 1 and 2, which places them
    // after the bill's lines when rows share a date and time.
    if (detail) {
        parts =
            QStringLiteral(
                "select m.BizDate as BizDate, t.Name as Brief, t.Sign*d.Qty*d.Price*d.Discount "
                "as Fund, 1 as Kind, m.Id as BillId, m.BillTime as BillTime, 0 as OrderId, "
                "m.Code as Code, h.Name as HouseName, d.WareId as WareId, d.Qty as Qty, "
                "d.Price as Price, w.Name as WareName, im.InvDate as InvDate, im.InvNo as "
                "InvNo from sale m inner join saledl d on m.Id=d.MastId left join saletype t "
                "on m.TypeId=t.Id left join warehouse h on m.HouseId=h.Id left join ware w on "
                "w.Id=d.WareId left join slinvfrmdl i on i.SaledlId=d.dlId left join slinvfrm "
                "im on im.Id=i.MastId where 1=1 %1 "
                "union all select m.BizDate, t.Name || ' 运费', t.Sign*m.Transcosts, 1, m.Id, "
                "m.BillTime, 1, m.Code, h.Name, null, null, null, null, null, null from sale "
                "m, saletype t, warehouse h where m.TypeId=t.Id and m.HouseId=h.Id and "
                "m.Transcosts>0 %1 "
                "union all select m.BizDate, t.Name || ' 折让', -t.Sign*m.DiscountFund, 1, "
                "m.Id, m.BillTime, 2, m.Code, h.Name, null, null, null, null, null, null from "
                "sale m, saletype t, warehouse h where m.TypeId=t.Id and m.HouseId=h.Id and "
                "m.DiscountFund>0 %1 "
                "union all select m.BizDate, '应收 ' || i.Name, m.Sign*m.Fund, 3, m.Id, "
                "m.BillTime, 0, m.Code, null, null, null, null, null, null, null from "
                "shouldin m, shouldin_item i where m.ItemId=i.Id %1 "
                "union all select m.BizDate, '收款 ', -m.Sign*(m.PayFund+m.OtherFund+m.Prefund), "
                "2, m.Id, m.BillTime, 1, m.Code, null, null, null, null, null, null, null "
                "from receipt m where 1=1 %1 "
                "union all select m.BizDate, '折扣 ', -m.Sign*m.DisFund, 2, m.Id, m.BillTime, "
                "1, m.Code, null, null, null, null, null, null, null from receipt m where "
                "m.DisFund>0 %1")
                .arg(crit);
    } else {
        // The summary form has one row per delivery instead of per line. Its parts end with
        // HouseName, so the shorter parts pad only that one column with null.
        parts =
            QStringLiteral(
                "select m.BizDate as BizDate, t.Name as Brief, t.Sign*m.TotalFund as Fund, 1 as "
                "Kind, m.Id as BillId, m.BillTime as BillTime, 0 as OrderId, m.Code as Code, "
                "h.Name as HouseName from sale m, saletype t, warehouse h where m.TypeId=t.Id "
                "and m.HouseId=h.Id %1 "
                "union all select m.BizDate, '应收 ' || i.Name, m.Sign*m.Fund, 3, m.Id, "
                "m.BillTime, 0, m.Code, null from shouldin m, shouldin_item i where m.ItemId=i.Id "
                "%1 "
                "union all select m.BizDate, '收款 ', -m.Sign*(m.PayFund+m.OtherFund+m.Prefund), "
                "2, "
                "m.Id, m.BillTime, 1, m.Code, null from receipt m where 1=1 %1 "
                "union all select m.BizDate, '折扣 ', -m.Sign*m.DisFund, 2, m.Id, m.BillTime, 1, "
                "m.Code, null from receipt m where m.DisFund>0 %1")
                .arg(crit);
    }
    // Balance is the opening balance plus a running sum in date, time and OrderId order. With
    // "rows unbounded preceding", each row counts only the rows up to itself. The default range
    // frame would give every row that ties on these keys the same total.
    return QStringLiteral("select x.*, %1 + sum(x.Fund) over (order by x.BizDate, x.BillTime, "
                          "x.OrderId rows unbounded preceding) as Balance from (%2) x "
                          "order by x.BizDate, x.BillTime, x.OrderId")
        .arg(opening, parts);
}

// Each figure is computed once, outside the timing. The row count of that result is the number the
// reference statement must also return, or BestStatement ends the benchmark.
int Bench(TDatabase& db, const QString& engine) {
    if (db.ScalarValue("select count(*) from receipt").toInt() == 0) {
        std::fprintf(stderr, "bench: the demo database has no receipts; make it anew\n");
        return 1;
    }
    // The period is one year that ends on, and includes, the latest delivery date.
    const QDate end = DateTimeOf(db.ScalarValue("select max(BizDate) from sale")).date();
    const QDate begin = end.addYears(-1).addDays(1);

    // ------------------------------------------------ receivable summary of a year
    {
        TShldinFundSet set(&db);
        // The period goes through the set's Where record, which is edited and posted before Calc
        // reads it.
        set.Where()->Edit();
        set.Where()->BeginDateFld->SetValue(begin.startOfDay());
        set.Where()->EndDateFld->SetValue(end.startOfDay());
        set.Where()->Post();
        set.Calc();
        const int rows = set.RecordCount();
        const QString sql =
            BestStatement(db, {FundSetReference(db, begin, end)}, rows, "receivables");
        // Five alternating runs are made; the other figures use the default of seven.
        const auto [ms, ref] = Paired([&] { set.Calc(); }, [&] { ReadAll(db, sql); }, 5);
        std::fprintf(stderr, "bench: receivable summary of %d clients\n", rows);
        PrintBench("receivables_year", engine, ms, ref);
    }

    // ------------------------------------------------ the busiest client's statement of a year
    const int client =
        db.ScalarValue(QStringLiteral("select ClientId from sale where BizDate>=%1 group by "
                                      "ClientId order by count(*) desc, ClientId limit 1")
                           .arg(db.DateLiteral(begin)))
            .toInt();
    {
        TShldinBook book(&db);
        book.OpenBook(client, begin, end);
        const int rows = book.RecordCount() - 1; // the reference has no opening row
        const QString sql =
            BestStatement(db, {BookReference(db, client, begin, end, false)}, rows, "statement");
        const auto [ms, ref] =
            Paired([&] { book.OpenBook(client, begin, end); }, [&] { ReadAll(db, sql); });
        // The printed count adds the opening row back in.
        std::fprintf(stderr, "bench: statement of client %d has %d rows\n", client, rows + 1);
        PrintBench("statement_year", engine, ms, ref);
    }
    {
        // This is the same client and period in the detailed form, compared with the detailed
        // union of BookReference.
        TShldinBookdl book(&db);
        book.OpenBook(client, begin, end);
        const int rows = book.RecordCount() - 1;
        const QString sql = BestStatement(db, {BookReference(db, client, begin, end, true)}, rows,
                                          "statement detail");
        const auto [ms, ref] =
            Paired([&] { book.OpenBook(client, begin, end); }, [&] { ReadAll(db, sql); });
        std::fprintf(stderr, "bench: detailed statement of client %d has %d rows\n", client,
                     rows + 1);
        PrintBench("statement_detail_year", engine, ms, ref);
    }
    return 0;
}

} // namespace

// RunOnDemo returns 1 before Bench runs when the demo database is missing or has no deliveries.
int main(int argc, char** argv) {
    return RunOnDemo(argc, argv, Bench);
}
