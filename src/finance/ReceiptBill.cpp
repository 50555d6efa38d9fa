/*
 * Stores receipts that settle sales, with one line per sale, through TStoredBill, and supplies
 * checks on a receipt before it is saved. LoadBill reads the master row with its joined names,
 * then the lines with their sale's date, total and salesman. SaveBill writes master and lines
 * through SaveGoodsBill with the statements and parameter builders of this file. SettleOverruns
 * compares each line with what is still open on its sale. ReceiptSaveCheck and SumReceiptLines
 * work on the bill in memory only.
 */
#include "finance/ReceiptBill.h"

#include "core/Errors.h"
#include "finance/FnBillRules.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {

const TBillKind kReceiptKind{QStringLiteral("receipt"), QStringLiteral("receiptdl"),
                             QStringLiteral("FK"), 26};

// Each name matches a placeholder of the master insert in SaveBill; the master update uses all of
// them too, Billman only in its where part.
TDBParams MasterParams(const RReceipt& b) {
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("BizDate"), ParamOf(b.BizDate)),
            DBParam(QStringLiteral("ClientId"), ParamOf(b.ClientId)),
            DBParam(QStringLiteral("Prefund"), b.Prefund),
            DBParam(QStringLiteral("OtherFund"), b.OtherFund),
            DBParam(QStringLiteral("BankId"), ParamOf(b.BankId)),
            DBParam(QStringLiteral("PayFund"), b.PayFund),
            DBParam(QStringLiteral("DisFund"), b.DisFund),
            DBParam(QStringLiteral("Sign"), b.Sign),
            DBParam(QStringLiteral("HandmanId"), ParamOf(b.HandmanId)),
            DBParam(QStringLiteral("DeptId"), ParamOf(b.DeptId)),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("Id"), b.Id)};
}

// Each name matches a placeholder of both line statements in SaveBill, and MastId serves the
// update both as a value and as a key.
TDBParams LineParams(const RReceiptdl& l) {
    return {DBParam(QStringLiteral("MastId"), l.MastId),
            DBParam(QStringLiteral("SaleId"), l.SaleId),
            DBParam(QStringLiteral("SaleCode"), l.SaleCode),
            DBParam(QStringLiteral("dlPayFund"), l.dlPayFund),
            DBParam(QStringLiteral("dlDisFund"), l.dlDisFund),
            DBParam(QStringLiteral("dlNote"), l.dlNote),
            DBParam(QStringLiteral("dlId"), l.dlId)};
}

} // namespace

TReceiptBill::TReceiptBill(TDatabase* db, const TOperator* op)
    : TStoredBill<RReceipt>(kReceiptKind, db, op) {}

