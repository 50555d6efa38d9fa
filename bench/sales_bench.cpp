// The sales objects on a demo database (qzsale-cli demo --bills 100000): each figure beside
// the best single hand-written statement that returns the same rows on the same engine.
//   QZ_BENCH_ENGINE=sqlite QZ_BENCH_DB=file.db   or
//   QZ_BENCH_ENGINE=pg QZ_PG_HOST=.. QZ_PG_PORT=.. QZ_PG_USER=.. QZ_PG_DATABASE=..
#include "BenchBills.h"
#include "BenchDb.h"
#include "BenchUtil.h"
#include "admin/Operator.h"
#include "data/Database.h"
#include "sales/OrderProgress.h"
#include "sales/SaleBill.h"
#include "sales/SaleDetails.h"
#include "sales/SaleSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// Runs four groups of measurements. Each one times a sales object against a hand-written statement
// on the same database and prints both figures together, and the first group also deletes the
// bills it created.
int Bench(TDatabase& db, const QString& engine) {
    TOperator op;
    op.LoginId = QStringLiteral("sa");
    // This bill object, with the "sa" operator, is used for every save, load and drop in the first
    // group.
    TSaleBill bill(&db, &op);

    // ------------------------------------------------ a 20-line bill: save new, load, save again
    {
        const RSale proto = TwentyLines(db, false);
        QList<RSale> made;
        // Each call saves a fresh copy of proto, so proto itself stays unsaved. Every saved copy
        // is kept in made so that it can be dropped at the end.
        auto saveNew = [&] {
            RSale s = proto;
            SaveOrExit(bill, s);
            made << s;
        };
        // by hand: one transaction with the key, the month's largest number through the index,
        // the head and one multi-row insert of the lines
        const QString month = QStringLiteral("CG") + db.ServerNow().toString("yyMM");
        const QString nextMonth =
            QStringLiteral("CG") + db.ServerNow().addMonths(1).toString("yyMM");
        auto saveRef = [&] {
            TTransaction tr(db);
            // The table lock is taken before the max reads, so the new Id and dlId, each one past
            // the current maximum, stay unique while this transaction runs.
            db.LockTable("sale");
            const int id = db.ScalarValue("select max(Id) from sale").toInt() + 1;
            const int dl = db.ScalarValue("select max(dlId) from saledl").toInt() + 1;
            const QString last =
                db.ScalarValue("select max(Code) from sale where Code>=:a and Code<:b",
                               {DBParam("a", month), DBParam("b", nextMonth)})
                    .toString();
            // The head gets fixed ids of 1 for client, salesman, warehouse and type, and a code of
            // "BENCH" plus the last four characters of the month's largest code. The cleanup below
            // finds these rows by that prefix.
            db.Execute("insert into sale(Id, Code, BizDate, ClientId, SalemanId, HouseId, TypeId, "
                       "TotalFund, Billman) values(:Id, :Code, :BizDate, 1, 1, 1, 1, :T, 'sa')",
                       {DBParam("Id", id), DBParam("Code", "BENCH" + last.right(4)),
                        DBParam("BizDate", proto.BizDate), DBParam("T", proto.TotalFund)});
            QStringList rows;
            for (int i = 0; i < proto.Lines.size(); ++i) {
                const RSaledl& l = proto.Lines[i];
                // Builds one VALUES tuple per line, in the order dlId, MastId, WareId, UnitRate,
                // Qty, Price, Discount, Fund, CostPrice. UnitRate and Discount are fixed at 1, and
                // price, fund and cost are written with 15 significant digits so that the text
                // keeps their value.
                rows << QStringLiteral("(%1,%2,%3,1,%4,%5,1,%6,%7)")
                            .arg(dl + i)
                            .arg(id)
                            .arg(l.WareId)
                            .arg(*l.Qty)
                            .arg(*l.Price, 0, 'g', 15)
                            .arg(*l.Fund, 0, 'g', 15)
                            .arg(*l.CostPrice, 0, 'g', 15);
            }
            // All twenty lines go into a single insert statement rather than twenty separate ones.
            db.Execute("insert into saledl(dlId, MastId, WareId, UnitRate, Qty, Price, Discount, "
                       "Fund, CostPrice) values " +
                       rows.join(','));
            tr.Commit();
        };
        const auto [save, saveByHand] = Paired(saveNew, saveRef);
        PrintBench("sale_save_new_20_lines", engine, save, saveByHand);

        // LoadBill runs once before timing so that loaded holds the bill's lines. Their count is
        // the number of rows that the one-bill reference statement returns, one row per line.
        const int id = made.last().Id;
        RSale loaded;
        bill.LoadBill(id, loaded);
        const QString loadSql = BestStatement(
            db,
            {QStringLiteral(
                 "select m.*, h.Name as HouseName, u.Name as ClientName, e.Name as SalemanName, "
                 "t.Name as TypeName, d.*, w.Code as WareCode, w.Name as WareName, "
                 "w.PartNo as WarePartNo, w.Brand as WareBrand, w.Package as WarePackage, "
                 "w.[Unit] as WareUnit, om.Code as OrdCode from sale m "
                 "left join warehouse h on h.Id=m.HouseId left join client u on u.Id=m.ClientId "
                 "left join employee e on e.Id=m.SalemanId left join saletype t on t.Id=m.TypeId "
                 "inner join saledl d on d.MastId=m.Id left join ware w on w.Id=d.WareId "
                 "left join orderfrmdl od on od.dlId=d.OrdlId "
                 "left join orderfrm om on om.Id=od.MastId where m.Id=%1 order by d.dlId")
                 .arg(id)},
            int(loaded.Lines.size()), "load");
        const auto [load, loadRef] =
            Paired([&] { bill.LoadBill(id, loaded); }, [&] { ReadAll(db, loadSql); });
        PrintBench("sale_load_20_lines", engine, load, loadRef);

        // Saves the loaded bill again without any change, seven times. There is no hand-written
        // reference for this figure.
        const double saveAgain = MedianMs([&] { SaveOrExit(bill, loaded); }, 7);
        PrintBench("sale_save_changed_20_lines", engine, saveAgain, -1);

        // leave the demo database as it was
        QString message;
        for (const RSale& s : made) {
            bill.DropBill(s, message);
        }
        // The lines are deleted first because their subquery finds the BENCH heads in sale. If the
        // heads were deleted first, these lines would no longer be found.
        db.Execute("delete from saledl where MastId in (select Id from sale where Code like "
                   "'BENCH%')");
        db.Execute("delete from sale where Code like 'BENCH%'");
    }

    // ------------------------------------------------ bill list by a goods substring
    {
        TSaleSet set(&db);
        TSaleWhere where;
        where.WareNameXFld->SetValue(QStringLiteral("电阻"));
        // The number of bills found is passed on as the row count that the reference statements
        // must return.
        const int rows = set.Search(where);
        const QString head = QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.ClientId, m.SalemanId, "
            "m.TypeId, m.TotalFund, m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.[Note], "
            "m.Conveyancer, m.Transcosts, m.Transcode, m.DiscountFund, c.Name as ClientName, "
            "h.Name as HouseName, e.Name as SalemanName, t.Name as TypeName "
            "from sale m left join client c on c.Id=m.ClientId "
            "left join warehouse h on h.Id=m.HouseId left join employee e on e.Id=m.SalemanId "
            "left join saletype t on t.Id=m.TypeId ");
        // Three forms of the same filter are given: an IN over a join, a correlated EXISTS, and
        // nested IN subqueries. All of them return the same head columns ordered by Id.
        const QString sql = BestStatement(
            db,
            {head + "where m.Id in (select d.MastId from saledl d inner join ware w on "
                    "d.WareId=w.Id where w.Name like '%电阻%') order by m.Id",
             head + "where exists (select 1 from saledl d inner join ware w on d.WareId=w.Id "
                    "where d.MastId=m.Id and w.Name like '%电阻%') order by m.Id",
             head + "where m.Id in (select d.MastId from saledl d where d.WareId in (select Id "
                    "from ware where Name like '%电阻%')) order by m.Id"},
            rows, "search");
        const auto [ms, ref] = Paired([&] { set.Search(where); }, [&] { ReadAll(db, sql); });
        std::fprintf(stderr, "bench: search by goods name lists %d bills\n", rows);
        PrintBench("sale_search_goods_name", engine, ms, ref);
    }

    // ------------------------------------------------ delivery details: a month and a year
    const QDate lastDay =
        DateTimeOf(db.ScalarValue("select max(BizDate) from sale")).date().addDays(-1);
    const QDate monthEnd = QDate(lastDay.year(), lastDay.month(), 1).addDays(-1);
    const QDate monthStart = QDate(monthEnd.year(), monthEnd.month(), 1);
    for (const auto& [name, begin] :
         QList<QPair<QString, QDate>>{{"sale_details_month", monthStart},
                                      {"sale_details_year", monthEnd.addYears(-1).addDays(1)}}) {
        TSaleDetails d(&db);
        TSaleWhere where;
        where.BeginDateFld->SetValue(begin);
        where.EndDateFld->SetValue(monthEnd);
        const int rows = d.Search(where);
        // Both ends are inclusive, and each date is written as the engine's own literal through
        // DateLiteral.
        const QString range = QStringLiteral(" where m.BizDate>=%1 and m.BizDate<=%2")
                                  .arg(db.DateLiteral(begin), db.DateLiteral(monthEnd));
        // Qty, Fund and InnerFund are multiplied by the sale type's Sign, so the reference returns
        // the quantities with the same signs as the details object.
        const QString sql = BestStatement(
            db,
            {QStringLiteral(
                 "select m.Id, m.Code, m.BizDate, m.HouseId, m.ClientId, m.SalemanId, m.TypeId, "
                 "m.Conveyancer, m.Transcosts, m.Transcode, m.[Note], d.dlId, d.WareId, "
                 "d.WareColor, d.[WareSize], d.WareProp, d.UnitRate, d.UnitName, d.Price, "
                 "d.Discount, t.Sign*d.Qty as Qty, t.Sign*d.Fund as Fund, d.dlNote, d.InnerPrice, "
                 "t.Sign*d.Qty*d.InnerPrice as InnerFund, w.LookId as WareLookId, "
                 "w.Code as WareCode, w.Name as WareName, w.PartNo as WarePartNo, "
                 "w.Brand as WareBrand, w.Package as WarePackage, w.[Unit] as WareUnit, d.OrdlId, "
                 "om.Code as OrdCode, vm.Id as InvId, vm.InvNo, vm.InvDate, t.Name as TypeName, "
                 "h.Name as HouseName, c.Name as ClientName, e.Name as SalemanName "
                 "from sale m inner join saledl d on m.Id=d.MastId "
                 "left join saletype t on m.TypeId=t.Id left join warehouse h on h.Id=m.HouseId "
                 "left join client c on c.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
                 "left join ware w on w.Id=d.WareId "
                 "left join orderfrmdl od on od.dlId=d.OrdlId "
                 "left join orderfrm om on om.Id=od.MastId "
                 "left join slinvfrmdl vd on vd.SaledlId=d.dlId "
                 "left join slinvfrm vm on vm.Id=vd.MastId") +
             range},
            rows, "details");
        const auto [ms, ref] = Paired([&] { d.Search(where); }, [&] { ReadAll(db, sql); });
        std::fprintf(stderr, "bench: %s lists %d lines\n", qPrintable(name), rows);
        PrintBench(name, engine, ms, ref);
    }

    // ------------------------------------------------ order progress over all orders
    {
        TOrderProgress p(&db);
        TOrderWhere where;
        // Calculate runs once before timing so that RecordCount gives the number of rows that the
        // reference must return.
        p.Calculate(where);
        const QString cols = QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.TypeId, t.Name as TypeName, m.HouseId, "
            "h.Name as HouseName, m.ClientId, c.Name as ClientName, m.SalemanId, "
            "e.Name as SalemanName, m.TimeLimit, m.[Note], d.dlId, a.Code as WarecataCode, "
            "d.WareId, w.LookId, w.Code, w.Name, w.PartNo, w.Brand, w.Package, w.[Unit], "
            "w.CostPrice, w.InnerPrice, w.ProfitRate, d.WareColor, d.[WareSize], d.WareProp, "
            "d.UnitRate, d.UnitName, d.Qty, d.Qty*d.UnitRate as Qty1, ");
        const QString from = QStringLiteral(
            "from orderfrm m inner join orderfrmdl d on m.Id=d.MastId "
            "left join warehouse h on h.Id=m.HouseId left join client c on c.Id=m.ClientId "
            "left join employee e on e.Id=m.SalemanId left join orderfrmtype t on t.Id=m.TypeId "
            "left join ware w on w.Id=d.WareId left join wareclass a on a.Id=w.ClassId ");
        // The two candidates differ only in how they get each order line's sent quantity and last
        // send date. The first joins one grouped derived table; the second uses two correlated
        // subqueries per line.
        const QString sql = BestStatement(
            db,
            {cols + "s.SendQty, s.LastSendDate, d.Price, d.Discount, d.dlNote, r.OrdlId as ComId " +
                 from +
                 "left join ordercom r on r.OrdlId=d.dlId "
                 "left join (select sd.OrdlId, sum(sd.Qty*sd.UnitRate*st.Sign) as SendQty, "
                 "max(sm.BizDate) as LastSendDate from saledl sd inner join sale sm on "
                 "sm.Id=sd.MastId left join saletype st on st.Id=sm.TypeId where sd.OrdlId is "
                 "not null group by sd.OrdlId) s on s.OrdlId=d.dlId",
             cols +
                 "(select sum(sd.Qty*sd.UnitRate*st.Sign) from saledl sd inner join sale sm "
                 "on sm.Id=sd.MastId left join saletype st on st.Id=sm.TypeId where "
                 "sd.OrdlId=d.dlId) as SendQty, (select max(sm.BizDate) from saledl sd inner "
                 "join sale sm on sm.Id=sd.MastId where sd.OrdlId=d.dlId) as LastSendDate, "
                 "d.Price, d.Discount, d.dlNote, r.OrdlId as ComId " +
                 from + "left join ordercom r on r.OrdlId=d.dlId"},
            p.RecordCount(), "progress");
        const auto [ms, ref] = Paired([&] { p.Calculate(where); }, [&] { ReadAll(db, sql); });
        std::fprintf(stderr, "bench: order progress has %d lines\n", p.RecordCount());
        PrintBench("order_progress_all", engine, ms, ref);
    }
    return 0;
}

} // namespace

// The program returns whatever RunOnDemo returns. Bench itself returns 0 once all four groups have
// run.
int main(int argc, char** argv) {
    return RunOnDemo(argc, argv, Bench);
}
