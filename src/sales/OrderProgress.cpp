/*
 * Builds the order progress grid, with one row per sales order line. Each row shows how much was
 * ordered, how much has been delivered, what is still to deliver and whether the line is marked
 * terminated. Calculate runs one joined select and reads it either through the SQLite library
 * directly or through the Qt driver. It then sorts by order and line, derives residual, amount and
 * completion flag, and can keep only unfinished lines. ToggleTerminate adds or removes a line's
 * mark in ordercom and updates the current row in place; AsData copies the current row into a
 * plain record.
 */
#include "sales/OrderProgress.h"

#include "core/Errors.h"
#include "data/Criteria.h"
#include "data/StampFields.h"
#include "sales/KindConverter.h"
#include "sales/SaleSet.h"
#include "sales/SalesOptions.h"

#include "data/RecordSet.h"
#include "data/ServerRows.h"
#include "data/SqliteRows.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <sqlite3.h>

namespace {
using K = TFieldKind;

// Null counts as 0, so a line with no deliveries (SendQty null from the left join) has a completed
// quantity of 0.
double Num(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}
} // namespace

TOrderProgress::TOrderProgress(TDatabase* db, QObject* parent)
    : TQzClientDataSet(parent), m_db(db) {
    // The order of these definitions fixes the field indices that kFieldOf in Calculate maps the
    // select's columns onto. Inserting a field earlier shifts every later index and breaks that
    // mapping.
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("Id"), QStringLiteral("BillId"), true, 0);
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QStringLiteral("编号"), true, 20);
    BizDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    AddKeyNameDefs(*this, TypeIdFld, TypeNameFld, QStringLiteral("Type"), 30,
                   QStringLiteral("类别"));
    AddKeyNameDefs(*this, HouseIdFld, HouseNameFld, QStringLiteral("House"), 30,
                   QStringLiteral("部门"));
    AddKeyNameDefs(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
    AddKeyNameDefs(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
                   QStringLiteral("销售员"));
    TimeLimitFld =
        AddFieldDef(K::DateTime, QStringLiteral("TimeLimit"), QStringLiteral("交货期限"), true, 0);
    NoteFld =
        AddFieldDef(K::WideString, QStringLiteral("Note"), QStringLiteral("主表备注"), true, 50);
    OrderdlIdFld = AddFieldDef(K::Integer, QStringLiteral("OrderdlId"), QString(), false, 0);
    WarecataCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WarecataCode"), QString(), false, 50);
    AddWareFieldDefs(*this);
    WareCostPriceFld = AddFieldDef(K::Float, QStringLiteral("WareCostPrice"),
                                   QStringLiteral("入库成本价"), false, 0);
    WareInnerPriceFld = AddFieldDef(K::Float, QStringLiteral("WareInnerPrice"),
                                    QStringLiteral("对内结算价"), false, 0);
    WareProfitRateFld = AddFieldDef(K::Integer, QStringLiteral("WareProfitRate"),
                                    QStringLiteral("销售提成率"), false, 0);
    AddWareSpecFieldDefs(*this, 10);
    UnitRateFld = AddFieldDef(K::Float, QStringLiteral("UnitRate"), QString(), false, 0);
    UnitNameFld = AddFieldDef(K::WideString, QStringLiteral("UnitName"), QStringLiteral("包装单位"),
                              true, 20);
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QString(), false, 0);
    OrderQtyFld =
        AddFieldDef(K::Float, QStringLiteral("OrderQty"), QStringLiteral("单位数量|订单"), true, 0);
    CompleteQtyFld = AddFieldDef(K::Float, QStringLiteral("CompleteQty"),
                                 QStringLiteral("单位数量|已发"), true, 0);
    ResidualQtyFld = AddFieldDef(K::Float, QStringLiteral("ResidualQty"),
                                 QStringLiteral("单位数量|待发"), true, 0);
    LastSendDateFld = AddFieldDef(K::DateTime, QStringLiteral("LastSendDate"),
                                  QStringLiteral("发货日期"), true, 0);
    PriceFld = AddFieldDef(K::Float, QStringLiteral("Price"), QStringLiteral("单价"), true, 0);
    DiscountFld =
        AddFieldDef(K::Float, QStringLiteral("Discount"), QStringLiteral("折扣"), true, 0);
    FundFld = AddFieldDef(K::Currency, QStringLiteral("Fund"), QStringLiteral("金额"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("细表备注"), true, 50);
    ComIdFld = AddFieldDef(K::Integer, QStringLiteral("ComId"), QString(), false, 0);
    ComFlagFld =
        AddFieldDef(K::WideString, QStringLiteral("ComFlag"), QStringLiteral("完成"), true, 0);
    // ComFlag is filled by Calculate and ToggleTerminate, not read from the database.
    ComFlagFld->SetCalculated(true);
    // The set is created only after every field is defined.
    CreateDataSet();
}

