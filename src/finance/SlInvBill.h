#pragma once
#include "sales/BillStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

struct RSaleDetail;

// An invoice line (table slinvfrmdl). Only dlId, MastId, SaledlId and dlNote are stored; the
// rest describes the delivery line it points to, for display and printing.
struct RSlInvdl : RWareText, RWareSpec {
    int dlId = 0; // below 1: not saved yet
    int MastId = 0;
    int SaledlId = 0;
    QString WareLookId;
    QString WareBarcode;
    NFloat UnitRate;
    QString UnitName;
    NFloat Qty;
    NFloat Price;
    NFloat Fund;
    NFloat Tax;
    NFloat PurePrice;
    QString dlNote;
    QString PlanCode;
    QString OrderCode;
    QString AppCode;
};
using RSlInvdls = QVector<RSlInvdl>;

// A sales invoice (table slinvfrm) with its lines. Id 0: not saved yet.
struct RSlInv : RBillStamp {
    int Id = 0;
    QString Code; // the system's bill number, "IV..."
    QString InvCode;
    QString InvNo;
    QDateTime InvDate;
    int ClientId = -1; // -1: none
    QString ClientName;
    int HandmanId = -1; // -1: none
    QString HandmanName;
    NFloat TotalFund;
    RSlInvdls Lines;
};

// Sales invoices: load, save, drop, check, browse, and a new invoice from delivery lines.
class TSlInvBill : public TStoredBill<RSlInv> {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TSlInvBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    // The invoice whose Id the record carries; false (record unchanged) unless exactly one.
    bool LoadBill(RSlInv& bill) const;
    bool LoadBill(int id, RSlInv& bill) const;
    // One transaction: header (new key and "IV" number, or the guarded update), removed lines,
    // kept and new lines. On success the record carries its Id, Code, BillTime and line dlIds;
    // on failure it is unchanged and message says why.
    bool SaveBill(RSlInv& bill, QString& message) const;
    bool DropBill(const RSlInv& bill, QString& message) const;
    // Right 69; checks an unchecked invoice or unchecks a checked one (only by its checker).
    // A new, unsaved invoice of the given delivery lines, dated by the server's clock, for the
    // first line's client and salesman. Lines that already are on an invoice and repeated
    // lines are left out: a delivery line is invoiced once. False when no line remains.
    // The note stays empty (the delivery lines carry no invoice note).
    bool FromSaleDetails(const QVector<RSaleDetail>& lines, RSlInv& bill) const;
};

// Checks the invoice window makes before saving, each returning the text to show (empty when
// the invoice passes).
// Client, invoice number and handler are required; missing receives their labels
// ("客户名称", "发票号码", "经手") in that order.
QString SlInvRequiredText(const RSlInv& bill, QStringList* missing = nullptr);
// No lines, or every ordered pair of lines (numbered from 1) on the same delivery line.
QString SlInvLinesText(const RSlInvdls& lines);
// The invoice amount to store: the lines' Fund summed, then rounded to two decimals.
double SlInvTotalFund(const RSlInvdls& lines);
