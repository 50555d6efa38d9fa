#pragma once
#include "admin/Operator.h"
#include "data/Database.h"
#include "sales/BillGuard.h"
#include "sales/BillHistory.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// Nullable values of the document records: a database Null stays distinguishable from 0.
using NInt = std::optional<int>;
using NFloat = std::optional<double>;

// Record values as statement parameters (an empty optional or an invalid date-time is Null).
QVariant ParamOf(const NInt& value);
QVariant ParamOf(const NFloat& value);
QVariant ParamOf(const QDateTime& value);
// Statement values as record values.
NInt NIntOf(const QVariant& value);
NFloat NFloatOf(const QVariant& value);
QDateTime DateTimeOf(const QVariant& value);
// The long date format of the messages, "yyyy-mm-dd hh:nn:ss".
QString LongDateText(const QDateTime& value);
// The workstation's clock to the second, as bills store it on both engines.
QDateTime NowToTheSecond();

// What every bill record carries besides its own values: who made and checked it and when,
// its note, and the revision it was loaded at (a save from an older copy is refused).
struct RBillStamp {
    QString Billman;
    QString Checkman;
    QDateTime BillTime;
    QDateTime CheckTime;
    QString Note;
    int Revision = 0;
};

// The goods a document line refers to, with the goods' own texts.
struct RWareText {
    int WareId = 0;
    QString WareCode;
    QString WareName;
    QString WarePartNo;
    QString WareBrand;
    QString WarePackage;
    QString WareUnit;
};

// What a line tells of its goods beyond the goods list: colour, size and property.
struct RWareSpec {
    QString WareColor;
    QString WareSize;
    QString WareProp;
};

// Column positions of a result by name, found once per query (the server engine answers
// with lower-case names, so the look-up ignores case).
class TColumns {
public:
    explicit TColumns(const QSqlQuery& query);
    int operator[](const char* name) const;

private:
    QHash<QString, int> m_index;
};

// The parts above read from a result by their column names.
void ReadBillStamp(const QSqlQuery& q, const TColumns& c, RBillStamp& b);
void ReadWareText(const QSqlQuery& q, const TColumns& c, RWareText& w);
void ReadWareSpec(const QSqlQuery& q, const TColumns& c, RWareSpec& w);

// A statement prepared once and run for each line of a bill with that line's values (a bill of
// twenty lines then costs one preparation instead of twenty).
class TLineStatement {
public:
    TLineStatement(TDatabase& db, QString sql);
    // The number of rows affected; statement errors raise EDatabaseError, a lost connection or
    // a full disk EDatabaseUnavailable.
    int Exec(const TDBParams& params);
    // An insert's lines: the server engine writes the queued lines with one statement of many
    // rows at Flush (one round trip instead of one per line); the file engine, where a
    // statement costs no round trip, runs each line at once.
    void Queue(const TDBParams& params);
    // True when every line queued since the last Flush was written.
    bool Flush();

private:
    QString RowsText() const;
    [[noreturn]] void Raise(const QSqlError& e);
    TDatabase& m_db;
    QString m_sql;
    std::optional<QSqlQuery> m_query; // prepared on first use
    QList<TDBParams> m_rows;          // queued for the server engine
    int m_queued = 0;
    int m_written = 0;
};

// What distinguishes one kind of goods document from the others in the shared saving,
// dropping, checking and browsing logic.
struct TBillKind {
    QString Master; // "sale"
    QString Detail; // "saledl"
    QString Prefix; // "CG"
    int CheckRight; // the right that checking and unchecking need
};

// The statements every goods document runs the same way, on the session and for the operator
// it was made with (nullptr: the process-wide ones, looked up when used).
class TBillStore {
public:
    TBillStore(TBillKind kind, TDatabase* db, const TOperator* op);

    TDatabase& Db() const;
    const TOperator& Op() const;
    const TBillKind& Kind() const { return m_kind; }

    // Inside the saving transaction: key, bill number of the server's month and the
    // workstation's time for a new master row, and the key of its first new line (the lines'
    // table stays locked, so the keys after it are the bill's too).
    void NewMaster(int& id, QString& code, QDateTime& billTime, int& firstLineKey) const;
    // Anything but one inserted row: "主表insert未返回正确标识,原因未知.".
    bool InsertMaster(const QString& sql, const TDBParams& params, QString& message) const;
    // The guarded update, with Billman bound to the operator, raising the revision and only
    // while the stored revision is the loaded one; when it changes no row the message says why
    // (deleted, checked, changed meanwhile, another maker).
    bool UpdateMaster(const QString& sql, TDBParams params, int id, int revision,
                      QString& message) const;
    // Removes the stored lines of the bill that are not among keep (all of them when empty),
    // after history has named them.
    void DeleteOtherLines(int mastId, const QList<int>& keep,
                          THistoryRecorder* history = nullptr) const;
    // The next line key (the detail table is locked for writers until the transaction ends).
    int NextLineKey() const;
    // Anything but one affected row: "主表insert未返回正确标识,原因未知.".
    bool WriteLine(TLineStatement& statement, const TDBParams& params, QString& message) const;

