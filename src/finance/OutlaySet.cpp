/*
 * Defines the outlay search criteria and the outlay list. TOutlaySet owns a TOutlayWhere as Where.
 * Search applies its edits, turns the filled criteria into SQL conditions through a table of field
 * names, match kinds and columns, and opens the joined list ordered by Id. After each open,
 * AfterOpen writes the amount in words into every row, so that column is only filled once a query
 * has run.
 */
#include "finance/OutlaySet.h"

#include "core/Common.h"
#include "data/Criteria.h"

namespace {

using K = TFieldKind;

} // namespace

// A criterion takes effect only through the entry with its name in the table of Search, so
// renaming a field here needs the same change there.
TOutlayWhere::TOutlayWhere(QObject* parent) : TCustomWhere(parent) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QString(), true, 20);
    BizDate1Fld = AddFieldDef(K::DateTime, QStringLiteral("BizDate1"), QString(), true, 0);
    BizDate2Fld = AddFieldDef(K::DateTime, QStringLiteral("BizDate2"), QString(), true, 0);
    ItemIdFld = AddFieldDef(K::Integer, QStringLiteral("ItemId"), QString(), false, 0);
    ItemNameFld = AddFieldDef(K::WideString, QStringLiteral("ItemName"), QString(), true, 30);
    BankIdFld = AddFieldDef(K::Integer, QStringLiteral("BankId"), QString(), false, 0);
    BankNameFld = AddFieldDef(K::WideString, QStringLiteral("BankName"), QString(), true, 30);
    Fund1Fld = AddFieldDef(K::Float, QStringLiteral("Fund1"), QString(), true, 0);
    Fund2Fld = AddFieldDef(K::Float, QStringLiteral("Fund2"), QString(), true, 0);
    ClientIdFld = AddFieldDef(K::Integer, QStringLiteral("ClientId"), QString(), false, 0);
    ClientNameFld = AddFieldDef(K::WideString, QStringLiteral("ClientName"), QString(), true, 30);
    HandmanIdFld = AddFieldDef(K::Integer, QStringLiteral("HandmanId"), QString(), false, 0);
    HandmanNameFld = AddFieldDef(K::WideString, QStringLiteral("HandmanName"), QString(), true, 30);
    SalemanIdFld = AddFieldDef(K::Integer, QStringLiteral("SalemanId"), QString(), false, 0);
    SignIdFld = AddFieldDef(K::Integer, QStringLiteral("SignId"), QString(), false, 0);
    DeptIdFld = AddFieldDef(K::Integer, QStringLiteral("DeptId"), QString(), false, 0);
    CreateCriteria();
}

// Where gets the set as its QObject parent, so Qt deletes it together with the set.
TOutlaySet::TOutlaySet(TDatabase* db, QObject* parent)
    : TRecordSet(db, parent), Where(new TOutlayWhere(this)) {
    IdFld = AddField(K::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("Id"));
    CodeFld = AddField(K::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("单号"));
    BizDateFld = AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
    SignFld = AddField(K::Integer, QStringLiteral("Sign"), -1, true, QStringLiteral("方向"));
    // The id and name pointer members are set nowhere else in this file; AddKeyName receives both
    // with a base name, a size and a caption, and the pairs below follow the same pattern.
    AddKeyName(*this, ItemIdFld, ItemNameFld, QStringLiteral("Item"), 30, QStringLiteral("项目"));
    AddKeyName(*this, BankIdFld, BankNameFld, QStringLiteral("Bank"), 50, QStringLiteral("账户"));
    FundFld = AddField(K::Currency, QStringLiteral("Fund"), -1, true, QStringLiteral("金额"));
    AddKeyName(*this, HouseIdFld, HouseNameFld, QStringLiteral("House"), 50,
               QStringLiteral("部门"));
    AddKeyName(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 50,
               QStringLiteral("相关业务员"));
    AddKeyName(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
               QStringLiteral("单位名称"));
    AddKeyName(*this, HandmanIdFld, HandmanNameFld, QStringLiteral("Handman"), 30,
               QStringLiteral("经手人"));
    AddStampFields(*this, QStringLiteral("备注"));
    // FundCnCalc has no column in the select of Search; AfterOpen writes its text into every row.
    FundCnCalcFld = AddField(K::WideString, QStringLiteral("FundCnCalc"), 50, false,
                             QStringLiteral("金额(大写)"));
    FundCnCalcFld->SetCalculated(true);
}

// Returns what Open returns. The select lists the same master columns as the outlay bill's load
// query except Revision, with the same left joins for the names.
int TOutlaySet::Search() {
    // Pending edits of Where are applied before its values are read into conditions.
    Where->ApplyEdit();
    // Any chosen direction counts, 减少 (-1) included: choosing it in the expense query
    // window selects the outlays that lower the expenses. Null and 0 mean either direction.
    static const TCriteria table{{"BillId", TMatch::Key, "m.Id"},
                                 {"Code", TMatch::Contains, "m.Code"},
                                 {"BizDate1", TMatch::DateFrom, "m.BizDate"},
                                 {"BizDate2", TMatch::DateBefore, "m.BizDate"},
                                 {"ItemId", TMatch::Key, "m.ItemId"},
                                 {"BankId", TMatch::Key, "m.BankId"},
                                 {"Fund1", TMatch::AtLeast, "m.Fund"},
                                 {"Fund2", TMatch::Below, "m.Fund"}, // the upper bound excluded
                                 {"ClientId", TMatch::Key, "m.ClientId"},
                                 {"HandmanId", TMatch::Key, "m.HandmanId"},
                                 {"SalemanId", TMatch::Key, "m.SalemanId"},
                                 {"DeptId", TMatch::Key, "m.HouseId"},
                                 {"SignId", TMatch::NonZero, "m.Sign"}};
    // For example, Fund1 100 and Fund2 500 give outlays with 100 <= m.Fund < 500. The name
    // criteria have no entry in the table and produce no condition.
    const QString cond = CriteriaConditions(*Where, Db(), table);
    // ordered by Id so that the finder walks the outlays in a stable order on every engine
    return Open(QStringLiteral("select m.Id, m.Code, m.BizDate, m.Sign, m.ItemId, m.BankId, "
                               "m.Fund, m.HouseId, m.SalemanId, m.ClientId, m.HandmanId, "
                               "m.Billman, m.BillTime, m.Checkman, m.CheckTime, m.[Note], "
                               "i.Name as ItemName, b.Name as BankName, c.Name as ClientName, "
                               "e.Name as HandmanName, h.Name as HouseName, "
                               "e2.Name as SalemanName "
                               "from outlay m left join outlay_item i on i.Id=m.ItemId "
                               "left join fn_bank b on b.Id=m.BankId "
                               "left join client c on c.Id=m.ClientId "
                               "left join employee e on e.Id=m.HandmanId "
                               "left join warehouse h on h.Id=m.HouseId "
                               "left join employee e2 on e2.Id=m.SalemanId%1 order by m.Id")
                    .arg(TCustomWhere::WhereClause(cond)));
}

// Runs after each Open and overwrites the words column in place, reading the amount from Fund; an
// empty result leaves nothing to do.
void TOutlaySet::AfterOpen() {
    const int fund = FundFld->Index();
    const int words = FundCnCalcFld->Index();
    // Column positions are looked up once before the loop; rows are taken by reference so the
    // writes land in the set's own data.
    for (QVector<QVariant>& row : Rows()) {
        row[words] = AmountInWords(row[fund].toDouble());
    }
}