TDatabase& TOrderProgress::Db() const {
    return SessionOf(m_db);
}

// A line still owing quantity shows 中止 when terminated and nothing otherwise. A residual of 0 or
// below shows √ whether terminated or not: residual 5 and terminated gives 中止, residual -2 gives
// √.
QString TOrderProgress::ComFlagOf(double residualQty, bool terminated) {
    if (residualQty > 0) {
        return terminated ? QStringLiteral("中止") : QString();
    }
    return QStringLiteral("√");
}

QString TOrderProgress::Conditions(TOrderWhere& w, const TDatabase& db) {
    // The static table is built once. It maps the filter's field names onto columns of the m and d
    // aliases that Calculate's selects use.
    static const TCriteria table = TCriteria{{"BillId", TMatch::Key, "m.Id"}} + kBillCriteria +
                                   TCriteria{{"SalemanId", TMatch::Key, "m.SalemanId"},
                                             {"WareId", TMatch::Key, "d.WareId"},
                                             {"TimeLimit", TMatch::DateTo, "m.TimeLimit"},
                                             {"TypeId", TMatch::Key, "m.TypeId"},
                                             {"UserCode", TMatch::Contains, "m.OldCode"},
                                             {"BillCode", TMatch::Contains, "m.Code"}} +
                                   kGoodsCriteria;
    return CriteriaConditions(w, db, table);
}

void TOrderProgress::Calculate(TOrderProgress& set, TOrderWhere& where) {
    set.Calculate(where);
}

