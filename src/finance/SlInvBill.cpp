/*
 * Loads, saves and drops sales invoices whose lines point at delivery lines, and builds a new
 * invoice from chosen delivery lines. Loading reads the master row with client and handler names,
 * then each line joined to its delivery line and ware. Saving hands fixed insert and update
 * statements and the two parameter builders to SaveGoodsBill over the shared bill store.
 * FromSaleDetails skips delivery lines already on an invoice. The free functions check required
 * entries and repeated lines and compute the rounded total for the window.
 */
#include "finance/SlInvBill.h"

#include "core/Common.h"
#include "sales/SaleDetails.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The kind names the master and line tables and the prefix given to the bill store.
const TBillKind kSlInvKind{QStringLiteral("slinvfrm"), QStringLiteral("slinvfrmdl"),
                           QStringLiteral("IV"), 69};

// -1 (nothing chosen) is stored as Null, not as a key that points nowhere
QVariant KeyParam(int id) {
    return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>());
}

// The parameter names match the placeholders of both statements in SaveBill; the update uses
// Billman only in its where clause.
TDBParams MasterParams(const RSlInv& b) {
    return {DBParam(QStringLiteral("Code"), b.Code),
            DBParam(QStringLiteral("InvCode"), b.InvCode),
            DBParam(QStringLiteral("InvNo"), b.InvNo),
            DBParam(QStringLiteral("ClientId"), KeyParam(b.ClientId)),
            DBParam(QStringLiteral("InvDate"), ParamOf(b.InvDate)),
            DBParam(QStringLiteral("TotalFund"), ParamOf(b.TotalFund)),
            DBParam(QStringLiteral("HandmanId"), KeyParam(b.HandmanId)),
            DBParam(QStringLiteral("Note"), b.Note),
            DBParam(QStringLiteral("Billman"), b.Billman),
            DBParam(QStringLiteral("BillTime"), ParamOf(b.BillTime)),
            DBParam(QStringLiteral("Id"), b.Id)};
}

TDBParams LineParams(const RSlInvdl& l) {
    return {DBParam(QStringLiteral("MastId"), l.MastId),
            DBParam(QStringLiteral("SaledlId"), l.SaledlId),
            DBParam(QStringLiteral("dlNote"), l.dlNote), DBParam(QStringLiteral("dlId"), l.dlId)};
}

} // namespace

TSlInvBill::TSlInvBill(TDatabase* db, const TOperator* op)
    : TStoredBill<RSlInv>(kSlInvKind, db, op) {}

// Reloads the record by its own Id, replacing all of its fields and lines.
bool TSlInvBill::LoadBill(RSlInv& bill) const {
    return LoadBill(bill.Id, bill);
}

