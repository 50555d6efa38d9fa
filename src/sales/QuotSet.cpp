/*
 * Defines the quotation search criteria and the quotation list, which has one row per quotation.
 * TQuotWhere holds the values a search form fills in. TQuotSet::Search reads those values into
 * conditions on the quotation master and, for goods criteria, on its lines. SearchById takes the
 * same path with only the bill key set.
 */
#include "sales/QuotSet.h"

#include "sales/SaleSet.h"
#include "sales/SalesOptions.h"

namespace {
using K = TFieldKind;
}

TQuotWhere::TQuotWhere(QObject* parent) : TCustomWhere(parent) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    BeginDateFld = AddFieldDef(K::DateTime, QStringLiteral("BeginDate"), QString(), true, 0);
    EndDateFld = AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QString(), true, 0);
    AddHouseClientFieldDefs(*this);
    AddKeyNameDefs(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
                   QStringLiteral("报价人"));
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QString(), true, 50);
    BillCodeFld = AddFieldDef(K::WideString, QStringLiteral("BillCode"), QString(), true, 50);
    AddGoodsWhereFields(*this);
    WareCodeXFld = AddFieldDef(K::WideString, QStringLiteral("WareCodeX"), QString(), true, 30);
    WareLookIdXFld = AddFieldDef(K::WideString, QStringLiteral("WareLookIdX"), QString(), true, 30);
    WareNameXFld = AddFieldDef(K::WideString, QStringLiteral("WareNameX"), QString(), true, 30);
    NoteFld = AddFieldDef(K::WideString, QStringLiteral("Note"), QString(), true, 50);
    // This runs last in the constructor, after every field definition above has been added.
    CreateCriteria();
}

void TQuotWhere::Clear() {
    // The house, client, goods class and goods keys come from the inherited field groups. Only the
    // criterion values listed here are cleared; every other field keeps its value.
    for (TField* f : {BillIdFld, BeginDateFld, EndDateFld, HouseIdFld, ClientIdFld, CodeFld,
                      BillCodeFld, WareCodeXFld, WareLookIdXFld, WareNameXFld, SalemanIdFld,
                      WareClassIdFld, WareIdFld, NoteFld}) {
        f->Clear();
    }
}

TQuotSet::TQuotSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    IdFld = AddField(K::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
    AddDocumentFields(*this);
    AddHouseClientFields(*this);
    AddClientContactFields(*this);
    AddKeyName(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
               QStringLiteral("报价人"));
    TotalFundFld =
        AddField(K::Currency, QStringLiteral("TotalFund"), -1, true, QStringLiteral("合计"));
    TimeLimitFld =
        AddField(K::DateTime, QStringLiteral("TimeLimit"), -1, true, QStringLiteral("有效期限"));
    AddStampFields(*this, QStringLiteral("备注"));
}

int TQuotSet::Search(TQuotWhere& where) {
    where.ApplyEdit();
    // the department narrows the list as in every other bill search
    static const TCriteria table = TCriteria{{"BillId", TMatch::Key, "m.Id"}} + kBillCriteria +
                                   TCriteria{{"Code", TMatch::Contains, "m.Code"},
                                             {"BillCode", TMatch::Contains, "m.OldCode"},
                                             {"Note", TMatch::Contains, "m.[Note]"},
                                             {"SalemanId", TMatch::Key, "m.SalemanId"}};
    // The select joins no lines, so each quotation appears once. The goods criteria reach the
    // lines only through the condition GoodsLinesCondition builds over the quotationfrmdl table.
    const QString cond = CriteriaConditions(where, Db(), table) +
                         GoodsLinesCondition(where, Db(), QStringLiteral("quotationfrmdl"));
    // The 1=1 keeps the where clause valid when cond is empty. Rows come in quotation key order.
    return Open(
        QStringLiteral(
            "select m.Id, m.Code, m.OldCode, m.BizDate, m.HouseId, m.ClientId, m.SalemanId, "
            "m.TotalFund, m.TimeLimit, m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.[Note], "
            "c.Name as ClientName, c.Linkman as ClientLinkman, c.Tel as ClientTel, "
            "c.Fax as ClientFax, c.Addr as ClientAddr, h.Name as HouseName, "
            "e.Name as SalemanName "
            "from quotationfrm m left join client c on c.Id=m.ClientId "
            "left join warehouse h on h.Id=m.HouseId left join employee e on e.Id=m.SalemanId "
            "where 1=1%1 order by m.Id")
            .arg(cond));
}

// Uses a local criteria object with only the key set.
bool TQuotSet::SearchById(int id) {
    TQuotWhere where;
    where.BillIdFld->SetValue(id);
    // Returns true only when exactly one quotation row comes back, so an unknown id gives false.
    return Search(where) == 1;
}