// Returns false and leaves bill untouched when no row or more than one row matches; bill is
// assigned only at the end, after the lines are read.
bool TReceiptBill::LoadBill(int id, RReceipt& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.ClientId, m.Prefund, m.OtherFund, m.PayFund, "
            "m.DisFund, m.Sign, m.BankId, m.HandmanId, m.DeptId, m.Billman, m.BillTime, "
            "m.Checkman, m.CheckTime, m.[Note], m.Revision, c.Name as ClientName, b.Name as "
            "BankName, "
            "e.Name as HandmanName, h.Name as DeptName "
            "from receipt m left join client c on c.Id=m.ClientId "
            "left join fn_bank b on b.Id=m.BankId left join employee e on e.Id=m.HandmanId "
            "left join warehouse h on h.Id=m.DeptId where m.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    if (!m.next()) {
        return false;
    }
    // Columns are read by name through TColumns, so the reads below do not depend on the order of
    // the select list.
    const TColumns c(m);
    RReceipt b;
    b.Id = m.value(c["Id"]).toInt();
    b.Code = m.value(c["Code"]).toString();
    b.BizDate = DateTimeOf(m.value(c["BizDate"]));
    b.ClientId = NIntOf(m.value(c["ClientId"]));
    b.ClientName = m.value(c["ClientName"]).toString();
    b.Prefund = m.value(c["Prefund"]).toDouble();
    b.OtherFund = m.value(c["OtherFund"]).toDouble();
    b.PayFund = m.value(c["PayFund"]).toDouble();
    b.DisFund = m.value(c["DisFund"]).toDouble();
    // TotalFund has no column. It is rebuilt as Prefund + OtherFund + PayFund, the same sum
    // SumReceiptLines makes, without DisFund: for example, 100 + 20 + 380 gives 500.
    b.TotalFund = AddCurrency(AddCurrency(b.Prefund, b.OtherFund), b.PayFund);
    b.Sign = m.value(c["Sign"]).toInt();
    b.BankId = NIntOf(m.value(c["BankId"]));
    b.HandmanId = NIntOf(m.value(c["HandmanId"]));
    b.DeptId = NIntOf(m.value(c["DeptId"]));
    b.BankName = m.value(c["BankName"]).toString();
    b.HandmanName = m.value(c["HandmanName"]).toString();
    b.DeptName = m.value(c["DeptName"]).toString();
    ReadBillStamp(m, c, b);
    if (m.next()) {
        return false; // the bill exists only when exactly one row comes back
    }

    // A loaded line shows the delivery's stored total, without the sale type's sign.
    QSqlQuery d = db.Query(
        QStringLiteral("select d.dlId, d.SaleId, d.SaleCode, d.dlPayFund, d.dlDisFund, d.dlNote, "
                       "s.BizDate as SaleDate, s.TotalFund as ShldFund, e.Name as SalemanName "
                       "from receiptdl d left join sale s on s.Id=d.SaleId "
                       "left join employee e on e.Id=s.SalemanId "
                       "where d.MastId=:MastId order by d.dlId"),
        {DBParam(QStringLiteral("MastId"), id)});
    const TColumns k(d);
    // The sale is left-joined, so a line whose sale is gone still loads, with an empty date, total
    // and salesman; lines come in dlId order.
    while (d.next()) {
        RReceiptdl l;
        l.dlId = d.value(k["dlId"]).toInt();
        l.MastId = b.Id;
        l.SaleId = d.value(k["SaleId"]).toInt();
        l.SaleCode = d.value(k["SaleCode"]).toString();
        l.SaleDate = DateTimeOf(d.value(k["SaleDate"]));
        l.Saleman = d.value(k["SalemanName"]).toString();
        l.ShldFund = NFloatOf(d.value(k["ShldFund"]));
        // RecpFund is not read from the database and starts at 0 for every loaded line.
        l.RecpFund = 0.0;
        l.dlPayFund = d.value(k["dlPayFund"]).toDouble();
        l.dlDisFund = d.value(k["dlDisFund"]).toDouble();
        l.dlNote = d.value(k["dlNote"]).toString();
        b.Lines << l;
    }
    bill = std::move(b);
    return true;
}

