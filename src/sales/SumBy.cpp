/*
 * Builds the sales summaries by client, department, salesman, goods category and goods. Each
 * Calculate applies the criteria's edit, reads grouped sale sums (and, for the first three,
 * expense sums), fills one row per item with SetFigures, and hands all rows to Load at once.
 * ReadSales adds every group's sale amount to m_total, and SetFigures divides by it for the share.
 * m_total must therefore be reset before ReadSales, and SetFigures may run only after all sales
 * have been read. Sums are rounded to fixed decimals so both engines give the same figures.
 */
#include "sales/SumBy.h"

#include "data/StampFields.h"
#include "master/ClientSet.h"
#include "master/MasterSets.h"

#include "core/Common.h"

#include "core/Errors.h"
#include "data/Database.h"
#include "sales/SalesOptions.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {
using K = TFieldKind;

// Sums of the engines differ in the last bits (their own summing order): currency figures are
// held to four decimals, quantities to six, so that both engines give the same rows.
constexpr int kCurrencyDecimals = 4;
constexpr int kQtyDecimals = 6;

// t.Sign from saletype signs each line. Quantities are counted in base units as UnitRate*Qty, and
// the inner and cost amounts are per-unit prices times that quantity. The four columns become
// values 1 to 4 in ReadSales.
const QString kSums =
    QStringLiteral("sum(t.Sign*d.UnitRate*d.Qty) as Qty, sum(t.Sign*d.Fund) as SaleFund, "
                   "sum(t.Sign*d.InnerPrice*d.UnitRate*d.Qty) as InnerFund, "
                   "sum(t.Sign*d.CostPrice*d.UnitRate*d.Qty) as CostFund");

QVariant Rounded(const QVariant& v, int decimals) {
    // A null sum stays null, so an item without sales shows an empty figure rather than 0.
    return v.isNull() ? QVariant() : QVariant(RoundDecimal(v.toDouble(), decimals));
}

double Num(const QVariant& v) {
    // Null counts as 0, but only in arithmetic.
    return v.isNull() ? 0.0 : v.toDouble();
}

// Master rows in a fixed order on both engines: the server's collation would sort Chinese
// names and category codes differently from the file engine.
struct TListRow {
    QVector<QVariant> Values;
};

// The rows of a master set opened on the summary's session, the given fields, by Id.
template <class TSet> QVector<TListRow> ReadMaster(TSet& set, const QStringList& fields) {
    // Every master row is loaded, not only those matching the criteria.
    set.OpenAll();
    QList<TField*> f;
    for (const QString& name : fields) {
        // The first name must be the Id, because the sort below and the callers read Values[0] as
        // the key.
        f << set.FieldByName(name);
    }
    QVector<TListRow> rows;
    rows.reserve(set.RecordCount());
    for (set.First(); !set.Eof(); set.Next()) {
        TListRow r;
        r.Values.reserve(f.size());
        for (const TField* x : f) {
            r.Values << x->Value();
        }
        rows << std::move(r);
    }
    // The rows are sorted in memory by numeric Id, for example Ids 10 and 2 give 2 then 10,
    // whatever order the engine returned them in.
    std::sort(rows.begin(), rows.end(), [](const TListRow& a, const TListRow& b) {
        return a.Values[0].toInt() < b.Values[0].toInt();
    });
    return rows;
}

QVector<TListRow> ReadList(TDatabase& db, const QString& sql) {
    // ReadList keeps the order of the SQL and copies as many columns as the statement returns.
    QSqlQuery q = db.Query(sql);
    QVector<TListRow> rows;
    const int n = q.record().count();
    while (q.next()) {
        TListRow r;
        r.Values.reserve(n);
        for (int i = 0; i < n; ++i) {
            r.Values << q.value(i);
        }
        rows << std::move(r);
    }
    return rows;
}
} // namespace

TSumBy::TSumBy(TDatabase* db, QObject* parent) : TQzClientDataSet(parent), m_db(db) {}

TDatabase& TSumBy::Db() const {
    return SessionOf(m_db);
}

