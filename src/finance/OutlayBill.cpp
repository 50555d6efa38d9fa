#include "finance/OutlayBill.h"

#include "finance/FnBillRules.h"

#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("outlay");
// no lines: the detail table is never used
const TBillKind kOutlayKind{kTable, QString(), QStringLiteral("FY"), 64};

TDBParams Params(const ROutlay& b) {
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("BizDate"), ParamOf(b.BizDate)),
            DBParam(QStringLiteral("Sign"), b.Sign),
            DBParam(QStringLiteral("ItemId"), ParamOf(b.ItemId)),
            DBParam(QStringLiteral("BankId"), ParamOf(b.BankId)),
            DBParam(QStringLiteral("Fund"), b.Fund),
            DBParam(QStringLiteral("HandmanId"), ParamOf(b.HandmanId)),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("ClientId"), ParamOf(b.ClientId)),
            DBParam(QStringLiteral("HouseId"), ParamOf(b.HouseId)),
            DBParam(QStringLiteral("SalemanId"), ParamOf(b.SalemanId)),
            DBParam(QStringLiteral("Id"), b.Id)};
}

} // namespace

const RSigns& OutlaySigns() {
    static const RSigns signs{{1, QStringLiteral("增加")}, {-1, QStringLiteral("减少")}};
    return signs;
}

int OutlaySignAt(int index) {
    const RSigns& signs = OutlaySigns();
    return index >= 0 && index < signs.size() ? signs[index].Value : -1;
}

int OutlaySignIndex(int sign) {
    const RSigns& signs = OutlaySigns();
    for (int i = 0; i < signs.size(); ++i) {
        if (signs[i].Value == sign) {
            return i;
        }
    }
    return -1;
}

TOutlayBill::TOutlayBill(TDatabase* db, const TOperator* op)
    : TStoredBill<ROutlay>(kOutlayKind, db, op) {}

bool TOutlayBill::LoadBill(int id, ROutlay& bill) const {
    QSqlQuery m = m_store.Db().Query(
        QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.Sign, m.ItemId, m.BankId, m.Fund, m.HandmanId, "
            "m.ClientId, m.HouseId, m.SalemanId, m.Billman, m.BillTime, m.Checkman, "
            "m.CheckTime, m.[Note], m.Revision, i.Name as ItemName, b.Name as BankName, "
            "c.Name as ClientName, e.Name as HandmanName, h.Name as HouseName, "
            "e2.Name as SalemanName "
            "from outlay m left join outlay_item i on i.Id=m.ItemId "
            "left join client c on c.Id=m.ClientId left join fn_bank b on b.Id=m.BankId "
            "left join employee e on e.Id=m.HandmanId "
            "left join employee e2 on e2.Id=m.SalemanId "
            "left join warehouse h on h.Id=m.HouseId where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    ROutlay b;
    b.Id = m.value(c["Id"]).toInt();
    b.Code = m.value(c["Code"]).toString();
    b.BizDate = DateTimeOf(m.value(c["BizDate"]));
    b.Sign = NIntOf(m.value(c["Sign"])).value_or(0);
    b.ItemId = NIntOf(m.value(c["ItemId"]));
    b.BankId = NIntOf(m.value(c["BankId"]));
    b.ClientId = NIntOf(m.value(c["ClientId"]));
    b.HandmanId = NIntOf(m.value(c["HandmanId"]));
    b.HouseId = NIntOf(m.value(c["HouseId"]));
    b.SalemanId = NIntOf(m.value(c["SalemanId"]));
    b.ItemName = m.value(c["ItemName"]).toString();
    b.BankName = m.value(c["BankName"]).toString();
    b.ClientName = m.value(c["ClientName"]).toString();
    b.HandmanName = m.value(c["HandmanName"]).toString();
    b.HouseName = m.value(c["HouseName"]).toString();
    b.SalemanName = m.value(c["SalemanName"]).toString();
    b.Fund = m.value(c["Fund"]).toDouble();
    b.Billman = m.value(c["Billman"]).toString();
    b.Checkman = m.value(c["Checkman"]).toString();
    b.BillTime = DateTimeOf(m.value(c["BillTime"]));
    b.CheckTime = DateTimeOf(m.value(c["CheckTime"]));
    b.Revision = m.value(c["Revision"]).toInt();
    b.Note = m.value(c["Note"]).toString();
    if (m.next()) {
        return false;
    }
    bill = std::move(b);
    return true;
}

bool TOutlayBill::SaveBill(ROutlay& bill) const {
    ROutlay work = bill;
    // the direction list reads -1 when nothing is chosen; a 0 would drop the outlay from
    // every Sign × Fund sum
    work.Sign = work.Sign == 1 ? 1 : -1;
    if (!SaveSingleBill(
            m_store.Db(), kTable, kOutlayKind.Prefix, work,
            QStringLiteral(
                "insert into outlay(Code,BizDate,Sign,ItemId,BankId,Fund,HandmanId,Billman,"
                "BillTime,[Note],ClientId, HouseId, SalemanId, Id)values(:Code,:BizDate,:Sign,"
                ":ItemId,:BankId,:Fund,:HandmanId,:Billman,:BillTime,:Note,:ClientId,:HouseId, "
                ":SalemanId, :Id)"),
            QStringLiteral("update outlay set Code=:Code,BizDate=:BizDate,Sign=:Sign,"
                           "ItemId=:ItemId,BankId=:BankId,Fund=:Fund,HandmanId=:HandmanId,"
                           "Billman=:Billman,BillTime=:BillTime,[Note]=:Note,ClientId=:ClientId, "
                           "HouseId=:HouseId, SalemanId=:SalemanId where Id=:Id"),
            Params, m_store.Op().LoginId)) {
        return false;
    }
    bill = std::move(work);
    return true;
}

bool TOutlayBill::DropBill(const ROutlay& bill) const {
    return DropSingleBill(m_store.Db(), kTable, bill.Id, m_store.Op().LoginId);
}

void TOutlayBill::NewOutlay(ROutlay& bill) const {
    TDatabase& db = m_store.Db();
    ROutlay b;
    b.BizDate = ServerDay(db);
    b.Billman = m_store.Op().LoginId;
    b.BillTime = db.ServerNow();
    bill = std::move(b);
}

void TOutlayBill::CopyOutlay(const ROutlay& shown, ROutlay& copy) const {
    copy = CopyAsNewBill(shown, m_store.Db(), m_store.Op());
}

void TOutlayBill::PrepareSave(ROutlay& bill) const {
    StampNewBill(bill, m_store.Db(), m_store.Op());
}

QString TOutlayBill::DeleteRefusal(const ROutlay& bill) const {
    return DeleteRefusalText(m_store.Op(), bill.Billman);
}

QStringList OutlayMissingItems(const ROutlay& bill) {
    QStringList missing;
    if (!IsChosen(bill.ItemId)) {
        missing << QStringLiteral("项目");
    }
    if (!IsChosen(bill.ClientId)) {
        missing << QStringLiteral("相关客户");
    }
    if (!IsChosen(bill.BankId)) {
        missing << QStringLiteral("帐户");
    }
    if (!IsChosen(bill.HandmanId)) {
        missing << QStringLiteral("经手人");
    }
    return missing;
}

QString OutlaySaveCheck(const ROutlay& bill) {
    return MissingItemsText(OutlayMissingItems(bill));
}

QString OutlayDeleteQuestion(const ROutlay& bill) {
    return DeleteQuestionText(bill.Code);
}