// Works on a copy so that bill keeps its values when the save fails; only a successful save
// replaces bill with the copy as SaveGoodsBill left it.
bool TReceiptBill::SaveBill(RReceipt& bill, QString& message) const {
    RReceipt work = bill;
    if (work.Id < 0) {
        work.Id = 0; // any Id below 1 is a new receipt
    }
    const bool saved = SaveGoodsBill<RReceipt, RReceiptdl>(
        m_store, work, message, {},
        QStringLiteral("insert into receipt(Code,BizDate,ClientId,Prefund,OtherFund,BankId,"
                       "PayFund,DisFund,Sign,HandmanId,DeptId,Billman,BillTime,[Note],Id)"
                       "values(:Code,:BizDate,:ClientId,:Prefund,:OtherFund,:BankId,:PayFund,"
                       ":DisFund,:Sign,:HandmanId,:DeptId,:Billman,:BillTime,:Note,:Id)"),
        // Billman is bound to the operator: only the maker changes a receipt, and only while
        // it is unchecked.
        QStringLiteral("update receipt set Code=:Code,BizDate=:BizDate,ClientId=:ClientId,"
                       "Prefund=:Prefund,OtherFund=:OtherFund,BankId=:BankId,PayFund=:PayFund,"
                       "DisFund=:DisFund,Sign=:Sign,HandmanId=:HandmanId,DeptId=:DeptId,"
                       "BillTime=:BillTime,[Note]=:Note "
                       "where Id=:Id and Billman=:Billman and CheckTime is null"),
        MasterParams,
        QStringLiteral("insert into receiptdl( MastId, SaleId, SaleCode, dlPayFund, dlDisFund, "
                       "dlNote, dlId)values(:MastId,:SaleId,:SaleCode,:dlPayFund,:dlDisFund,"
                       ":dlNote,:dlId)"),
        // a kept line must still belong to this receipt
        QStringLiteral("update receiptdl set MastId=:MastId, SaleId=:SaleId, SaleCode=:SaleCode,"
                       "dlPayFund=:dlPayFund, dlDisFund=:dlDisFund, dlNote=:dlNote "
                       "where dlId=:dlId and MastId=:MastId"),
        LineParams);
    if (saved) {
        bill = std::move(work);
    }
    return saved;
}

// Only bill.Id reaches the store; the other fields play no part in dropping.
bool TReceiptBill::DropBill(const RReceipt& bill, QString& message) const {
    // another maker is named before the check, as the receipt window always did
    return m_store.Drop(bill.Id, message, true);
}

// Starts from a default RReceipt with no lines. The date is the server's day, BillTime the
// server's time and Billman the logged-in operator, the value the master update later requires to
// match.
void TReceiptBill::NewReceipt(RReceipt& bill) const {
    RReceipt b;
    TDatabase& db = m_store.Db();
    b.BizDate = ServerDay(db);
    b.Billman = m_store.Op().LoginId;
    b.BillTime = db.ServerNow();
    bill = std::move(b);
}

// Reports lines whose payment plus discount exceeds what is still open on their sale. A Sign other
// than 1 or -1, or no line with a SaleId above 0, gives an empty list.
QVector<RSettleOverrun> TReceiptBill::SettleOverruns(const RReceipt& bill) const {
    QVector<RSettleOverrun> result;
    if (bill.Sign != 1 && bill.Sign != -1) {
        return result;
    }
    // Each sale id is collected once as text for the in list; they are integers, so joining them
    // needs no quoting.
    QStringList ids;
    for (const RReceiptdl& l : bill.Lines) {
        if (l.SaleId > 0 && !ids.contains(QString::number(l.SaleId))) {
            ids << QString::number(l.SaleId);
        }
    }
    if (ids.isEmpty()) {
        return result;
    }
    QHash<int, double> open;
    QHash<int, QString> codes;
    // Per sale: its signed total, and the signed sum of payment plus discount of every other
    // receipt on the same sale code. This receipt is left out by Id so a saved receipt is not
    // counted against itself; a sale with no other receipt gets a null sum, read as 0.
    QSqlQuery q = m_store.Db().Query(
        QStringLiteral("select s.Id, s.Code, t.Sign*s.TotalFund, (select "
                       "sum(rm.Sign*(d.dlPayFund+d.dlDisFund)) "
                       "from receiptdl d inner join receipt rm on rm.Id=d.MastId "
                       "where d.SaleCode=s.Code and rm.Id<>:Id) "
                       "from sale s left join saletype t on t.Id=s.TypeId where s.Id in (%1)")
            .arg(ids.join(QLatin1Char(','))),
        {DBParam(QStringLiteral("Id"), bill.Id)});
    // For example, total 1000 with sign 1 and 600 received elsewhere, on a Sign 1 receipt, leaves
    // 1 * (1000 - 600) = 400 open. A return of -300 on a Sign -1 receipt leaves -1 * (-300 - 0) =
    // 300.
    while (q.next()) {
        const int id = q.value(0).toInt();
        // what is open in the receipt's direction: a refund settles what a return left
        open.insert(id, bill.Sign * (q.value(2).toDouble() - q.value(3).toDouble()));
        codes.insert(id, q.value(1).toString());
    }
    for (int i = 0; i < bill.Lines.size(); ++i) {
        const RReceiptdl& l = bill.Lines[i];
        // Lines whose sale was not found by the query, a SaleId of 0 included, are not checked.
        if (!open.contains(l.SaleId)) {
            continue;
        }
        const double left = open.value(l.SaleId);
        // Half a cent of tolerance absorbs rounding; for example, 400 open with 380 paid and 20.01
        // discount is 0.01 over and is reported. The row number is 1-based, and the open amount
        // shown is clamped at 0 for a sale already overpaid.
        if (AddCurrency(l.dlPayFund, l.dlDisFund) - left > 0.005) {
            result << RSettleOverrun{i + 1, codes.value(l.SaleId), std::max(0.0, left)};
        }
    }
    return result;
}

