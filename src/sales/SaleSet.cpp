/*
 * Defines the delivery search criteria, the shared criteria tables, the SQL fragment helpers built
 * on them, and the delivery bill list. A TSaleWhere is assembled from field groups, and its
 * criteria are created only once all fields exist. TSaleSet::Search turns a TSaleWhere into " and
 * ..." conditions through the tables. It adds a goods condition over the detail lines and opens
 * one master query. Every SQL piece here assumes the master alias m, the goods alias w and the
 * category alias a.
 */
#include "sales/SaleSet.h"

#include "sales/SalesOptions.h"

namespace {
using K = TFieldKind;
}

// The date range is added before the department and client fields, so it leads the criteria's
// field order.
void TGoodsBillWhere::AddPeriodFields() {
    BeginDateFld = AddFieldDef(K::DateTime, QStringLiteral("BeginDate"),
                               QStringLiteral("订单日期(始)"), true, 0);
    EndDateFld = AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QStringLiteral("订单日期(止)"),
                             true, 0);
    AddHouseClientFieldDefs(*this);
}

void TGoodsBillWhere::AddSalemanFields() {
    AddKeyNameDefs(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
                   QStringLiteral("业务员"));
}

void TGoodsBillWhere::AddGoodsTextFields() {
    WareCodeXFld =
        AddFieldDef(K::WideString, QStringLiteral("WareCodeX"), QStringLiteral("货号"), true, 30);
    WareLookIdXFld = AddFieldDef(K::WideString, QStringLiteral("WareLookIdX"),
                                 QStringLiteral("助查码"), true, 30);
    WareNameXFld =
        AddFieldDef(K::WideString, QStringLiteral("WareNameX"), QStringLiteral("品名"), true, 30);
    UserCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("UserCode"), QStringLiteral("单号"), true, 20);
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
}

// The order of these calls sets the order of the fields. CreateCriteria runs last, once every
// field it reads exists.
TSaleWhere::TSaleWhere(QObject* parent) : TGoodsBillWhere(parent) {
    AddPeriodFields();
    DistCodeFld = AddFieldDef(K::WideString, QStringLiteral("DistCode"), QString(), false, 30);
    AddSalemanFields();
    AddGoodsWhereFields(*this);
    AddKeyNameDefs(*this, TypeIdFld, TypeNameFld, QStringLiteral("Type"), 20,
                   QStringLiteral("类别"));
    AddGoodsTextFields();
    OrdCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("OrdCode"), QStringLiteral("订单号"), true, 30);
    OrdlIdFld = AddFieldDef(K::Integer, QStringLiteral("OrdlId"), QString(), false, 0);
    InvIfFld = AddFieldDef(K::Boolean, QStringLiteral("InvIf"), QString(), false, 0);
    CreateCriteria();
}

// Each row names a criteria field, how it matches and the column it tests. All columns are on m,
// so a query using these rows must alias its master table as m.
const TCriteria kBillCriteria{{"BeginDate", TMatch::DateFrom, "m.BizDate"},
                              {"EndDate", TMatch::DateTo, "m.BizDate"},
                              {"ClientId", TMatch::Key, "m.ClientId"},
                              {"HouseId", TMatch::Key, "m.HouseId"}};

const TCriteria kSaleCriteria = kBillCriteria + TCriteria{{"SalemanId", TMatch::Key, "m.SalemanId"},
                                                          {"TypeId", TMatch::Key, "m.TypeId"}};

// The Prefix row tests a.Code. A query using it needs CategoryJoin, or alias a is unknown.
const TCriteria kGoodsCriteria{{"WarecataCode", TMatch::Prefix, "a.Code"},
                               {"WareCodeX", TMatch::Contains, "w.Code"},
                               {"WareLookIdX", TMatch::Contains, "w.LookId"},
                               {"WareNameX", TMatch::Contains, "w.Name"}};

QString SaleGoodsConditions(const TCustomWhere& where, const TDatabase& db) {
    // The table is built once on the first call, with WareId ahead of the shared goods rows.
    static const TCriteria goods = TCriteria{{"WareId", TMatch::Key, "w.Id"}} + kGoodsCriteria;
    return CriteriaConditions(where, db, goods);
}

// With no goods criterion set, the result is empty and bills are not restricted by their lines.
QString GoodsLinesCondition(const TCustomWhere& where, const TDatabase& db, const QString& lines) {
    const QString goods = SaleGoodsConditions(where, db);
    if (goods.isEmpty()) {
        return QString();
    }
    // "where 1=1" lets each goods condition be appended as " and ...". The IN subquery lists a
    // bill once even when two of its lines match.
    return QStringLiteral(" and m.Id in (select d.MastId from %1 d inner join ware w on "
                          "d.WareId=w.Id%2 where 1=1%3)")
        .arg(lines, CategoryJoin(where.FieldByName(QStringLiteral("WarecataCode"))), goods);
}

// The wareclass join is added only when a category is set, so searches without one skip it.
QString CategoryJoin(const TField* cataCode) {
    return TCustomWhere::IsSet(cataCode)
               ? QStringLiteral(" left join wareclass a on a.Id=w.ClassId")
               : QString();
}

TSaleSet::TSaleSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    IdFld = AddField(K::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
    AddDocumentFields(*this);
    AddHouseClientFields(*this);
    AddKeyName(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
               QStringLiteral("业务员"));
    AddKeyName(*this, TypeIdFld, TypeNameFld, QStringLiteral("Type"), 50, QStringLiteral("类别"));
    TotalFundFld =
        AddField(K::Currency, QStringLiteral("TotalFund"), -1, true, QStringLiteral("合计金额"));
    AddStampFields(*this, QStringLiteral("备注"));
    ConveyancerFld =
        AddField(K::WideString, QStringLiteral("Conveyancer"), 50, true, QStringLiteral("运输商"));
    TranscostsFld =
        AddField(K::Currency, QStringLiteral("Transcosts"), -1, true, QStringLiteral("运输费用"));
    TranscodeFld =
        AddField(K::WideString, QStringLiteral("Transcode"), 50, true, QStringLiteral("运单号"));
    DiscountFundFld =
        AddField(K::Currency, QStringLiteral("DiscountFund"), -1, true, QStringLiteral("折让"));
}

int TSaleSet::Search(TSaleWhere& where) {
    where.ApplyEdit();
    // Adds BillId on m.Id, which is what SearchById fills in.
    static const TCriteria table = kSaleCriteria + TCriteria{{"BillId", TMatch::Key, "m.Id"}};
    // Both parts start with " and", which is why the statement uses "where 1=1%1".
    const QString cond = CriteriaConditions(where, Db(), table) +
                         GoodsLinesCondition(where, Db(), QStringLiteral("saledl"));
    return Open(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.ClientId, m.SalemanId, "
            "m.TypeId, m.TotalFund, m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.[Note], "
            "m.Conveyancer, m.Transcosts, m.Transcode, m.DiscountFund, c.Name as ClientName, "
            "h.Name as HouseName, e.Name as SalemanName, t.Name as TypeName "
            "from sale m left join client c on c.Id=m.ClientId "
            "left join warehouse h on h.Id=m.HouseId left join employee e on e.Id=m.SalemanId "
            "left join saletype t on t.Id=m.TypeId where 1=1%1 order by m.Id")
            .arg(cond));
}

// A fresh TSaleWhere has only the Id set, so no other criterion narrows the search.
bool TSaleSet::SearchById(int id) {
    TSaleWhere where;
    where.BillIdFld->SetValue(id);
    return Search(where) == 1;
}