void TOrderProgress::Calculate(TOrderWhere& where) {
    where.ApplyEdit();
    // When this flag is set, only rows with a residual above 0 and no termination mark are kept.
    const bool unfinished = where.UnFinishedFld->AsBoolean();
    TDatabase& db = Db();
    const QString cond = Conditions(where, db);
    // Deliveries are summed once per order line in one pass, restricted to the selected lines
    // when there are criteria, instead of a sub-query per line; so are the lines marked
    // complete (one client's lines do not read every mark there is).
    const QString lines =
        QStringLiteral("select d.dlId from orderfrm m inner join orderfrmdl d on m.Id=d.MastId "
                       "left join ware w on w.Id=d.WareId left join wareclass a on "
                       "a.Id=w.ClassId where 1=1%1")
            .arg(cond);
    // Conditions are appended after where 1=1, so an empty condition text still gives a valid
    // select, and the sub-selects then stay unrestricted.
    const QString restrict =
        cond.isEmpty() ? QString() : QStringLiteral(" and sd.OrdlId in (%1)").arg(lines);
    const QString completed =
        cond.isEmpty() ? QString() : QStringLiteral(" where OrdlId in (%1)").arg(lines);
    // Quantities compare in base units: the order line's Qty × UnitRate against the deliveries'
    // Qty × UnitRate × the sale type's Sign. For example 10 boxes of 12 give OrderQty 120. A
    // delivery of 5 boxes with Sign 1 and a return of 1 box with Sign -1 give SendQty 48, so the
    // residual is 72.
    const QString sql =
        QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.TypeId, t.Name as TypeName, m.HouseId, "
            "h.Name as HouseName, m.ClientId, c.Name as ClientName, m.SalemanId, "
            "e.Name as SalemanName, m.TimeLimit, m.[Note], d.dlId, a.Code as WarecataCode, "
            "d.WareId, w.LookId, w.Code, w.Name, w.PartNo, w.Brand, w.Package, w.[Unit], "
            "w.CostPrice, w.InnerPrice, w.ProfitRate, d.WareColor, d.[WareSize], d.WareProp, "
            "d.UnitRate, d.UnitName, d.Qty, d.Qty*d.UnitRate as Qty1, s.SendQty, "
            "s.LastSendDate, d.Price, d.Discount, d.dlNote, r.OrdlId as ComId "
            "from orderfrm m inner join orderfrmdl d on m.Id=d.MastId "
            "left join warehouse h on h.Id=m.HouseId left join client c on c.Id=m.ClientId "
            "left join employee e on e.Id=m.SalemanId left join orderfrmtype t on t.Id=m.TypeId "
            "left join (select distinct OrdlId from ordercom%3) r on r.OrdlId=d.dlId "
            "left join ware w on w.Id=d.WareId left join wareclass a on a.Id=w.ClassId "
            "left join (select sd.OrdlId, sum(sd.Qty*sd.UnitRate*st.Sign) as SendQty, "
            "max(sm.BizDate) as LastSendDate from saledl sd inner join sale sm on sm.Id=sd.MastId "
            "left join saletype st on st.Id=sm.TypeId where sd.OrdlId is not null%1 "
            "group by sd.OrdlId) s on s.OrdlId=d.dlId "
            "where 1=1%2")
            .arg(restrict, cond, completed);
    // the result columns fill these fields, in this order; the others are computed
    static constexpr int kFieldOf[39] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                         26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 39, 40};
    // kFieldOf maps result column c to its field. Field indices it skips stay null until the loop
    // below fills the computed ones.
    QVector<QVector<QVariant>> source;
    // The SQLite path reads through the library's own rows, and each distinct date text is
    // converted once per call. Every row vector is sized for all fields, so computed fields start
    // null.
    if (TSqliteRows::HandleOf(db)) {
        // straight from the file engine's library: no driver variants per value, and each
        // distinct date text is converted once
        TSqliteRows q(db, sql, {});
        QHash<QString, QVariant> dates;
        while (q.Next()) {
            QVector<QVariant> row(FieldCount());
            // Columns are read by position, so the select's column order must match kFieldOf.
            for (int c = 0; c < 39; ++c) {
                const TField* f = Fields(kFieldOf[c]);
                if (f->Kind() == K::DateTime && q.Type(c) == SQLITE_TEXT) {
                    const QString text = q.Text(c);
                    auto it = dates.constFind(text);
                    if (it == dates.constEnd()) {
                        it = dates.insert(text, SqliteFieldValue(f, q, c));
                    }
                    row[kFieldOf[c]] = *it;
                } else {
                    row[kFieldOf[c]] = SqliteFieldValue(f, q, c);
                }
            }
            source.append(std::move(row));
        }
    } else {
        QSqlQuery q = db.Query(sql);
        TKindConverter convert;
        // the server engine's common columns straight from its result, a text the same as the
        // row before's sharing its value
        QVector<TRepeatedValue> repeated(39);
        while (q.next()) {
            QVector<QVariant> row(FieldCount());
            const TServerRow server(q);
            for (int c = 0; c < 39; ++c) {
                const TField* f = Fields(kFieldOf[c]);
                row[kFieldOf[c]] =
                    server.Read(f, c, repeated[c], [&] { return convert(f->Kind(), q.value(c)); });
            }
            source.append(std::move(row));
        }
    }
    // in order and line order; sorted here, as an ORDER BY can lead the file engine's planner
    // to a nested scan of all order lines
    const int idCol = BillIdFld->Index();
    const int lineCol = OrderdlIdFld->Index();
    // Rows are ordered by order Id, then by line dlId, both compared as integers.
    const auto before = [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        const int ia = a[idCol].toInt();
        const int ib = b[idCol].toInt();
        return ia != ib ? ia < ib : a[lineCol].toInt() < b[lineCol].toInt();
    };
    // The sort is skipped when the rows already arrive in that order.
    if (!std::is_sorted(source.begin(), source.end(), before)) {
        std::sort(source.begin(), source.end(), before);
    }
    const int count = int(source.size());
    const int orderQty = OrderQtyFld->Index();
    const int completeQty = CompleteQtyFld->Index();
    QVector<QVector<QVariant>> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QVector<QVariant>& row = source[i];
        // Residual is ordered minus delivered, rounded by RoundQty.
        const double residual = RoundQty(Num(row[orderQty]) - Num(row[completeQty]));
        const bool terminated = !row[ComIdFld->Index()].isNull();
        // Without the flag every line is kept; with it, only lines still owing and not terminated
        // are kept.
        if (!unfinished || (residual > 0 && !terminated)) {
            row[ResidualQtyFld->Index()] = residual;
            // Fund uses the line's own Qty in its packing unit × Price × Discount, rounded by
            // RoundMoney; for example 10 × 3.5 × 0.9 = 31.5.
            row[FundFld->Index()] =
                RoundMoney(Num(row[QtyFld->Index()]) * Num(row[PriceFld->Index()]) *
                           Num(row[DiscountFld->Index()]));
            row[ComFlagFld->Index()] = ComFlagOf(residual, terminated);
            rows.append(std::move(row));
        }
        // Progress is reported for every source row, kept or not, as (total, done).
        if (OnProgress) {
            OnProgress(count, i + 1);
        }
    }
    // The computed rows are handed to the set, and the cursor goes to the first one.
    SetRows(std::move(rows));
    First();
}

