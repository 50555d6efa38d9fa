/*
 * Keeps deleted bills restorable. DeletedBillJson turns a bill's stored head and lines into a
 * compact JSON snapshot that the deletion's history row carries, and TBillRecycler lists those
 * deletions and writes a snapshot back into the tables. A restore is recorded as a billhist row
 * with action restore whose Changes is exactly RestoredMark of the deletion row's Id, and Deleted,
 * LatestDeletion and Restore all find restored deletions by that string. Restore runs in one
 * transaction with the tables locked: it refuses a second restore, checks references, chooses key
 * and number, inserts, then writes history.
 */
#include "sales/BillRecycle.h"

#include "admin/Operator.h"
#include "core/Errors.h"
#include "data/BillNumber.h"
#include "data/Schema.h"
#include "sales/BillGuard.h"
#include "sales/BillHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

// The key under which each snapshot line keeps its label for people. It is not a column, so
// InsertRow, which reads only schema columns, ignores it.
const QString kLabel = QStringLiteral("_l");

// a restored bill starts again at revision 0
bool Kept(const TColumnDef& c) {
    return c.Name.compare(QLatin1String("Revision"), Qt::CaseInsensitive) != 0;
}

// The number of columns ColumnList selects. DeletedBillJson reads the extra value selected after
// them (client name or line label) at this index.
int KeptCount(const TTableDef& t) {
    return int(std::count_if(t.Columns.begin(), t.Columns.end(), Kept));
}

// Builds a comma list of the kept columns in schema order, each prefixed by alias, for example
// "m.". RowOf reads results by position, so both must walk the columns the same way.
QString ColumnList(const TTableDef& t, const QString& alias) {
    QStringList cols;
    for (const TColumnDef& c : t.Columns) {
        if (Kept(c)) {
            cols << alias + TSchema::SqlName(c.Name);
        }
    }
    return cols.join(QStringLiteral(", "));
}

