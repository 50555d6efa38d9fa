// The sales summaries on a demo database (qzsale-cli demo --bills 100000) over the last year
// of its deliveries: every profit summary and every period summary beside the best single
// hand-written statement that returns the same figures on the same engine.
#include "BenchDb.h"
#include "BenchUtil.h"
#include "data/Database.h"
#include "sales/SaleSumView.h"
#include "sales/SumBy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The grouped sales with the dimension's rows, as one statement.
const QString kSums =
    QStringLiteral("sum(t.Sign*d.UnitRate*d.Qty) as Qty, sum(t.Sign*d.Fund) as SaleFund, "
                   "sum(t.Sign*d.InnerPrice*d.UnitRate*d.Qty) as InnerFund, "
                   "sum(t.Sign*d.CostPrice*d.UnitRate*d.Qty) as CostFund");

// Builds the reference statement for a profit summary. It takes every row of the dimension list x
// and left-joins two grouped subqueries on the dimension key: the sale sums (s) and the outlay
// sums (o). A dimension row with no sales or no outlay still appears, with nulls. For example,
// salemen give "group by m.SalemanId) s on s.K=x.Id". When commission is set, the commission sum
// goes into the inner select (%5) and the outer column list (%1).
QString ProfitRef(const QString& list, const QString& listKey, const QString& saleKey,
                  const QString& outlayKey, const QString& dates, bool commission) {
    // The placeholders are filled in the order of the arg list. %3, %7 and %8 each appear twice
    // and get the same value both times. The dates filter fills both %6 and %9, so sales and
    // outlay use the same window.
    return QStringLiteral(
               "select x.*, s.Qty, s.SaleFund, s.InnerFund, s.CostFund%1, o.OutlayFund "
               "from (%2) x left join (select %3 as K, %4%5 from sale m, saledl d, saletype t "
               "where m.Id=d.MastId and m.TypeId=t.Id%6 group by %3) s on s.K=x.%7 "
               "left join (select %8 as K, sum(Sign*Fund) as OutlayFund from outlay where 1=1%9 "
               "group by %8) o on o.K=x.%7")
        .arg(commission ? QStringLiteral(", s.Commission") : QString(), list, saleKey, kSums,
             commission ? QStringLiteral(", sum((t.Sign*d.Fund-t.Sign*d.InnerPrice*d.UnitRate*"
                                         "d.Qty)*d.ProfitRate/100) as Commission")
                        : QString(),
             dates, listKey, outlayKey, dates);
}

// Sale amount by key, month and weekday in one grouped statement; each line rounded first.
QString PeriodRef(TEngine engine, const QString& keyExpr, const QString& joins,
                  const QString& dates) {
    // Grouping is by key, month and weekday. Postgres uses extract. The other branch reads the
    // month digits at positions 6 and 7 of the yyyy-mm-dd text and uses strftime('%w'), which
    // counts Sunday as 0 where isodow counts it as 7. The groups are the same on both engines;
    // only the labels differ.
    const bool pg = engine == TEngine::Postgres;
    const QString month = pg ? QStringLiteral("extract(month from m.BizDate)")
                             : QStringLiteral("substr(m.BizDate,6,2)");
    const QString weekday = pg ? QStringLiteral("extract(isodow from m.BizDate)")
                               : QStringLiteral("strftime('%w',m.BizDate)");
    // Each line is rounded to cents before summing. On Postgres the product is cast to numeric,
    // because round with a digit count takes a numeric there.
    return QStringLiteral("select %1 as K, %2 as M, %3 as W, sum(round(%4, 2)) "
                          "from sale m inner join saledl d on m.Id=d.MastId "
                          "inner join saletype t on t.Id=m.TypeId "
                          "inner join ware w on w.Id=d.WareId%5 where 1=1%6 group by %1, %2, %3")
        .arg(keyExpr, month, weekday,
             pg ? QStringLiteral("(t.Sign*d.Qty*d.Price)::numeric")
                : QStringLiteral("t.Sign*d.Qty*d.Price"),
             joins, dates);
}