    // Lines and master in one transaction; only the maker's unchecked bill goes. A refusal
    // names the check first, or (makerFirst) another maker first, when both hold.
    bool Drop(int id, QString& message, bool makerFirst = false) const;
    // Checks an unchecked bill or unchecks a checked one (only by its checker), raising its
    // revision. The right is checked first (a refusal ends the operation silently after the
    // rights message); a closed period raises EBillRefused.
    bool Check(int id, QString& checkman, QDateTime& checkTime, int& revision) const;

    int PriorId(int id) const;
    int NextId(int id) const;
    bool LastId(int& id) const;

private:
    TBillKind m_kind;
    TDatabase* m_db;
    const TOperator* m_op;
};

// Checking and browsing, the same for every kind of bill; R needs Id, Checkman, CheckTime,
// Revision.
template <class R> class TStoredBill {
public:
    // Checks an unchecked bill or unchecks a checked one (only by its checker).
    bool CheckBill(R& bill) const {
        return m_store.Check(bill.Id, bill.Checkman, bill.CheckTime, bill.Revision);
    }
    // The neighbouring bill by Id, 0 when there is none.
    int GetPriorId(const R& bill) const { return m_store.PriorId(bill.Id); }
    int GetNextId(const R& bill) const { return m_store.NextId(bill.Id); }
    // The highest Id; false when there is no bill.
    bool GetLastId(int& id) const { return m_store.LastId(id); }
    // The master table, which names the bill's kind in the change history.
    const QString& MasterTable() const { return m_store.Kind().Master; }

protected:
    TStoredBill(TBillKind kind, TDatabase* db, const TOperator* op)
        : m_store(std::move(kind), db, op) {}
    TBillStore m_store;
};

// Saves a goods document and its lines in one transaction. R needs Id, Code, Billman,
// BillTime, Revision, its date (BillDateOf) and Lines; its lines need dlId and MastId. The
// bill is changed only when the save succeeds: a failed or raising save leaves it exactly as
// it was passed, so that the caller can simply try again. A copy older than the stored bill
// and a closed period are refused with the message and nothing written.
template <class R, class L>
bool SaveGoodsBill(const TBillStore& store, R& bill, QString& message,
                   const std::function<bool(R&)>& afterSave, const QString& insertSql,
                   const QString& updateSql, const std::function<TDBParams(const R&)>& masterParams,
                   const QString& insertLineSql, const QString& updateLineSql,
                   const std::function<TDBParams(const L&)>& lineParams) {
    message.clear();
    R work = bill;
    // prepared on first use; they go after the transaction has ended
    TLineStatement insertLine(store.Db(), insertLineSql);
    TLineStatement updateLine(store.Db(), updateLineSql);
    TTransaction tr(store.Db());
    // the history row is written in the same transaction: a refused save leaves none
    THistoryRecorder history(store.Db(), store.Kind().Master);
    const bool isNew = work.Id == 0;
    const TBillGuard guard(store.Db(), store.Kind().Master);
    int nextKey = 0; // of the next new line, once read
    const QDateTime date = BillDateOf(work);
    try {
        if (isNew) {
            guard.NewBill(date);
        } else {
            guard.StoredBill(work.Id, &date);
        }
    } catch (const EBillRefused& e) {
        message = e.Message();
        return false;
    }
    if (isNew) {
        if (work.Billman.isEmpty()) {
            work.Billman = store.Op().LoginId;
        }
        store.NewMaster(work.Id, work.Code, work.BillTime, nextKey);
        if (!store.InsertMaster(insertSql, masterParams(work), message)) {
            return false;
        }
        work.Revision = 0;
    } else {
        history.ReadOld(work.Id);
        TDBParams head = masterParams(work);
        if (!store.UpdateMaster(updateSql, head, work.Id, work.Revision, message)) {
            return false;
        }
        history.Head(head);
        ++work.Revision;
    }
    if (!isNew) {
        // a new bill's key was just taken under the table's lock: no line names it yet
        QList<int> keep;
        for (const L& line : work.Lines) {
            keep << line.dlId;
        }
        store.DeleteOtherLines(work.Id, keep, &history);
    }
    for (L& line : work.Lines) {
        line.MastId = work.Id;
        if (line.dlId < 1) {
            // one read of the largest key; the table stays locked, so the following keys are ours
            nextKey = nextKey > 0 ? nextKey : store.NextLineKey();
            line.dlId = nextKey++;
            const TDBParams values = lineParams(line);
            insertLine.Queue(values);
            history.Line(line.dlId, HistoryLineLabel(line), values);
        } else {
            const TDBParams values = lineParams(line);
            if (!store.WriteLine(updateLine, values, message)) {
                return false;
            }
            history.Line(line.dlId, HistoryLineLabel(line), values);
        }
    }
    if (!insertLine.Flush()) {
        message = QStringLiteral("主表insert未返回正确标识,原因未知.");
        return false;
    }
    if (afterSave && !afterSave(work)) {
        return false;
    }
    history.Finish(work.Id, isNew, store.Op().LoginId);
    tr.Commit();
    bill = std::move(work);
    return true;
}