// Names each required item that is not set, in a fixed order. The direction counts as missing
// whenever Sign is neither 1 nor -1.
QStringList ReceiptMissingItems(const RReceipt& bill) {
    QStringList missing;
    if (bill.Sign != 1 && bill.Sign != -1) {
        missing << QStringLiteral("方向");
    }
    if (!IsChosen(bill.ClientId)) {
        missing << QStringLiteral("单位");
    }
    if (!IsChosen(bill.BankId)) {
        missing << QStringLiteral("帐户");
    }
    if (!IsChosen(bill.HandmanId)) {
        missing << QStringLiteral("经手人");
    }
    return missing;
}

QString ReceiptDuplicateLines(const RReceiptdls& lines) {
    QString text;
    for (int i = 0; i < lines.size(); ++i) {
        for (int j = 0; j < lines.size(); ++j) {
            if (i != j && lines[i].SaleId == lines[j].SaleId) {
                text +=
                    QStringLiteral("\r\n明细第 %1 行与第 %2 行的记录重复").arg(i + 1).arg(j + 1);
            }
        }
    }
    return text;
}

// Duplicates are checked only once no required item is missing; an empty string means neither
// check found anything.
QString ReceiptSaveCheck(const RReceipt& bill) {
    const QString missing = MissingItemsText(ReceiptMissingItems(bill));
    return missing.isEmpty() ? ReceiptDuplicateLines(bill.Lines) : missing;
}

// For example, lines paying 300 and 200 with discounts 10 and 0, Prefund 50 and OtherFund 0, give
// PayFund 500, DisFund 10 and TotalFund 550. Every sum goes through AddCurrency.
void SumReceiptLines(RReceipt& bill) {
    double pay = 0;
    double dis = 0;
    for (const RReceiptdl& l : bill.Lines) {
        pay = AddCurrency(pay, l.dlPayFund);
        dis = AddCurrency(dis, l.dlDisFund);
    }
    bill.PayFund = pay;
    bill.DisFund = dis;
    bill.TotalFund = AddCurrency(AddCurrency(pay, bill.Prefund), bill.OtherFund);
}

// ShldFund takes the signed total as passed, while a loaded line shows the stored total without
// sign. The payment starts at the absolute balance, so a balance of -300 proposes 300.
RReceiptdl ReceiptLineForSale(int saleId, const QString& saleCode, const QDateTime& saleDate,
                              const QString& saleman, double signedTotal, double balance) {
    RReceiptdl l;
    l.SaleId = saleId;
    l.SaleCode = saleCode;
    l.SaleDate = saleDate;
    l.Saleman = saleman;
    l.ShldFund = signedTotal;
    l.dlPayFund = std::fabs(balance);
    return l;
}