void TSumBy::DeclareFigures() {
    QtyFld = AddFieldDef(K::Float, QStringLiteral("Qty"), QStringLiteral("销售数量"), true, 0);
    SaleFundFld =
        AddFieldDef(K::Currency, QStringLiteral("SaleFund"), QStringLiteral("销售金额"), true, 0);
    SalePercentFld =
        AddFieldDef(K::Currency, QStringLiteral("SalePercent"), QStringLiteral("销售比%"), true, 0);
    InnerFundFld =
        AddFieldDef(K::Currency, QStringLiteral("InnerFund"), QStringLiteral("内部金额"), true, 0);
    CostFundFld =
        AddFieldDef(K::Currency, QStringLiteral("CostFund"), QStringLiteral("成本金额"), true, 0);
    OutlayFundFld =
        AddFieldDef(K::Currency, QStringLiteral("OutlayFund"), QStringLiteral("产生费用"), true, 0);
    ProfitFundFld =
        AddFieldDef(K::Currency, QStringLiteral("ProfitFund"), QStringLiteral("利润"), true, 0);
    // The data set is created here, so each subclass declares its key and name fields first and
    // calls DeclareFigures last.
    CreateDataSet();
}

QString TSumBy::DateConditions(TSaleWhere& where) const {
    QString c;
    // The column is left unqualified so the same condition text fits both the outlay query and the
    // sale queries.
    TCustomWhere::AddDateFrom(c, Db(), QStringLiteral("BizDate"), where.BeginDateFld);
    TCustomWhere::AddDateTo(c, Db(), QStringLiteral("BizDate"), where.EndDateFld);
    return c;
}

QString TSumBy::GoodsConditions(TSaleWhere& w) const {
    QString c;
    // These conditions name m, d and w, so they can only be used in statements that join sale m,
    // saledl d and ware w.
    TCustomWhere::AddDateFrom(c, Db(), QStringLiteral("m.BizDate"), w.BeginDateFld);
    TCustomWhere::AddDateTo(c, Db(), QStringLiteral("m.BizDate"), w.EndDateFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.ClientId"), w.ClientIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.HouseId"), w.HouseIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.SalemanId"), w.SalemanIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.TypeId"), w.TypeIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("d.WareId"), w.WareIdFld);
    if (TCustomWhere::IsSet(w.WareClassIdFld)) {
        // the category and every category below it
        QString code;
        // The category filter is a prefix match on wareclass Code, which is how one category also
        // takes in those below it.
        TCustomWhere::AddPrefix(code, QStringLiteral("Code"), w.WareClassIdFld);
        c += QStringLiteral(" and w.ClassId in (select Id from wareclass where 1=1%1)").arg(code);
    }
    // ware w is joined on the line's goods: the substrings apply to it directly
    TCustomWhere::AddContains(c, QStringLiteral("w.Code"), w.WareCodeXFld);
    TCustomWhere::AddContains(c, QStringLiteral("w.LookId"), w.WareLookIdXFld);
    TCustomWhere::AddContains(c, QStringLiteral("w.Name"), w.WareNameXFld);
    return c;
}

QHash<int, QVariant> TSumBy::ReadOutlay(const QString& keyColumn, const QString& dates) const {
    // Expenses are signed and summed per key column, within the dates only.
    QSqlQuery q = Db().Query(QStringLiteral("select %1, sum(Sign*Fund) from outlay where 1=1%2 "
                                            "group by %1")
                                 .arg(keyColumn, dates));
    QHash<int, QVariant> sums;
    while (q.next()) {
        // Expenses with a null key are left out and reach no row.
        if (!q.value(0).isNull()) {
            sums.insert(q.value(0).toInt(), Rounded(q.value(1), kCurrencyDecimals));
        }
    }
    return sums;
}

QVector<TSumBy::TSales> TSumBy::ReadSales(const QString& sql, bool withCommission) {
    QSqlQuery q = Db().Query(sql);
    const int n = q.record().count();
    // Columns are the key, the four sums, the commission when asked for, and then any extra
    // columns. For example, the goods query returns WareId and four sums, then seven ware texts at
    // 5 to 11, which become Extra 0 to 6.
    const int extraFrom = withCommission ? 6 : 5;
    QVector<TSales> out;
    while (q.next()) {
        TSales s;
        s.Key = q.value(0);
        s.Qty = Rounded(q.value(1), kQtyDecimals);
        s.SaleFund = Rounded(q.value(2), kCurrencyDecimals);
        s.InnerFund = Rounded(q.value(3), kCurrencyDecimals);
        s.CostFund = Rounded(q.value(4), kCurrencyDecimals);
        if (withCommission) {
            s.Commission = Rounded(q.value(5), kCurrencyDecimals);
        }
        for (int i = extraFrom; i < n; ++i) {
            s.Extra << q.value(i);
        }
        // Every group is added, including one with a null key and keys no listed item has, so the
        // shares of the shown rows may not add up to 100.
        m_total += Num(s.SaleFund);
        out << std::move(s);
    }
    return out;
}