bool TSlInvBill::LoadBill(int id, RSlInv& bill) const {
    TDatabase& db = m_store.Db();
    QSqlQuery m = db.Query(
        QStringLiteral("select i.Id, i.Code, i.InvCode, i.InvNo, i.InvDate, i.ClientId, "
                       "i.TotalFund, i.HandmanId, i.[Note], i.Billman, i.BillTime, i.Checkman, "
                       "i.CheckTime, i.Revision, p.Name as ClientName, e.Name as HandmanName "
                       "from slinvfrm i left join client p on i.ClientId=p.Id "
                       "left join employee e on i.HandmanId=e.Id where i.Id=:Id"),
        {DBParam(QStringLiteral("Id"), id)});
    // Without a row, the caller's bill stays as it was.
    if (!m.next()) {
        return false;
    }
    const TColumns c(m);
    RSlInv b;
    b.Id = m.value(c["Id"]).toInt();
    b.Code = m.value(c["Code"]).toString();
    b.InvCode = m.value(c["InvCode"]).toString();
    b.InvNo = m.value(c["InvNo"]).toString();
    b.InvDate = DateTimeOf(m.value(c["InvDate"]));
    // A Null key reads as -1, which KeyParam writes back as Null, so load and save round-trip an
    // unchosen client or handler.
    b.ClientId = NIntOf(m.value(c["ClientId"])).value_or(-1);
    b.ClientName = m.value(c["ClientName"]).toString();
    b.HandmanId = NIntOf(m.value(c["HandmanId"])).value_or(-1);
    b.HandmanName = m.value(c["HandmanName"]).toString();
    b.TotalFund = NFloatOf(m.value(c["TotalFund"]));
    ReadBillStamp(m, c, b);
    if (m.next()) {
        return false; // the invoice exists only when exactly one row comes back
    }

    // goods, quantity and amount always come from the delivery line; a deleted delivery
    // line leaves them empty
    QSqlQuery d =
        db.Query(QStringLiteral(
                     "select d.dlId, d.MastId, d.SaledlId, d.dlNote, b.[WareSize], b.WareColor, "
                     "b.WareProp, b.Qty, b.Price, b.Fund, w.Id as WareId, w.LookId as WareLookId, "
                     "w.Name as WareName, w.Code as WareCode, w.PartNo as WarePartNo, "
                     "w.Brand as WareBrand, w.Package as WarePackage, w.[Unit] as WareUnit, "
                     "w.Barcode as WareBarcode "
                     "from slinvfrmdl d left join saledl b on d.SaledlId=b.dlId "
                     "left join ware w on b.WareId=w.Id where d.MastId=:MastId order by d.dlId"),
                 {DBParam(QStringLiteral("MastId"), id)});
    // Column positions are looked up by name once and reused for every line.
    const TColumns k(d);
    while (d.next()) {
        RSlInvdl l;
        l.dlId = d.value(k["dlId"]).toInt();
        l.MastId = d.value(k["MastId"]).toInt();
        l.SaledlId = d.value(k["SaledlId"]).toInt();
        l.dlNote = d.value(k["dlNote"]).toString();
        ReadWareSpec(d, k, l);
        l.Qty = NFloatOf(d.value(k["Qty"]));
        l.Price = NFloatOf(d.value(k["Price"]));
        l.Fund = NFloatOf(d.value(k["Fund"]));
        ReadWareText(d, k, l);
        l.WareLookId = d.value(k["WareLookId"]).toString();
        l.WareBarcode = d.value(k["WareBarcode"]).toString();
        b.Lines << l;
    }
    // The bill is replaced only after the master and all lines have been read.
    bill = std::move(b);
    return true;
}

bool TSlInvBill::SaveBill(RSlInv& bill, QString& message) const {
    // The master update matches no row once CheckTime is set, or when Billman differs from the
    // stored maker.
    return SaveGoodsBill<RSlInv, RSlInvdl>(
        m_store, bill, message, {},
        QStringLiteral("insert into slinvfrm(Code, InvCode, InvNo, ClientId, InvDate, TotalFund, "
                       "HandmanId, [Note], Billman, BillTime, Id) "
                       "values(:Code, :InvCode, :InvNo, :ClientId, :InvDate, :TotalFund, "
                       ":HandmanId, :Note, :Billman, :BillTime, :Id)"),
        QStringLiteral("update slinvfrm set Code=:Code, InvCode=:InvCode, InvNo=:InvNo, "
                       "ClientId=:ClientId, InvDate=:InvDate, TotalFund=:TotalFund, "
                       "HandmanId=:HandmanId, [Note]=:Note, BillTime=:BillTime "
                       "where Id=:Id and Billman=:Billman and CheckTime is null"),
        MasterParams,
        QStringLiteral("insert into slinvfrmdl(MastId, SaledlId, dlNote, dlId) "
                       "values(:MastId, :SaledlId, :dlNote, :dlId)"),
        // a line of another invoice is never taken over
        QStringLiteral("update slinvfrmdl set SaledlId=:SaledlId, dlNote=:dlNote "
                       "where dlId=:dlId and MastId=:MastId"),
        LineParams);
}

bool TSlInvBill::DropBill(const RSlInv& bill, QString& message) const {
    return m_store.Drop(bill.Id, message);
}

