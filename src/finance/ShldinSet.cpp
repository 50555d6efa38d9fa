#include "finance/ShldinSet.h"

#include "data/Criteria.h"

namespace {
using K = TFieldKind;
}

TShldinWhere::TShldinWhere(QObject* parent) : TCustomWhere(parent) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    BeginDateFld = AddFieldDef(K::DateTime, QStringLiteral("BeginDate"), QString(), true, 0);
    EndDateFld = AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QString(), true, 0);
    ClientIdFld = AddFieldDef(K::Integer, QStringLiteral("ClientId"), QString(), false, 0);
    ClientNameFld = AddFieldDef(K::WideString, QStringLiteral("ClientName"),
                                QStringLiteral("客户名称"), true, 50);
    CreateCriteria();
}

void TShldinWhere::Clear() {
    if (State() == TDataSetState::Browse) {
        Edit();
    }
    BeginDateFld->Clear();
    EndDateFld->Clear();
    ClientIdFld->Clear();
}

TShldinSet::TShldinSet(TDatabase* db, QObject* parent)
    : TRecordSet(db, parent), Where(new TShldinWhere(this)) {
    IdFld = AddField(K::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("Id"));
    CodeFld = AddField(K::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    BizDateFld = AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
    ClientIdFld = AddField(K::Integer, QStringLiteral("ClientId"), -1, false, QString());
    ClientNameFld =
        AddField(K::WideString, QStringLiteral("ClientName"), 50, true, QStringLiteral("对方单位"));
    ItemIdFld = AddField(K::Integer, QStringLiteral("ItemId"), -1, false, QString());
    ItemNameFld =
        AddField(K::WideString, QStringLiteral("ItemName"), 30, true, QStringLiteral("应收项目"));
    FundFld = AddField(K::Currency, QStringLiteral("Fund"), -1, true, QStringLiteral("金额"));
    SignFld = AddField(K::Integer, QStringLiteral("Sign"), -1, true, QStringLiteral("方向"));
    HandmanIdFld = AddField(K::Integer, QStringLiteral("HandmanId"), -1, false, QString());
    HandmanNameFld =
        AddField(K::WideString, QStringLiteral("HandmanName"), 30, true, QStringLiteral("经手人"));
    DeptIdFld = AddField(K::Integer, QStringLiteral("DeptId"), -1, false, QString());
    DeptNameFld =
        AddField(K::WideString, QStringLiteral("DeptName"), 30, true, QStringLiteral("部门"));
    AddStampFields(*this, QStringLiteral("备注"));
}

int TShldinSet::Search() {
    Where->ApplyEdit();
    static const TCriteria table{{"BillId", TMatch::Key, "m.Id"},
                                 {"BeginDate", TMatch::DateFrom, "m.BizDate"},
                                 {"EndDate", TMatch::DateBefore, "m.BizDate"}};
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
    if (!Active() || IsEmpty()) {
        return;
    }
    Db().Execute(QStringLiteral("delete from shouldin where Id=:Id"),
                 {DBParam(QStringLiteral("Id"), IdFld->AsInteger())});
    Delete();
}