void TSumBy::SetFigures(QVector<QVariant>& row, const TSales* sales, const QVariant& outlay,
                        TProfit profit) const {
    // The expense is written even when the item has no sales.
    row[OutlayFundFld->Index()] = outlay;
    if (sales) {
        row[QtyFld->Index()] = sales->Qty;
        row[SaleFundFld->Index()] = sales->SaleFund;
        row[InnerFundFld->Index()] = sales->InnerFund;
        row[CostFundFld->Index()] = sales->CostFund;
        // Nothing to share out when the sales of the query add up to 0 (returns as large as
        // the sales, or none at all): the share stays empty instead of dividing by 0.
        const double total = RoundDecimal(m_total, kCurrencyDecimals);
        if (total != 0.0) {
            // For example, 300 sold of a total of 1200 gives 25.00.
            row[SalePercentFld->Index()] = RoundDecimal(Num(sales->SaleFund) / total * 100, 2);
        }
    }
    QVariant result;
    // The commission profit is commission minus expense. With no sales and an expense of 50 it is
    // -50; with neither, it stays empty.
    if (profit == TProfit::Commission) {
        if (sales) {
            result = Num(sales->Commission) - Num(outlay);
        } else if (!outlay.isNull()) {
            result = -outlay.toDouble();
        }
    } else {
        const QVariant sale = sales ? sales->SaleFund : QVariant();
        const QVariant cost = sales ? sales->CostFund : QVariant();
        // The margin is empty only when sale, cost and expense are all null. For example, sale
        // 100, cost 60 and expense 10 give 30.
        if (!sale.isNull() || !cost.isNull() || !outlay.isNull()) {
            result = Num(sale) - Num(cost) - Num(outlay);
        }
    }
    row[ProfitFundFld->Index()] = Rounded(result, kCurrencyDecimals);
}

