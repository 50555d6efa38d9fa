/*
 * Defines the criteria for sales order searches and the order list that runs them. TOrderWhere
 * builds its fields and then its criteria once, in the constructor. Search turns those criteria
 * into SQL conditions through a fixed table that maps criterion names to columns, and adds a
 * goods-lines condition on orderfrmdl. It then opens one row per order, joined with the type,
 * client, saleman and warehouse names. SearchById and AsData build on Search to fetch a single
 * order and pass on its Id and Code.
 */
#include "sales/OrderSet.h"

#include "sales/SaleSet.h"
#include "sales/SalesOptions.h"

namespace {
using K = TFieldKind;
}

TOrderWhere::TOrderWhere(QObject* parent) : TGoodsBillWhere(parent) {
    AddPeriodFields();
    AddSalemanFields();
    UnFinishedFld =
        AddFieldDef(K::Boolean, QStringLiteral("UnFinished"), QStringLiteral("未完成"), true, 0);
    TimeLimitFld =
        AddFieldDef(K::DateTime, QStringLiteral("TimeLimit"), QStringLiteral("交货期限"), true, 0);
    TypeIdFld = AddFieldDef(K::Integer, QStringLiteral("TypeId"), QString(), false, 0);
    AddGoodsWhereFields(*this);
    AddGoodsTextFields();
    BillCodeFld = AddFieldDef(K::WideString, QStringLiteral("BillCode"), QStringLiteral("订单编号"),
                              true, 30);
    CreateCriteria();
    // UnFinished starts as False rather than null, so a fresh criteria set does not restrict
    // results to open orders.
    UnFinishedFld->SetValue(false);
}

// BillCode is saved before the base Clear and put back after it, so clearing keeps the code being
// searched for. UnFinished is reset to False, as after construction.
void TOrderWhere::Clear() {
    const QVariant billCode = BillCodeFld->Value();
    TCustomWhere::Clear();
    BillCodeFld->SetValue(billCode);
    UnFinishedFld->SetValue(false);
}

TOrderSet::TOrderSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    IdFld = AddField(K::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
    AddDocumentFields(*this);
    AddKeyName(*this, TypeIdFld, TypeNameFld, QStringLiteral("Type"), 30, QStringLiteral("类别"));
    AddHouseClientFields(*this);
    ClientLinkmanFld = AddField(K::WideString, QStringLiteral("ClientLinkman"), 50, true,
                                QStringLiteral("客户联系人"));
    ClientTelFld =
        AddField(K::WideString, QStringLiteral("ClientTel"), 50, true, QStringLiteral("客户电话"));
    ClientFaxFld =
        AddField(K::WideString, QStringLiteral("ClientFax"), 50, true, QStringLiteral("客户传真"));
    AddKeyName(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
               QStringLiteral("业务员"));
    TotalFundFld =
        AddField(K::Currency, QStringLiteral("TotalFund"), -1, true, QStringLiteral("折后货款"));
    TimeLimitFld =
        AddField(K::DateTime, QStringLiteral("TimeLimit"), -1, true, QStringLiteral("交货期限"));
    AddStampFields(*this, QStringLiteral("备注"));
}

int TOrderSet::Search(TOrderWhere& where) {
    where.ApplyEdit();
    // The table is a function-local static, built on the first call and shared by every later one.
    // BillId, SalemanId and TypeId match as keys, TimeLimit bounds m.TimeLimit from above as a
    // date, and kBillCriteria supplies the rest between them.
    static const TCriteria table = TCriteria{{"BillId", TMatch::Key, "m.Id"}} + kBillCriteria +
                                   TCriteria{{"SalemanId", TMatch::Key, "m.SalemanId"},
                                             {"TimeLimit", TMatch::DateTo, "m.TimeLimit"},
                                             {"TypeId", TMatch::Key, "m.TypeId"}};
    // Both parts are appended after "where 1=1", so when neither yields a condition, every order
    // is listed.
    const QString cond = CriteriaConditions(where, Db(), table) +
                         GoodsLinesCondition(where, Db(), QStringLiteral("orderfrmdl"));
    return Open(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.TypeId, m.HouseId, m.ClientId, "
            "m.SalemanId, m.TotalFund, m.TimeLimit, m.Billman, m.BillTime, m.Checkman, "
            "m.CheckTime, m.[Note], t.Name as TypeName, c.Name as ClientName, "
            "c.Linkman as ClientLinkman, c.Tel as ClientTel, c.Fax as ClientFax, "
            "h.Name as HouseName, e.Name as SalemanName "
            "from orderfrm m left join orderfrmtype t on t.Id=m.TypeId "
            "left join client c on c.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "left join warehouse h on h.Id=m.HouseId where 1=1%1 order by m.Id")
            .arg(cond));
}

// True only when Search returns exactly 1 for the id; any other result gives false.
bool TOrderSet::SearchById(int id) {
    TOrderWhere where;
    where.BillIdFld->SetValue(id);
    return Search(where) == 1;
}

// With a closed or empty set, the result keeps Id 0 and an empty Code.
ROrdercord TOrderSet::AsData() const {
    ROrdercord r;
    if (Active() && !IsEmpty()) {
        r.Id = IdFld->AsInteger();
        r.Code = CodeFld->AsString();
    }
    return r;
}