// Finds the last delivery, builds a one-year window ending on that day, then takes each case in
// turn. A case's result is checked against its reference before it is timed, and the first
// mismatch ends the run with 1.
int Bench(TDatabase& db, const QString& engine) {
    const QDateTime last =
        TDatabase::ParseDateTime(db.ScalarValue(QStringLiteral("select max(BizDate) from sale")));
    // An invalid date means there are no deliveries to measure.
    if (!last.isValid()) {
        std::fprintf(stderr,
                     "bench: the database has no deliveries; make it with qzsale-cli demo\n");
        return 1;
    }
    const QDate end = last.date();
    // The end minus one year plus one day, with both ends inclusive, covers exactly one year: 365
    // or 366 days.
    const QDate begin = end.addYears(-1).addDays(1);
    TSaleWhere where;
    where.BeginDateFld->SetValue(begin.startOfDay());
    where.EndDateFld->SetValue(end.startOfDay());
    // dates has no table alias, for the profit subqueries. mdates is qualified with m., for
    // statements that join several tables holding dates.
    const QString dates = QStringLiteral(" and BizDate>=%1 and BizDate<=%2")
                              .arg(db.DateLiteral(begin), db.DateLiteral(end));
    const QString mdates = QStringLiteral(" and m.BizDate>=%1 and m.BizDate<=%2")
                               .arg(db.DateLiteral(begin), db.DateLiteral(end));
    // The window and the number of lines in it go to stderr, so the timings can be read against
    // the data size.
    std::fprintf(stderr, "bench: %s .. %s, %d lines\n", qPrintable(begin.toString(Qt::ISODate)),
                 qPrintable(end.toString(Qt::ISODate)),
                 db.ScalarValue("select count(*) from saledl d inner join sale m on m.Id=d.MastId "
                                "where 1=1" +
                                mdates)
                     .toInt());

    // ------------------------------------------------ profit summaries
    struct TProfitCase {
        // Name labels the printed result, Make builds a fresh summary object, and Ref is the
        // statement that should return the same rows.
        const char* Name;
        std::function<std::unique_ptr<TSumBy>()> Make;
        QString Ref;
    };
    // Salemen, warehouses and clients fit ProfitRef. Ware classes need a union that adds sales
    // whose class is null or absent from wareclass. Goods use an inner join and no outlay.
    const QList<TProfitCase> profit = {
        {"sumby_saleman", [&] { return std::make_unique<TSumBySaleman>(&db); },
         ProfitRef("select Id, Name from employee", "Id", "m.SalemanId", "SalemanId", dates, true)},
        {"sumby_house", [&] { return std::make_unique<TSumByHouse>(&db); },
         ProfitRef("select Id, Name from warehouse", "Id", "m.HouseId", "HouseId", dates, false)},
        {"sumby_client", [&] { return std::make_unique<TSumByClient>(&db); },
         ProfitRef("select Id, Name, Linkman, Tel, Fax, Addr from client", "Id", "m.ClientId",
                   "ClientId", dates, false)},
        {"sumby_wareclass", [&] { return std::make_unique<TSumByWareclass>(&db); },
         QStringLiteral("with s as (select w.ClassId, %1 from sale m, saledl d, saletype t, "
                        "ware w where m.Id=d.MastId and m.TypeId=t.Id and d.WareId=w.Id%2 "
                        "group by w.ClassId) select c.Code, c.Name, s.* from wareclass c "
                        "left join s on s.ClassId=c.Id union all select null, null, s.* from s "
                        "where s.ClassId is null or s.ClassId not in (select Id from wareclass)")
             .arg(kSums, mdates)},
        {"sumby_ware", [&] { return std::make_unique<TSumByWare>(&db); },
         QStringLiteral("select s.*, w.LookId, w.Code, w.Name, w.PartNo, w.Brand, w.Package, "
                        "w.[Unit] from (select d.WareId, %1 from sale m, saledl d, saletype t "
                        "where m.Id=d.MastId and m.TypeId=t.Id%2 group by d.WareId) s "
                        "inner join ware w on w.Id=s.WareId")
             .arg(kSums, mdates)},
    };
    for (const TProfitCase& c : profit) {
        // One object per case serves both the row check and every timed run.
        const auto s = c.Make();
        s->Calculate(where);
        const int rows = ReadAll(db, c.Ref);
        // A differing row count stops everything before any timing, so each printed figure belongs
        // to matching results.
        if (rows != s->RecordCount()) {
            std::fprintf(stderr, "bench %s: reference returned %d rows, the object %d\n", c.Name,
                         rows, s->RecordCount());
            return 1;
        }
        // Paired times the object's Calculate against reading the reference. It returns both
        // times, which are printed side by side.
        const auto [ms, ref] = Paired([&] { s->Calculate(where); }, [&] { ReadAll(db, c.Ref); });
        PrintBench(c.Name, engine, ms, ref);
    }

    // ------------------------------------------------ period summaries
    const TEngine e = db.Engine();
    // Left joins, so lines whose client has no district, or whose goods have no class, still
    // count, under a null key.
    const QString clientJoin = QStringLiteral(" left join client c on c.Id=m.ClientId "
                                              "left join districts i on i.Id=c.DistrictId");
    const QString classJoin = QStringLiteral(" left join wareclass l on l.Id=w.ClassId");
    struct TPeriodCase {
        const char* Name;
        std::function<std::unique_ptr<TSaleSumView>()> Make;
        QString Ref;
    };
    // Each period case reuses PeriodRef, changing only the grouping key and the joins that key
    // needs.
    const QList<TPeriodCase> period = {
        {"salesum_client", [&] { return std::make_unique<TSaleSumClient>(&db); },
         PeriodRef(e, "m.ClientId", QString(), mdates)},
        {"salesum_house", [&] { return std::make_unique<TSaleSumHouse>(&db); },
         PeriodRef(e, "m.HouseId", QString(), mdates)},
        {"salesum_saleman", [&] { return std::make_unique<TSaleSumSaleman>(&db); },
         PeriodRef(e, "m.SalemanId", QString(), mdates)},
        {"salesum_ware", [&] { return std::make_unique<TSaleSumWare>(&db); },
         PeriodRef(e, "d.WareId", QString(), mdates)},
        {"salesum_warecata", [&] { return std::make_unique<TSaleSumWarecata>(&db); },
         PeriodRef(e, "l.Code", classJoin, mdates)},
        {"salesum_district", [&] { return std::make_unique<TSaleSumDistrict>(&db); },
         PeriodRef(e, "i.Code", clientJoin, mdates)},
    };
    for (const TPeriodCase& c : period) {
        const auto v = c.Make();
        // Each view has its own Where, which is given the same window as the statements.
        v->Where()->BeginDateFld->SetValue(begin.startOfDay());
        v->Where()->EndDateFld->SetValue(end.startOfDay());
        v->Calculate();
        // the same grand total both ways (the database rounds each line on its own terms)
        const double total = v->Sum(v->TotFundFld);
        // The same per-line rounded sum as PeriodRef, but ungrouped over the whole window.
        const double refTotal =
            db.ScalarValue(QString("select sum(round(%1, 2))")
                               .arg(e == TEngine::Postgres ? "(t.Sign*d.Qty*d.Price)::numeric"
                                                           : "t.Sign*d.Qty*d.Price") +
                           " from sale m inner join saledl d on m.Id=d.MastId "
                           "inner join saletype t on t.Id=m.TypeId "
                           "inner join ware w on w.Id=d.WareId where 1=1" +
                           mdates)
                .toDouble();
        // A gap above 1.0 stops the run with 1. Smaller gaps, from the object and the engine
        // rounding each line differently, pass.
        if (std::fabs(total - refTotal) > 1.0) {
            std::fprintf(stderr, "bench %s: total %.2f, the statement's %.2f\n", c.Name, total,
                         refTotal);
            return 1;
        }
        // The reference is the grouped PeriodRef statement, read in full on each run.
        const auto [ms, ref] = Paired([&] { v->Calculate(); }, [&] { ReadAll(db, c.Ref); });
        PrintBench(c.Name, engine, ms, ref);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunOnDemo(argc, argv, Bench);
}