bool TOrderProgress::ToggleTerminate() {
    // There is nothing to toggle on an inactive or empty set.
    if (!Active() || IsEmpty()) {
        return false;
    }
    TDatabase& db = Db();
    const int ordlId = OrderdlIdFld->AsInteger();
    const bool terminated = !ComIdFld->IsNull();
    const TDBParams key{DBParam(QStringLiteral("OrdlId"), ordlId)};
    int n = 0;
    {
        TTransaction tr(db);
        // one mark per line, also when two workstations terminate it at the same moment
        db.LockTable(QStringLiteral("ordercom"));
        // A terminated line loses its mark. Any other line gets one only when none exists, so n
        // stays 0 if another workstation added it first, and false is returned.
        if (terminated) {
            n = db.ExecSQL(QStringLiteral("delete from ordercom where OrdlId=:OrdlId"), key);
        } else if (db.ScalarValue(QStringLiteral("select count(*) from ordercom where "
                                                 "OrdlId=:OrdlId"),
                                  key)
                       .toInt() == 0) {
            n = db.ExecSQL(QStringLiteral("insert into ordercom(OrdlId) values (:OrdlId)"), key);
        }
        // On failure the method returns before Commit, so the transaction is never committed.
        if (n < 1) {
            return false;
        }
        tr.Commit();
    }
    // Only the current row is updated in memory, without rerunning Calculate. With the unfinished
    // filter on, a newly terminated row therefore stays visible until the next Calculate.
    Edit();
    ComIdFld->SetValue(terminated ? QVariant() : QVariant(ordlId));
    // !terminated is the new state, so the flag matches the mark just written.
    ComFlagFld->SetValue(ComFlagOf(ResidualQtyFld->AsFloat(), !terminated));
    Post();
    return true;
}

ROrderProgress TOrderProgress::AsData() const {
    ROrderProgress r;
    // Without a current row, a default record is returned.
    if (!Active() || IsEmpty()) {
        return r;
    }
    r.Id = BillIdFld->AsInteger();
    r.Code = CodeFld->AsString();
    r.BizDate = BizDateFld->AsDateTime();
    r.ClientId = ClientIdFld->AsInteger();
    r.OrderdlId = OrderdlIdFld->AsInteger();
    ReadWare(r);
    r.WareCostPrice = WareCostPriceFld->AsFloat();
    r.WareInnerPrice = WareInnerPriceFld->AsFloat();
    r.WareProfitRate = WareProfitRateFld->AsInteger();
    ReadWareSpec(r);
    r.UnitRate = UnitRateFld->AsFloat();
    r.UnitName = UnitNameFld->AsString();
    r.OrderQty = OrderQtyFld->AsFloat();
    r.CompleteQty = CompleteQtyFld->AsFloat();
    r.ResidualQty = ResidualQtyFld->AsFloat();
    r.Price = PriceFld->AsFloat();
    r.Discount = DiscountFld->AsFloat();
    r.Fund = FundFld->AsFloat();
    r.dlNote = dlNoteFld->AsString();
    return r;
}
