#include "finance/ShldinBill.h"

#include "finance/FnBillRules.h"

#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("shouldin");
// no lines: the detail table is never used
const TBillKind kShldinKind{kTable, QString(), QStringLiteral("YS"), 25};

TDBParams Params(const RShldin& b) {
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("BizDate"), ParamOf(b.BizDate)),
            DBParam(QStringLiteral("ClientId"), ParamOf(b.ClientId)),
            DBParam(QStringLiteral("ItemId"), ParamOf(b.ItemId)),
            DBParam(QStringLiteral("Fund"), b.Fund),
            DBParam(QStringLiteral("Sign"), b.Sign),
            DBParam(QStringLiteral("HandmanId"), ParamOf(b.HandmanId)),
            DBParam(QStringLiteral("DeptId"), ParamOf(b.DeptId)),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("Id"), b.Id)};
}

} // namespace

TShldinBill::TShldinBill(TDatabase* db, const TOperator* op)
    : TStoredBill<RShldin>(kShldinKind, db, op) {}

bool TShldinBill::LoadBill(int id, RShldin& bill) const {
    QSqlQuery m = m_store.Db().Query(
        QStringLiteral("select m.Id, m.Code, m.BizDate, m.ClientId, m.ItemId, m.Fund, m.Sign, "
                       "m.HandmanId, m.DeptId, m.Billman, m.BillTime, m.Checkman, m.CheckTime, "
                       "m.[Note], m.Revision, i.Name as ItemName, c.Name as ClientName, "
                       "e.Name as HandmanName, h.Name as DeptName "
                       "from shouldin m left join shouldin_item i on i.Id=m.ItemId "
                       "left join client c on c.Id=m.ClientId "
                       "left join employee e on e.Id=m.HandmanId "
                       "left join warehouse h on h.Id=m.DeptId where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    RShldin b;
    b.Id = m.value(c["Id"]).toInt();
    b.Code = m.value(c["Code"]).toString();
    b.BizDate = DateTimeOf(m.value(c["BizDate"]));
    b.ClientId = NIntOf(m.value(c["ClientId"]));
    b.ItemId = NIntOf(m.value(c["ItemId"]));
    b.HandmanId = NIntOf(m.value(c["HandmanId"]));
    b.DeptId = NIntOf(m.value(c["DeptId"]));
    b.ClientName = m.value(c["ClientName"]).toString();
    b.ItemName = m.value(c["ItemName"]).toString();
    b.HandmanName = m.value(c["HandmanName"]).toString();
    b.DeptName = m.value(c["DeptName"]).toString();
    b.Fund = m.value(c["Fund"]).toDouble();
    b.Sign = NIntOf(m.value(c["Sign"])).value_or(0);
    b.Billman = m.value(c["Billman"]).toString();
    b.Checkman = m.value(c["Checkman"]).toString();
    b.BillTime = DateTimeOf(m.value(c["BillTime"]));
    b.CheckTime = DateTimeOf(m.value(c["CheckTime"]));
    b.Note = m.value(c["Note"]).toString();
    b.Revision = m.value(c["Revision"]).toInt();
    if (m.next()) {
        return false;
    }
    bill = std::move(b);
    return true;
}

bool TShldinBill::SaveBill(RShldin& bill) const {
    return SaveSingleBill(
        m_store.Db(), kTable, kShldinKind.Prefix, bill,
        QStringLiteral("insert into shouldin(Code,BizDate,ClientId,ItemId,Fund,Sign,HandmanId,"
                       "DeptId,Billman,BillTime,[Note],Id)values(:Code,:BizDate,:ClientId,"
                       ":ItemId,:Fund,:Sign,:HandmanId,:DeptId,:Billman,:BillTime,:Note,:Id)"),
        QStringLiteral("update shouldin set Code=:Code,BizDate=:BizDate,ClientId=:ClientId,"
                       "ItemId=:ItemId,Fund=:Fund,Sign=:Sign,HandmanId=:HandmanId,"
                       "DeptId=:DeptId,Billman=:Billman,BillTime=:BillTime,[Note]=:Note "
                       "where Id=:Id"),
        Params, m_store.Op().LoginId);
}

bool TShldinBill::DropBill(const RShldin& bill) const {
    return DropSingleBill(m_store.Db(), kTable, bill.Id, m_store.Op().LoginId);
}

void TShldinBill::NewShldin(RShldin& bill) const {
    TDatabase& db = m_store.Db();
    RShldin b;
    b.BizDate = ServerDay(db);
    b.Sign = 1;
    b.Billman = m_store.Op().LoginId;
    b.BillTime = db.ServerNow();
    bill = std::move(b);
}

void TShldinBill::CopyShldin(const RShldin& shown, RShldin& copy) const {
    copy = CopyAsNewBill(shown, m_store.Db(), m_store.Op());
}

void TShldinBill::PrepareSave(RShldin& bill) const {
    StampNewBill(bill, m_store.Db(), m_store.Op());
}

QString TShldinBill::DeleteRefusal(const RShldin& bill) const {
    return DeleteRefusalText(m_store.Op(), bill.Billman);
}

QStringList ShldinMissingItems(const RShldin& bill) {
    QStringList missing;
    if (!IsChosen(bill.ItemId)) {
        missing << QStringLiteral("项目");
    }
    if (!IsChosen(bill.ClientId)) {
        missing << QStringLiteral("单位");
    }
    if (bill.Sign != 1 && bill.Sign != -1) {
        missing << QStringLiteral("方向");
    }
    if (!IsChosen(bill.HandmanId)) {
        missing << QStringLiteral("经手人");
    }
    return missing;
}

QString ShldinSaveCheck(const RShldin& bill) {
    return MissingItemsText(ShldinMissingItems(bill));
}

QString ShldinDeleteQuestion(const RShldin& bill) {
    return DeleteQuestionText(bill.Code);
}
