/*
 * Holds the criteria and the list of other-receivable bills. Search applies pending criteria
 * edits, maps BillId, BeginDate and EndDate to conditions through a fixed table, and reopens the
 * set with a joined select. DeleteCurrent removes the current bill from the database before
 * removing its row.
 */
#include "finance/ShldinSet.h"

#include "data/Criteria.h"

namespace {
using K = TFieldKind;
}

TShldinWhere::TShldinWhere(QObject* parent) : TCustomWhere(parent) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    BeginDateFld = AddFieldDef(K::DateTime, QStringLiteral("BeginDate"), QString(), true, 0);
    EndDateFld = AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QString(), true, 0);
    AddKeyNameDefs(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
    CreateCriteria();
}

void TShldinWhere::Clear() {
    // Clearing needs the where in an editing state, so a browsing where is put into edit first;
    // BillId keeps its value.
    if (State() == TDataSetState::Browse) {
        Edit();
    }
    BeginDateFld->Clear();
    EndDateFld->Clear();
    ClientIdFld->Clear();
}

TShldinSet::TShldinSet(TDatabase* db, QObject* parent)
    : TRecordSet(db, parent), Where(new TShldinWhere(this)) {
    AddFnBillHeadFields(*this, QStringLiteral("编号"), QStringLiteral("对方单位"));
    AddKeyName(*this, ItemIdFld, ItemNameFld, QStringLiteral("Item"), 30,
               QStringLiteral("应收项目"));
    FundFld = AddField(K::Currency, QStringLiteral("Fund"), -1, true, QStringLiteral("金额"));
    SignFld = AddField(K::Integer, QStringLiteral("Sign"), -1, true, QStringLiteral("方向"));
    AddHandmanDeptFields(*this);
    AddStampFields(*this, QStringLiteral("备注"));
}

int TShldinSet::Search() {
    Where->ApplyEdit();
    // Only these three where fields become conditions; the table is built once and shared by every
    // search.
    static const TCriteria table{{"BillId", TMatch::Key, "m.Id"},
                                 {"BeginDate", TMatch::DateFrom, "m.BizDate"},
                                 {"EndDate", TMatch::DateBefore, "m.BizDate"}};
    // The condition feeds a select that reads the department name from the warehouse table, keyed
    // by the bill's DeptId.
    const QString cond = CriteriaConditions(*Where, Db(), table);
    // ordered by Id so that the finder walks the bills in a stable order on every engine
    return Open(QStringLiteral("select m.Id, m.Code, m.BizDate, m.ClientId, m.ItemId, m.Fund, "
                               "m.Sign, m.HandmanId, m.DeptId, m.Billman, m.BillTime, "
                               "m.Checkman, m.CheckTime, m.[Note], c.Name as ClientName, "
                               "i.Name as ItemName, e.Name as HandmanName, h.Name as DeptName "
                               "from shouldin m left join client c on c.Id=m.ClientId "
                               "left join shouldin_item i on i.Id=m.ItemId "
                               "left join warehouse h on h.Id=m.DeptId "
                               "left join employee e on e.Id=m.HandmanId%1 order by m.Id")
                    .arg(TCustomWhere::WhereClause(cond)));
}

void TShldinSet::DeleteCurrent() {
    // An inactive or empty set has no current bill, so nothing is deleted.
    if (!Active() || IsEmpty()) {
        return;
    }
    // The Id is read before Delete moves the cursor, so the statement removes the bill of the row
    // that was current.
    Db().Execute(QStringLiteral("delete from shouldin where Id=:Id"),
                 {DBParam(QStringLiteral("Id"), IdFld->AsInteger())});
    Delete();
}
