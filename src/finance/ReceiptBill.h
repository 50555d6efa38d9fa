#pragma once
#include "sales/BillStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// One settled delivery of a receipt (table receiptdl).
struct RReceiptdl {
    int dlId = 0; // below 1: not saved yet
    int MastId = 0;
    int SaleId = 0;
    QString SaleCode; // the delivery's number, copied when the line is made
    QString Saleman;  // the delivery's salesman (display)
    QDateTime SaleDate;
    NFloat ShldFund;      // the delivery's amount (display)
    NFloat RecpFund;      // 现结金额, display only
    double dlPayFund = 0; // 本次结算
    double dlDisFund = 0; // 本次折让
    QString dlNote;
};
using RReceiptdls = QVector<RReceiptdl>;

// A receipt (table receipt) with its lines. Id 0 (or less): not saved yet. Amounts are
// positive; Sign gives the direction: 1 收入, -1 退回, 0 not chosen yet.
struct RReceipt : RBillStamp {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    NInt ClientId;
    QString ClientName;
    double Prefund = 0;   // 预收
    double OtherFund = 0; // 其他
    double PayFund = 0;   // total of the lines' dlPayFund
    double DisFund = 0;   // total of the lines' dlDisFund
    double TotalFund = 0; // Prefund + OtherFund + PayFund; never stored
    int Sign = 0;
    NInt BankId;
    NInt HandmanId;
    NInt DeptId;
    QString BankName;
    QString HandmanName;
    QString DeptName;
    RReceiptdls Lines;
};

// A receipt line that settles more than its delivery still has open.
struct RSettleOverrun {
    int Row = 0; // the line's number in the receipt, from 1
    QString SaleCode;
    double Open = 0; // open in the receipt's direction before this receipt (0 when none)
};

// Receipts: load, save, drop, check and browse.
class TReceiptBill : public TStoredBill<RReceipt> {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TReceiptBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    // Reads one receipt with its lines; False (bill untouched) when it does not exist.
    bool LoadBill(int id, RReceipt& bill) const;
    // One transaction: the header (new key, number and making time, or the update guarded by
    // maker and check state), the removed, kept and new lines. On success the record carries
    // its Id, Code, BillTime and line ids; on failure it is unchanged and message says why.
    // Database errors roll back and are raised.
    bool SaveBill(RReceipt& bill, QString& message) const;
    // Header and lines in one transaction, only while unchecked and made by the acting
    // operator; message says why not (database errors too).
    bool DropBill(const RReceipt& bill, QString& message) const;
    // Checks an unchecked receipt or unchecks a checked one (only by its checker; right 26).
    // The record changes only on success.

    // A new, empty receipt: dated by the server, made by the operator, no direction chosen.
    void NewReceipt(RReceipt& bill) const;
    // The lines whose settlement and discount together exceed what their delivery still has
    // open: its signed total less what the other receipts (not this one) settled on it, as
    // the delivery gathering counts it, in the receipt's direction.
    QVector<RSettleOverrun> SettleOverruns(const RReceipt& bill) const;

    const TOperator& Op() const { return m_store.Op(); }
};

// Window rules of the receipt, kept with the bill so that the window only calls them.

// Captions of the required entries that are missing, in the window's order: "方向" (no
// direction chosen), "单位", "帐户", "经手人". The department is optional.
QStringList ReceiptMissingItems(const RReceipt& bill);
// "\r\n明细第 %d 行与第 %d 行的记录重复" for every ordered pair of distinct lines (numbered
// from 1) that settle the same delivery, so a duplicated pair is named twice.
QString ReceiptDuplicateLines(const RReceiptdls& lines);
// The checks before saving, in order; the first failing one's text, empty when the receipt
// may be saved. A receipt without lines is valid.
QString ReceiptSaveCheck(const RReceipt& bill);
// PayFund and DisFund from the lines, TotalFund = PayFund + Prefund + OtherFund.
void SumReceiptLines(RReceipt& bill);
// The line made for a picked delivery: signedTotal is the delivery's total times its sale
// type's sign, balance its outstanding balance (settled in full, no discount).
RReceiptdl ReceiptLineForSale(int saleId, const QString& saleCode, const QDateTime& saleDate,
                              const QString& saleman, double signedTotal, double balance);