bool TSlInvBill::FromSaleDetails(const QVector<RSaleDetail>& lines, RSlInv& bill) const {
    // delivery lines already on some invoice stay out
    QSet<int> taken;
    // The ids are integers, so joining them into the IN list needs no quoting.
    QStringList ids;
    for (const RSaleDetail& s : lines) {
        ids << QString::number(s.dlId);
    }
    // An empty input skips the query, since an empty IN list is not valid SQL.
    if (!ids.isEmpty()) {
        QSqlQuery q = m_store.Db().Query(
            QStringLiteral("select SaledlId from slinvfrmdl where SaledlId in (%1)")
                .arg(ids.join(QLatin1Char(','))));
        while (q.next()) {
            taken.insert(q.value(0).toInt());
        }
    }
    RSlInvdls out;
    for (const RSaleDetail& s : lines) {
        // Ids below 1 and ids already on an invoice are skipped. Adding each kept id to taken also
        // drops repeats within the input: ids 5, 5 and 7, with 7 already invoiced, give a single
        // line for 5.
        if (s.dlId < 1 || taken.contains(s.dlId)) {
            continue;
        }
        taken.insert(s.dlId);
        RSlInvdl l;
        l.SaledlId = s.dlId;
        l.WareId = s.WareId;
        l.WareName = s.WareName;
        l.WareCode = s.WareCode;
        l.WarePartNo = s.WarePartNo;
        l.WareBrand = s.WareBrand;
        l.WarePackage = s.WarePackage;
        l.WareUnit = s.WareUnit;
        l.UnitRate = s.UnitRate;
        l.UnitName = s.UnitName;
        l.WareColor = s.WareColor;
        l.WareSize = s.WareSize;
        l.WareProp = s.WareProp;
        l.Qty = s.Qty;
        l.Price = s.Price;
        l.Fund = s.Fund;
        l.Tax = 0.0;
        l.dlNote = s.dlNote;
        out << l;
    }
    // When every line was skipped, the caller's bill is left untouched.
    if (out.isEmpty()) {
        return false;
    }
    // The header comes from the input line of the first kept line; this search always finds it,
    // because every kept SaledlId was copied from the input.
    const RSaleDetail* first = nullptr;
    for (const RSaleDetail& s : lines) {
        if (s.dlId == out.first().SaledlId) {
            first = &s;
            break;
        }
    }
    // One server time stamps the bill: InvDate is the start of that day, and BillTime is the full
    // time.
    const QDateTime now = m_store.Db().ServerNow();
    RSlInv b;
    b.InvDate = now.date().startOfDay();
    // Ids of 0 or less become -1, the unchosen value that KeyParam stores as Null.
    b.ClientId = first->ClientId > 0 ? first->ClientId : -1;
    b.ClientName = first->ClientName;
    b.HandmanId = first->SalemanId > 0 ? first->SalemanId : -1;
    b.HandmanName = first->SalemanName;
    b.TotalFund = 0.0;
    b.Billman = m_store.Op().LoginId;
    b.BillTime = now;
    b.Lines = std::move(out);
    bill = std::move(b);
    return true;
}

// Collects the captions of missing entries in the order client, invoice number, handler; an
// invoice number of only spaces counts as missing. The list is copied to missing when a pointer is
// given, and the returned text is empty when nothing is missing.
QString SlInvRequiredText(const RSlInv& bill, QStringList* missing) {
    QStringList labels;
    if (bill.ClientId <= 0) {
        labels << QStringLiteral("客户名称");
    }
    if (bill.InvNo.trimmed().isEmpty()) {
        labels << QStringLiteral("发票号码");
    }
    if (bill.HandmanId <= 0) {
        labels << QStringLiteral("经手");
    }
    if (missing) {
        *missing = labels;
    }
    if (labels.isEmpty()) {
        return QString();
    }
    return QStringLiteral("\r\n必须填写以下项目: %1").arg(labels.join(QStringLiteral(", ")));
}

QString SlInvLinesText(const RSlInvdls& lines) {
    if (lines.isEmpty()) {
        return QStringLiteral("\r\n明细不能为空,至少需要添加一条记录");
    }
    // lines by delivery line, so that only real repeats are paired (no quadratic scan)
    QHash<int, QList<int>> rowsOf;
    for (int i = 0; i < lines.size(); ++i) {
        // Row numbers are 1-based, as they appear in the messages.
        rowsOf[lines[i].SaledlId] << i + 1;
    }
    QString text;
    // Each repeat is reported from both sides: rows 2 and 5 with the same SaledlId give "row 2
    // with row 5" and "row 5 with row 2", and three equal rows give six messages.
    for (int i = 0; i < lines.size(); ++i) {
        for (int j : rowsOf.value(lines[i].SaledlId)) {
            if (j != i + 1) {
                text += QStringLiteral("\r\n明细第 %1 行与第 %2 行的记录重复.").arg(i + 1).arg(j);
            }
        }
    }
    return text;
}

double SlInvTotalFund(const RSlInvdls& lines) {
    double total = 0;
    for (const RSlInvdl& l : lines) {
        // A line without an amount adds 0: lines of 12.5, none and 3.333 total 15.833, which
        // rounds to 15.83.
        total += l.Fund.value_or(0);
    }
    return RoundDecimal(total, 2);
}
