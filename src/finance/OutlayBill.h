#pragma once
#include "sales/BillStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// An outlay (费用开支, table outlay): one expense, optionally related to a client, a
// department and a salesman. Id 0 (or less): not saved yet. Sign 1 增加, -1 减少, 0 no
// direction chosen yet (stored as -1).
struct ROutlay {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    int Sign = 0;
    NInt ItemId;
    NInt BankId;
    NInt ClientId;
    NInt HandmanId;
    NInt HouseId;
    NInt SalemanId;
    QString ItemName;
    QString BankName;
    QString ClientName;
    QString HandmanName;
    QString HouseName;
    QString SalemanName;
    double Fund = 0; // entered positive
    QString Billman;
    QString Checkman;
    QDateTime BillTime;
    QDateTime CheckTime;
    QString Note;
    // as loaded: a save from an older copy is refused
    int Revision = 0;
};

// One entry of the direction list of the outlay window and the expense query window.
struct ROutlaySign {
    int Value;
    QString Text;
};
using RSigns = QVector<ROutlaySign>;
// 1 "增加" and -1 "减少", in that order.
const RSigns& OutlaySigns();
// The direction of a choice in that list; nothing chosen (or out of range) gives -1.
int OutlaySignAt(int index);
// The list position of a direction, -1 when it is none of them.
int OutlaySignIndex(int sign);

// Outlays: load, save, drop, check and browse, and the rules of their window. Saving and
// dropping are single statements without guards: the window decides who may change or
// delete.
class TOutlayBill : public TStoredBill<ROutlay> {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TOutlayBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    bool LoadBill(int id, ROutlay& bill) const;
    // Updates a stored outlay with the record's values, or inserts a new one with a new key
    // and number. A direction other than 1 is stored as -1 (nothing chosen reads as 减少).
    // True when one row was written; the record then carries its Id, Code and stored Sign and
    // is otherwise unchanged. Database errors are raised.
    bool SaveBill(ROutlay& bill) const;
    bool DropBill(const ROutlay& bill) const;
    // Checks an unchecked outlay or unchecks a checked one (only by its checker; right 64).

    // 新建: dated by the server, no direction chosen, made by the operator now.
    void NewOutlay(ROutlay& bill) const;
    // 复制: the shown outlay as a new, unchecked one dated by the server and made by the
    // operator now; direction, amount and the rest are taken over.
    void CopyOutlay(const ROutlay& shown, ROutlay& copy) const;
    // Before saving: a new outlay (Id below 1) is stamped as made by the operator at the
    // server's time and unchecked; a stored one keeps Id, Code, Billman and BillTime.
    void PrepareSave(ROutlay& bill) const;
    // The refusal shown to anybody but the maker, empty for the maker.
    QString DeleteRefusal(const ROutlay& bill) const;

    const TOperator& Op() const { return m_store.Op(); }
};

// Captions of the missing required entries, in the window's order: "项目", "相关客户",
// "帐户", "经手人". Direction, amount, salesman and department are optional.
QStringList OutlayMissingItems(const ROutlay& bill);
// "\r\n必须填写以下项目: %s" for the missing entries; empty when the outlay may be saved.
QString OutlaySaveCheck(const ROutlay& bill);
// "\r\n您确定要删除该单据%s吗?\t\t" with the outlay's code.
QString OutlayDeleteQuestion(const ROutlay& bill);
