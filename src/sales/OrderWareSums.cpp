/*
 * Sums the selected sales orders per goods item. Calculate first queries the ordered quantity (Qty
 * times UnitRate, so in base units) and the ordered amount per ware. It uses the same conditions
 * as TOrderProgress, then runs a TOrderProgress over the same criteria and adds up its delivered,
 * outstanding, terminated and over-delivered quantities per ware id. The two results are joined on
 * the ware id to give one row per ware, and wares with nothing outstanding are dropped when
 * UnFinished is set. Progress is reported through DoProgress and cleared at the end.
 */
#include "sales/OrderWareSums.h"

#include "core/Errors.h"
#include "sales/OrderProgress.h"
#include "sales/SalesOptions.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {
using K = TFieldKind;

// Per-ware totals from the progress rows; Over gathers only negative residuals, so it is never
// positive.
struct TSums {
    double Sale = 0;
    double Terminate = 0;
    double Residual = 0;
    double Over = 0;
};

// Zero becomes null, so the terminated and over-delivered columns stay blank instead of showing 0.
QVariant NonZero(double v) {
    return v != 0 ? QVariant(v) : QVariant();
}
} // namespace

TOrderWareSums::TOrderWareSums(TDatabase* db, QObject* parent)
    : TQzClientDataSet(parent), m_db(db) {
    AddWareFieldDefs(*this);
    OrderQtyFld =
        AddFieldDef(K::Float, QStringLiteral("OrderQty"), QStringLiteral("单位数量|订单"), true, 0);
    SaleQtyFld =
        AddFieldDef(K::Float, QStringLiteral("SaleQty"), QStringLiteral("单位数量|已发"), true, 0);
    TerminateQtyFld = AddFieldDef(K::Float, QStringLiteral("TerminateQty"),
                                  QStringLiteral("单位数量|中止"), true, 0);
    ResidualQtyFld = AddFieldDef(K::Float, QStringLiteral("ResidualQty"),
                                 QStringLiteral("单位数量|待发"), true, 0);
    OverQtyFld =
        AddFieldDef(K::Float, QStringLiteral("OverQty"), QStringLiteral("单位数量|超发"), true, 0);
    OrderFundFld =
        AddFieldDef(K::Currency, QStringLiteral("OrderFund"), QStringLiteral("订单金额"), true, 0);
    SaleFundFld =
        AddFieldDef(K::Currency, QStringLiteral("SaleFund"), QStringLiteral("已发金额"), true, 0);
    CreateDataSet();
}

void TOrderWareSums::Calculate(TOrderWhere& where) {
    where.ApplyEdit();
    TDatabase* db = &SessionOf(m_db);
    DoProgress(0, 0, QStringLiteral("正在查询订单..."));
    // the ordered sums take the same criteria as the progress rows they are set against
    const QString cond = TOrderProgress::Conditions(where, *db);
    QSqlQuery q = db->Query(
        QStringLiteral(
            "select d.WareId, sum(d.Qty*d.UnitRate) as Qty, sum(d.Qty*d.Price*d.Discount) as Fund, "
            "w.LookId, w.Code, w.Name, w.PartNo, w.Brand, w.Package, w.[Unit] "
            "from orderfrm m inner join orderfrmdl d on m.Id=d.MastId "
            "left join ware w on w.Id=d.WareId left join wareclass a on a.Id=w.ClassId "
            "where 1=1%1 group by d.WareId, w.LookId, w.Code, w.Name, w.PartNo, w.Brand, "
            "w.Package, w.[Unit] order by d.WareId")
            .arg(cond));
    // Each goods row keeps the ten select columns by position: 0 WareId, 1 base quantity, 2
    // amount, 3 to 9 ware text. The row built below uses these positions, so the select list and
    // the indexes must change together.
    QVector<QVector<QVariant>> goods;
    while (q.next()) {
        QVector<QVariant> g(10);
        for (int i = 0; i < 10; ++i) {
            g[i] = q.value(i);
        }
        goods.append(std::move(g));
    }

    TOrderProgress progress(db);
    progress.Calculate(where);
    QHash<int, TSums> sums;
    const int wareCol = progress.WareIdFld->Index();
    const int completeCol = progress.CompleteQtyFld->Index();
    const int residualCol = progress.ResidualQtyFld->Index();
    const int comCol = progress.ComIdFld->Index();
    for (int r = 0; r < progress.RecordCount(); ++r) {
        // operator[] creates a zeroed TSums the first time a ware id is seen.
        TSums& s = sums[progress.ValueAt(r, wareCol).toInt()];
        s.Sale += progress.ValueAt(r, completeCol).toDouble();
        const double residual = progress.ValueAt(r, residualCol).toDouble();
        const bool terminated = !progress.ValueAt(r, comCol).isNull();
        // Worked example: a line ordering 10 with 4 delivered has residual 6, which goes to
        // Residual, or to Terminate if ComId is set. With 12 delivered the residual is -2 and goes
        // to Over. In every case the delivered amount goes to Sale.
        if (residual > 0) {
            (terminated ? s.Terminate : s.Residual) += residual;
        } else if (residual < 0) {
            s.Over += residual;
        }
    }

    // UnFinished is applied here to the summed rows, not in the SQL.
    const bool unfinished = where.UnFinishedFld->AsBoolean();
    const int count = int(goods.size());
    DoProgress(count, 0, QStringLiteral("正在汇总发货..."));
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < count; ++i) {
        const QVector<QVariant>& g = goods[i];
        // A ware with no progress rows gets a zeroed TSums, so it shows 0 delivered and 0
        // outstanding.
        const TSums s = sums.value(g[0].toInt());
        // Only Residual counts here, not Terminate. After RoundQty, an outstanding 0.4 rounds to 0
        // and drops the ware when UnFinished is set, while 0.5 rounds to 1 and keeps it.
        if (!unfinished || std::llround(RoundQty(s.Residual)) > 0) {
            // The values follow the field order: ware columns from g[0] and g[3] to g[9], the
            // ordered quantity g[1], the four sums, the rounded ordered amount g[2], and a null
            // SaleFund.
            rows.append({g[0], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[1], RoundQty(s.Sale),
                         NonZero(RoundQty(s.Terminate)), RoundQty(s.Residual),
                         NonZero(RoundQty(s.Over)), RoundMoney(g[2].toDouble()), QVariant()});
        }
        // Progress advances for every goods row, whether it was kept or not.
        DoProgress(count, i + 1, QStringLiteral("正在提取数据..."));
    }
    LoadRows(std::move(rows));
    First();
    DoProgress(0, 0, QString());
}