void TSumBy::Load(QVector<QVector<QVariant>>&& rows) {
    // Controls are disabled around the load, and re-enabled before the exception is rethrown, so a
    // failing load does not leave them disabled.
    DisableControls();
    try {
        LoadRows(std::move(rows));
        First();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

namespace {
// The grouped sales by integer key (a Null key matches no listed item).
template <typename S> QHash<int, const S*> IndexSales(const QVector<S>& sales) {
    QHash<int, const S*> index;
    index.reserve(sales.size());
    for (const S& s : sales) {
        if (!s.Key.isNull()) {
            // The query groups by key, so each key is inserted once.
            index.insert(s.Key.toInt(), &s);
        }
    }
    return index;
}
} // namespace

// ---------------------------------------------------------------------------------- client

TSumByClient::TSumByClient(TDatabase* db, QObject* parent) : TSumBy(db, parent) {
    // The key and name fields come first, then the contact fields; DeclareFigures must stay last
    // because it creates the data set.
    AddKeyNameDefs(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
    AddClientContactFieldDefs(*this);
    ItemFld = ClientNameFld;
    DeclareFigures();
}

void TSumByClient::Calculate(TSaleWhere& where) {
    where.ApplyEdit();
    const QString dates = DateConditions(where);
    const QHash<int, QVariant> outlay = ReadOutlay(QStringLiteral("ClientId"), dates);
    // Reset before ReadSales, which adds to it.
    m_total = 0;
    const QVector<TSales> sales =
        ReadSales(QStringLiteral("select m.ClientId, %1 from sale m, saledl d, saletype t "
                                 "where m.Id=d.MastId and m.TypeId=t.Id%2 group by m.ClientId")
                      .arg(kSums, dates),
                  false);
    const auto index = IndexSales(sales);
    QVector<QVector<QVariant>> rows;
    TClientSet clients(&Db());
    for (const TListRow& c : ReadMaster(clients, {QStringLiteral("Id"), QStringLiteral("Name"),
                                                  QStringLiteral("Linkman"), QStringLiteral("Tel"),
                                                  QStringLiteral("Fax"), QStringLiteral("Addr")})) {
        QVector<QVariant> row = NewRow();
        const int id = c.Values[0].toInt();
        row[ClientIdFld->Index()] = c.Values[0];
        row[ClientNameFld->Index()] = c.Values[1];
        row[ClientLinkmanFld->Index()] = c.Values[2];
        row[ClientTelFld->Index()] = c.Values[3];
        row[ClientFaxFld->Index()] = c.Values[4];
        row[ClientAddrFld->Index()] = c.Values[5];
        // A client without sales gets a null sales pointer and, without expenses, a null outlay,
        // so its figures stay empty. Sales of clients missing from the list count in the total but
        // get no row.
        SetFigures(row, index.value(id), outlay.value(id), TProfit::Margin);
        rows << std::move(row);
    }
    Load(std::move(rows));
}

// ---------------------------------------------------------------------------------- department

TSumByHouse::TSumByHouse(TDatabase* db, QObject* parent) : TSumBy(db, parent) {
    AddKeyNameDefs(*this, HouseIdFld, HouseNameFld, QStringLiteral("House"), 50,
                   QStringLiteral("部门"));
    ItemFld = HouseNameFld;
    DeclareFigures();
}

void TSumByHouse::Calculate(TSaleWhere& where) {
    where.ApplyEdit();
    const QString dates = DateConditions(where);
    // Expenses are grouped per department with the same date conditions as the sales.
    const QHash<int, QVariant> outlay = ReadOutlay(QStringLiteral("HouseId"), dates);
    m_total = 0;
    const QVector<TSales> sales =
        ReadSales(QStringLiteral("select m.HouseId, %1 from sale m, saledl d, saletype t "
                                 "where m.Id=d.MastId and m.TypeId=t.Id%2 group by m.HouseId")
                      .arg(kSums, dates),
                  false);
    const auto index = IndexSales(sales);
    QVector<QVector<QVariant>> rows;
    THouseSet houses(&Db());
    for (const TListRow& h : ReadMaster(houses, {QStringLiteral("Id"), QStringLiteral("Name")})) {
        QVector<QVariant> row = NewRow();
        const int id = h.Values[0].toInt();
        row[HouseIdFld->Index()] = h.Values[0];
        row[HouseNameFld->Index()] = h.Values[1];
        SetFigures(row, index.value(id), outlay.value(id), TProfit::Margin);
        rows << std::move(row);
    }
    Load(std::move(rows));
}

// ---------------------------------------------------------------------------------- salesman

TSumBySaleman::TSumBySaleman(TDatabase* db, QObject* parent) : TSumBy(db, parent) {
    AddKeyNameDefs(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
                   QStringLiteral("销售员"));
    ItemFld = SalemanNameFld;
    DeclareFigures();
}

void TSumBySaleman::Calculate(TSaleWhere& where) {
    where.ApplyEdit();
    // only the dates count here: the summary covers every salesman
    const QString dates = DateConditions(where);
    const QHash<int, QVariant> outlay = ReadOutlay(QStringLiteral("SalemanId"), dates);
    m_total = 0;
    // the commission: the margin over the settlement price times the line's rate in per cent
    const QVector<TSales> sales = ReadSales(
        QStringLiteral("select m.SalemanId, %1, "
                       "sum((t.Sign*d.Fund-t.Sign*d.InnerPrice*d.UnitRate*d.Qty)*d.ProfitRate/100) "
                       "as ProfitFund from sale m, saledl d, saletype t "
                       "where m.Id=d.MastId and m.TypeId=t.Id%2 group by m.SalemanId")
            .arg(kSums, dates),
        true);
    const auto index = IndexSales(sales);
    // in the order of the employee list (by name)
    TEmployeeSet employeeSet(&Db());
    QVector<TListRow> employees =
        ReadMaster(employeeSet, {QStringLiteral("Id"), QStringLiteral("Name")});
    // ReadMaster has already sorted by Id, so a stable sort keeps equal names in Id order.
    // QString's operator< compares code units, not a collation.
    std::stable_sort(employees.begin(), employees.end(), [](const TListRow& a, const TListRow& b) {
        return a.Values[1].toString() < b.Values[1].toString();
    });
    QVector<QVector<QVariant>> rows;
    for (const TListRow& e : employees) {
        QVector<QVariant> row = NewRow();
        const int id = e.Values[0].toInt();
        row[SalemanIdFld->Index()] = e.Values[0];
        row[SalemanNameFld->Index()] = e.Values[1];
        // Salesmen are the only summary whose profit is commission minus expense.
        SetFigures(row, index.value(id), outlay.value(id), TProfit::Commission);
        rows << std::move(row);
    }
    Load(std::move(rows));
}

// ---------------------------------------------------------------------------------- category

TSumByWareclass::TSumByWareclass(TDatabase* db, QObject* parent) : TSumBy(db, parent) {
    CataCodeFld = AddFieldDef(K::WideString, QStringLiteral("CataCode"), QString(), false, 50);
    CataNameFld =
        AddFieldDef(K::WideString, QStringLiteral("CataName"), QStringLiteral("类别"), true, 50);
    ItemFld = CataNameFld;
    DeclareFigures();
}

void TSumByWareclass::Calculate(TSaleWhere& where) {
    where.ApplyEdit();
    m_total = 0;
    // Categories have no expenses: SetFigures gets a null outlay below.
    QVector<TSales> sales =
        ReadSales(QStringLiteral("select w.ClassId, %1 from sale m, saledl d, saletype t, ware w "
                                 "where m.Id=d.MastId and m.TypeId=t.Id and d.WareId=w.Id%2 "
                                 "group by w.ClassId")
                      .arg(kSums, GoodsConditions(where)),
                  false);
    // goods without a category come after the list, in the order of their class value
    std::sort(sales.begin(), sales.end(), [](const TSales& a, const TSales& b) {
        // A null key sorts before any number, so among the unlisted groups it is appended first.
        // For example, keys {7, null, 3} become null, 3, 7.
        if (a.Key.isNull() || b.Key.isNull()) {
            return a.Key.isNull() && !b.Key.isNull();
        }
        return a.Key.toInt() < b.Key.toInt();
    });
    QVector<QVector<QVariant>> rows;
    QHash<int, int> rowOfCategory;
    for (const TListRow& c : ReadList(
             Db(), QStringLiteral("select Id, Code, Name from wareclass order by SlfId, Id"))) {
        QVector<QVariant> row = NewRow();
        row[CataCodeFld->Index()] = c.Values[1];
        row[CataNameFld->Index()] = c.Values[2];
        // Maps a category Id to the index of its row for the matching below.
        rowOfCategory.insert(c.Values[0].toInt(), int(rows.size()));
        rows << std::move(row);
    }
    for (const TSales& s : sales) {
        const auto it =
            s.Key.isNull() ? rowOfCategory.constEnd() : rowOfCategory.constFind(s.Key.toInt());
        if (it != rowOfCategory.constEnd()) {
            SetFigures(rows[*it], &s, QVariant(), TProfit::Margin);
        } else {
            QVector<QVariant> row = NewRow();
            // An unlisted category shows its key as both code and name; the null key leaves both
            // empty.
            const QVariant text = s.Key.isNull() ? QVariant() : QVariant(s.Key.toString());
            row[CataCodeFld->Index()] = text;
            row[CataNameFld->Index()] = text;
            SetFigures(row, &s, QVariant(), TProfit::Margin);
            rows << std::move(row);
        }
    }
    Load(std::move(rows));
}

// ---------------------------------------------------------------------------------- goods

TSumByWare::TSumByWare(TDatabase* db, QObject* parent) : TSumBy(db, parent) {
    AddWareFieldDefs(*this, 50);
    // The goods name names the row.
    ItemFld = WareNameFld;
    DeclareFigures();
}

void TSumByWare::Calculate(TSaleWhere& where) {
    where.ApplyEdit();
    m_total = 0;
    // Only goods with sales get a row, in WareId order.
    const QVector<TSales> sales = ReadSales(
        // grouped by the goods alone, their texts joined afterwards: grouping by every text
        // column as well makes the file engine sort them all
        QStringLiteral("select s.*, w.LookId, w.Code, w.Name, w.PartNo, w.Brand, w.Package, "
                       "w.[Unit] from (select d.WareId, %1 from sale m, saledl d, saletype t, "
                       "ware w where m.Id=d.MastId and m.TypeId=t.Id and w.Id=d.WareId%2 "
                       "group by d.WareId) s inner join ware w on w.Id=s.WareId "
                       "order by s.WareId")
            .arg(kSums, GoodsConditions(where)),
        false);
    // This order matches the select's w.LookId to w.[Unit], that is Extra 0 to 6.
    TField* const goods[] = {WareLookIdFld, WareCodeFld,    WareNameFld, WarePartNoFld,
                             WareBrandFld,  WarePackageFld, WareUnitFld};
    QVector<QVector<QVariant>> rows;
    rows.reserve(sales.size());
    for (const TSales& s : sales) {
        QVector<QVariant> row = NewRow();
        row[WareIdFld->Index()] = s.Key;
        for (int i = 0; i < 7; ++i) {
            // QVector::value gives a null QVariant if the statement returned fewer columns.
            row[goods[i]->Index()] = s.Extra.value(i);
        }
        // Goods have no expenses, so the profit is sale minus cost.
        SetFigures(row, &s, QVariant(), TProfit::Margin);
        rows << std::move(row);
    }
    Load(std::move(rows));
}
