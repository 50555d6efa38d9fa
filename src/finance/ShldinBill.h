#pragma once
#include "sales/BillStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// An other-receivable bill (table shouldin): raises (Sign 1, 增加) or lowers (Sign -1, 减少)
// what a client owes, for an item other than a delivery. Id 0 (or less): not saved yet;
// Sign 0: no direction chosen yet.
struct RShldin {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    NInt ClientId;
    NInt ItemId;
    NInt HandmanId;
    NInt DeptId;
    QString ClientName;
    QString ItemName;
    QString HandmanName;
    QString DeptName;
    double Fund = 0; // entered positive
    int Sign = 0;
    QString Billman;
    QString Checkman;
    QDateTime BillTime;
    QDateTime CheckTime;
    QString Note;
    // as loaded: a save from an older copy is refused
    int Revision = 0;
};

// Other receivables: load, save, drop, check and browse, and the rules of their window.
// Saving and dropping are single statements without guards: the window decides who may
// change or delete.
class TShldinBill : public TStoredBill<RShldin> {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TShldinBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    bool LoadBill(int id, RShldin& bill) const;
    // Updates a stored bill with the record's values (Billman and BillTime included), or
    // inserts a new one with a new key and number. True when one row was written; the record
    // then carries its Id and Code and is otherwise unchanged. Database errors are raised.
    bool SaveBill(RShldin& bill) const;
    bool DropBill(const RShldin& bill) const;
    // Checks an unchecked bill or unchecks a checked one (only by its checker; right 25).

    // 新建: dated by the server, direction 增加, made by the operator now, nothing chosen.
    void NewShldin(RShldin& bill) const;
    // 复制: the shown bill as a new, unchecked one dated by the server and made by the
    // operator now; item, client, amount, direction and the rest are taken over.
    void CopyShldin(const RShldin& shown, RShldin& copy) const;
    // Before saving: a new bill (Id below 1) is stamped as made by the operator at the
    // server's time and unchecked; a stored one keeps Id, Code, Billman and BillTime.
    void PrepareSave(RShldin& bill) const;
    // The refusal shown to anybody but the maker, empty for the maker.
    QString DeleteRefusal(const RShldin& bill) const;

    const TOperator& Op() const { return m_store.Op(); }
};

// Captions of the missing required entries, in the window's order: "项目", "单位", "方向",
// "经手人". The amount (0 is accepted) and the department are optional.
QStringList ShldinMissingItems(const RShldin& bill);
// "\r\n必须填写以下项目: %s" for the missing entries; empty when the bill may be saved.
QString ShldinSaveCheck(const RShldin& bill);
// "\r\n您确定要删除该单据%s吗?\t\t" with the bill's code.
QString ShldinDeleteQuestion(const RShldin& bill);