// Null and invalid values become JSON null. Ints and bools are stored as doubles, JSON's one
// number type, and date-times as "yyyy-MM-dd HH:mm:ss" text through TDatabase::ParseDateTime.
QJsonValue ToJson(const QVariant& v, TColumnKind kind) {
    if (!v.isValid() || v.isNull()) {
        return QJsonValue(QJsonValue::Null);
    }
    switch (kind) {
    case TColumnKind::Int:
    case TColumnKind::Bool:
        return double(v.toLongLong());
    case TColumnKind::Float:
        return v.toDouble();
    case TColumnKind::DateTime:
        return TDatabase::ParseDateTime(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

// Reverses ToJson for inserting. A null or absent value becomes a null QVariant of the column's
// type, so the bound parameter still carries that type, and dates come back through ParseDateTime.
QVariant FromJson(const QJsonValue& j, TColumnKind kind) {
    const bool null = j.isNull() || j.isUndefined();
    switch (kind) {
    case TColumnKind::Int:
    case TColumnKind::Bool:
        return null ? QVariant(QMetaType::fromType<int>()) : QVariant(j.toInteger());
    case TColumnKind::Float:
        return null ? QVariant(QMetaType::fromType<double>()) : QVariant(j.toDouble());
    case TColumnKind::DateTime:
        return null ? QVariant(QMetaType::fromType<QString>())
                    : QVariant(TDatabase::ParseDateTime(j.toString()));
    default:
        return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(j.toString());
    }
}

QJsonObject RowOf(const QSqlQuery& q, const TTableDef& t) {
    QJsonObject row;
    // Result column i is the i-th kept column, so the counter advances only for kept ones. The
    // object is keyed by the schema's column names.
    int i = 0;
    for (const TColumnDef& c : t.Columns) {
        if (Kept(c)) {
            row.insert(c.Name, ToJson(q.value(i++), c.Kind));
        }
    }
    return row;
}

// "insert into t(columns) values(:columns)" with the stored values of row.
void InsertRow(TDatabase& db, const TTableDef& t, const QJsonObject& row) {
    QStringList cols;
    QStringList places;
    TDBParams params;
    // Every kept column is written, and a column absent from row is inserted as a typed null.
    // Snapshot keys that are not columns, such as the line label, are dropped.
    for (const TColumnDef& c : t.Columns) {
        if (!Kept(c)) {
            continue;
        }
        cols << TSchema::SqlName(c.Name);
        places << QLatin1Char(':') + c.Name;
        params << DBParam(c.Name, FromJson(row.value(c.Name), c.Kind));
    }
    db.Execute(QStringLiteral("insert into %1(%2) values(%3)")
                   .arg(t.Name, cols.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
               params);
}

// What a kind's bills refer to and that must still be there when one is restored.
struct TReference {
    QString Column;
    QString Table;
    QString Key;
    QString Caption;
    QString OnlyIn; // the master or detail table it belongs to; empty: wherever it occurs
};

// Column is matched against snapshot keys, which RowOf writes with the schema's spelling, and
// QJsonObject lookups are case-sensitive. An entry with OnlyIn applies only to that table: ItemId
// is checked in shouldin_item for shouldin rows and in outlay_item for outlay rows.
const QList<TReference>& References() {
    static const QList<TReference> refs{{"ClientId", "client", "Id", "客户", ""},
                                        {"SalemanId", "employee", "Id", "业务员", ""},
                                        {"HandmanId", "employee", "Id", "经手人", ""},
                                        {"HouseId", "warehouse", "Id", "部门", ""},
                                        {"DeptId", "warehouse", "Id", "部门", ""},
                                        {"BankId", "fn_bank", "Id", "账户", ""},
                                        {"ItemId", "shouldin_item", "Id", "项目", "shouldin"},
                                        {"ItemId", "outlay_item", "Id", "项目", "outlay"},
                                        {"TypeId", "saletype", "Id", "类型", "sale"},
                                        {"TypeId", "orderfrmtype", "Id", "类型", "orderfrm"},
                                        {"WareId", "ware", "Id", "货品", ""},
                                        {"SaleId", "sale", "Id", "发货单", ""},
                                        {"SaledlId", "saledl", "dlId", "发货明细", ""},
                                        {"OrdlId", "orderfrmdl", "dlId", "订单明细", ""}};
    return refs;
}

// Refuses when a record the row refers to is gone, naming it by name (what the row knows of
// it) or else by its key.
void CheckReferences(TDatabase& db, const QString& table, const QJsonObject& row,
                     const QString& name) {
    for (const TReference& r : References()) {
        if ((!r.OnlyIn.isEmpty() && r.OnlyIn != table) || !row.contains(r.Column)) {
            continue;
        }
        const qint64 key = row.value(r.Column).toInteger();
        if (key <= 0) {
            continue; // nothing chosen
        }
        // Counts matching rows in the referenced table. For example, a head with ClientId 17 whose
        // client row is gone and with no stored client name is refused with 17 shown in
        // parentheses.
        const QVariant found = db.ScalarValue(
            QStringLiteral("select count(*) from %1 where %2=:Key").arg(r.Table, r.Key),
            {DBParam(QStringLiteral("Key"), key)});
        if (found.toInt() == 0) {
            const QString who = name.isEmpty() ? QStringLiteral("(编号 %1)").arg(key)
                                               : QStringLiteral(" %1 ").arg(name);
            throw EQzError(QStringLiteral("单据引用的%1%2已不存在, 不能恢复.").arg(r.Caption, who));
        }
    }
}

// Gives the number prefix passed to NewBillCode when the old number is taken. Kinds 0 and 5, and
// any kind without a case, fall to the default.
QString Prefix(int kind) {
    switch (kind) {
    case 1:
        return QStringLiteral("CG");
    case 2:
        return QStringLiteral("FK");
    case 3:
        return QStringLiteral("YS");
    case 6:
        return QStringLiteral("IV");
    case 7:
        return QStringLiteral("FY");
    default: // orders and quotations
        return QStringLiteral("CD");
    }
}

// Produces the exact text stored as a restore row's Changes: historyId 812 gives {"restored":812}.
// Matches are made by string equality, so every reader and writer depends on this one format.
QString RestoredMark(int historyId) {
    return QStringLiteral("{\"restored\":%1}").arg(historyId);
}

} // namespace

// Returns empty when the kind has no history, its master table is not in the schema, or no row has
// this Id. Otherwise the result is
// {"deleted":{"head":{...},"client":name,"lines":[{...,"_l":label}]}}, with client present only
// when the master has ClientId and lines only for kinds with a detail table.
QString DeletedBillJson(TDatabase& db, int kind, int billId) {
    const THistoryKind* hk = THistoryWriter::KindOf(kind);
    const TTableDef* master = hk ? TSchema::Table(hk->Master) : nullptr;
    if (!master) {
        return QString();
    }
    const QString key = QString::number(billId);
    // the client's name, so that a refused restore can name it when it is gone
    const bool hasClient = master->Column(QStringLiteral("ClientId")) != nullptr;
    // The client-name subquery is the single column after the kept ones and is read below at
    // KeptCount.
    QSqlQuery h = db.Query(
        QStringLiteral("select %1%2 from %3 m where m.Id=%4")
            .arg(ColumnList(*master, QStringLiteral("m.")),
                 hasClient ? QStringLiteral(", (select Name from client where Id=m.ClientId)")
                           : QString(),
                 master->Name, key));
    if (!h.next()) {
        return QString();
    }
    QJsonObject deleted{{QStringLiteral("head"), RowOf(h, *master)}};
    if (hasClient) {
        deleted.insert(QStringLiteral("client"), h.value(KeptCount(*master)).toString());
    }
    if (const TTableDef* detail = hk->Detail.isEmpty() ? nullptr : TSchema::Table(hk->Detail)) {
        // Lines come in dlId order, with the kind's LineLabel expression selected after the kept
        // columns, over the joins LineJoin supplies.
        QSqlQuery d = db.Query(QStringLiteral("select %1, %2 from %3 d%4 where d.MastId=%5 "
                                              "order by d.dlId")
                                   .arg(ColumnList(*detail, QStringLiteral("d.")), hk->LineLabel,
                                        detail->Name, hk->LineJoin, key));
        QJsonArray lines;
        const int label = KeptCount(*detail);
        while (d.next()) {
            QJsonObject line = RowOf(d, *detail);
            line.insert(kLabel, d.value(label).toString());
            lines << line;
        }
        deleted.insert(QStringLiteral("lines"), lines);
    }
    // The compact output with a single key makes the text begin with {"deleted", which Deleted
    // relies on to pick out deletions that carry a snapshot.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("deleted"), deleted}})
                                 .toJson(QJsonDocument::Compact));
}

TBillRecycler::TBillRecycler(TDatabase* db, const TOperator* op) : m_db(db), m_op(op) {}

TDatabase& TBillRecycler::Db() const {
    return SessionOf(m_db);
}

const TOperator& TBillRecycler::Op() const {
    // Uses the operator given at construction, else the global Operator. With neither, it throws
    // instead of returning.
    const TOperator* op = m_op ? m_op : Operator;
    if (!op) {
        throw EQzError(QStringLiteral("操作员尚未登录."));
    }
    return *op;
}

// The right Restore checks for each kind before touching any data. Kinds without a case, 7 among
// them, share the default.
int TBillRecycler::EntryRight(int kind) {
    switch (kind) {
    case 0:
        return 54;
    case 1:
        return 16;
    case 2:
        return 24;
    case 3:
        return 23;
    case 5:
        return 59;
    case 6:
        return 70;
    default:
        return 63;
    }
}

QList<RHistoryRow> TBillRecycler::Deleted(const THistoryFilter& filter) const {
    THistoryFilter deletions = filter;
    deletions.Action = HistoryAction::Delete;
    const THistoryQuery query(&Db());
    // Only Kind is taken from filter for the restore rows, so a restore outside the other criteria
    // still hides its deletion. A deletion is kept when its Changes holds a snapshot and no
    // restore row carries its mark.
    THistoryFilter restores;
    restores.Kind = filter.Kind;
    restores.Action = HistoryAction::Restore;
    QSet<QString> restored;
    for (const RHistoryRow& r : query.List(restores)) {
        restored.insert(r.Changes);
    }
    QList<RHistoryRow> out;
    for (const RHistoryRow& r : query.List(deletions)) {
        if (r.Changes.startsWith(QLatin1String("{\"deleted\"")) &&
            !restored.contains(RestoredMark(r.Id))) {
            out << r;
        }
    }
    return out;
}

int TBillRecycler::LatestDeletion(int kind, int billId) const {
    TDatabase& db = Db();
    QSqlQuery q =
        db.Query(QStringLiteral("select Id from billhist where Kind=:Kind and "
                                "BillId=:Id and Action=:Action order by Id desc"),
                 {DBParam(QStringLiteral("Kind"), kind), DBParam(QStringLiteral("Id"), billId),
                  DBParam(QStringLiteral("Action"), HistoryAction::Delete)});
    // Deletion rows of this bill come newest first, and the first one with no restore row marking
    // it is returned. For example, deletions 40 and 25 with 40 already restored give 25, and 0
    // means none is left.
    QList<int> deletions;
    while (q.next()) {
        deletions << q.value(0).toInt();
    }
    for (int id : deletions) {
        const int restores =
            db.ScalarValue(QStringLiteral("select count(*) from billhist where Action=:Action "
                                          "and Changes=:Mark"),
                           {DBParam(QStringLiteral("Action"), HistoryAction::Restore),
                            DBParam(QStringLiteral("Mark"), RestoredMark(id))})
                .toInt();
        if (restores == 0) {
            return id;
        }
    }
    return 0;
}

QString TBillRecycler::Restore(int historyId, int* newId) const {
    TDatabase& db = Db();
    QSqlQuery q = db.Query(
        QStringLiteral("select Kind, BillId, BillCode, Action, Changes from billhist where Id=:Id"),
        {DBParam(QStringLiteral("Id"), historyId)});
    // Only a delete row can be restored. A missing Id or any other action is refused, with the
    // history Id in the message.
    if (!q.next() || q.value(3).toString() != HistoryAction::Delete) {
        throw EQzError(QStringLiteral("找不到单据的删除记录(%1).").arg(historyId));
    }
    const int kind = q.value(0).toInt();
    const int oldId = q.value(1).toInt();
    const QString oldCode = q.value(2).toString();
    // Changes that cannot be parsed, or that hold no snapshot, yield an empty object, which is
    // refused below along with kinds that have no history.
    const QJsonObject deleted = QJsonDocument::fromJson(q.value(4).toString().toUtf8())
                                    .object()
                                    .value(QStringLiteral("deleted"))
                                    .toObject();
    const THistoryKind* hk = THistoryWriter::KindOf(kind);
    if (!hk || deleted.isEmpty()) {
        throw EQzError(QStringLiteral("单据 %1 删除时没有保存内容, 不能恢复.").arg(oldCode));
    }
    const TOperator& op = Op();
    // The right is checked before the transaction starts, so a refused operator changes nothing.
    op.CheckRight(EntryRight(kind));
    const TTableDef& master = *TSchema::Table(hk->Master);
    const TTableDef* detail = hk->Detail.isEmpty() ? nullptr : TSchema::Table(hk->Detail);
    QJsonObject head = deleted.value(QStringLiteral("head")).toObject();
    const QJsonArray lines = deleted.value(QStringLiteral("lines")).toArray();

    TTransaction tr(db);
    // keys and numbers are read as max + 1 under these locks
    db.LockTable(master.Name);
    if (detail) {
        db.LockTable(detail->Name);
    }
    // This is checked inside the transaction, after the locks, so a restore another session
    // committed since the list was shown is seen and refused.
    if (db.ScalarValue(QStringLiteral("select count(*) from billhist where Action=:Action and "
                                      "Changes=:Mark"),
                       {DBParam(QStringLiteral("Action"), HistoryAction::Restore),
                        DBParam(QStringLiteral("Mark"), RestoredMark(historyId))})
            .toInt() > 0) {
        throw EQzError(QStringLiteral("单据 %1 已经恢复过了.").arg(oldCode));
    }
    // Runs with the head's stored date, read from the column DateColumn names for this master,
    // before any reference check or insert.
    TBillGuard(db, master.Name)
        .NewBill(
            TDatabase::ParseDateTime(head.value(TBillGuard::DateColumn(master.Name)).toString()));
    // Head references are named by the client name kept in the snapshot, and line references by
    // each line's label.
    CheckReferences(db, master.Name, head, deleted.value(QStringLiteral("client")).toString());
    for (const QJsonValue& l : lines) {
        const QJsonObject line = l.toObject();
        CheckReferences(db, detail->Name, line, line.value(kLabel).toString());
    }

    const auto taken = [&db](const QString& table, const QString& column, const QVariant& value) {
        return db.ScalarValue(
                     QStringLiteral("select count(*) from %1 where %2=:V").arg(table, column),
                     {DBParam(QStringLiteral("V"), value)})
                   .toInt() > 0;
    };
    // NextKey and NewBillCode supply new values only when the old ones are taken. The head's own
    // Id and Code are overwritten so that InsertRow writes the chosen values.
    const int id =
        taken(master.Name, QStringLiteral("Id"), oldId) ? NextKey(db, master.Name) : oldId;
    const bool codeTaken = taken(master.Name, QStringLiteral("Code"), oldCode);
    const QString code = codeTaken ? NewBillCode(db, Prefix(kind), master.Name) : oldCode;
    head.insert(QStringLiteral("Id"), id);
    head.insert(QStringLiteral("Code"), code);
    InsertRow(db, master, head);
    if (detail) {
        // the lines keep their keys when none of them was given again meanwhile
        bool keep = true;
        for (const QJsonValue& l : lines) {
            keep = keep && !taken(detail->Name, QStringLiteral("dlId"),
                                  l.toObject().value(QStringLiteral("dlId")).toInteger());
        }
        // Either every line keeps its dlId or all are renumbered from NextKey. For example, three
        // lines with one dlId taken and NextKey giving 501 become 501, 502 and 503.
        int next = keep ? 0 : NextKey(db, detail->Name, QStringLiteral("dlId"));
        for (const QJsonValue& l : lines) {
            QJsonObject line = l.toObject();
            // Each line is attached to the head's chosen Id, which may differ from the one in the
            // snapshot.
            line.insert(QStringLiteral("MastId"), id);
            if (!keep) {
                line.insert(QStringLiteral("dlId"), next++);
            }
            InsertRow(db, *detail, line);
        }
    }
    // Written in the same transaction, so the restored rows and the mark that hides the deletion
    // commit or roll back together.
    THistoryWriter::Write(db, *hk, id, HistoryAction::Restore, op.LoginId, RestoredMark(historyId));
    tr.Commit();
    // newId is set only after the commit, so a throw before it leaves the caller's value
    // untouched.
    if (newId) {
        *newId = id;
    }
    // Reports both numbers when the old one was taken, and otherwise just the restored number.
    return codeTaken
               ? QStringLiteral("单号 %1 已被使用, 单据已按新单号 %2 恢复.").arg(oldCode, code)
               : QStringLiteral("单据 %1 已恢复.").arg(code);
}
