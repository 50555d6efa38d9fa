/*
 * Reads and saves a whole category or district tree, one row per node ordered by SlfId. OpenAll
 * loads the rows and GetNode copies the current one into a record. SaveTree on a subclass goes
 * through SaveCopy to SaveNodes, which does all deletes, updates and inserts in one transaction
 * under a table lock.
 */
#include "master/TreeSets.h"

#include "core/Errors.h"

// The set is built with no database of its own. Id, SlfId and PrtId get no caption; only Code,
// Name, Note and Path carry captions.
TTreeSet::TTreeSet(const QString& table, const QString&, const QString&, QObject* parent)
    : TQuerySet(nullptr, parent), m_table(table) {
    using K = TFieldKind;
    m_id = AddField(K::Integer, QStringLiteral("Id"), 0, false, QString());
    m_code = AddField(K::WideString, QStringLiteral("Code"), 50, true, QStringLiteral("编码"));
    m_name = AddField(K::WideString, QStringLiteral("Name"), 30, true, QStringLiteral("类别名称"));
    m_note = AddField(K::WideString, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    m_path = AddField(K::WideString, QStringLiteral("Path"), 250, true, QStringLiteral("类别全称"));
    m_slfId = AddField(K::Integer, QStringLiteral("SlfId"), 0, false, QString());
    m_prtId = AddField(K::Integer, QStringLiteral("PrtId"), 0, false, QString());
}

// Path is filled from Name in the query itself, so after opening it holds just the node's own
// name. The order by SlfId gives the stored node order.
void TTreeSet::OpenAll() {
    Open(QStringLiteral("select Id, Code, Name, Note, SlfId, PrtId, Name as Path from %1 order by "
                        "SlfId")
             .arg(m_table));
}

void TTreeSet::GetNode(RTreeRec& r) const {
    // The record is reset first, so a closed or empty set yields a default record rather than
    // stale values.
    r = RTreeRec();
    if (!Active() || IsEmpty()) {
        return;
    }
    r.Id = m_id->AsInteger();
    r.Code = m_code->AsString();
    r.Name = m_name->AsString();
    r.Note = m_note->AsString();
    r.Path = m_path->AsString();
    r.SlfId = m_slfId->AsInteger();
    r.PrtId = m_prtId->AsInteger();
}

bool TTreeSet::SaveNodes(const QString& table, const QString& linkTable, const QString& linkColumn,
                         QVector<RTreeRec*> items) {
    TDatabase& db = *Database;
    TTransaction tx(db);
    // The table is locked inside the transaction, so no other writer can change the node rows
    // between reading the Ids and writing the new ones.
    db.LockTable(table);
    // The list starts with -1, so "not in" is never empty. For example, items with Ids 3, 0 and 7
    // give "-1, 3, 7"; new items (Id <= 0) stay out, so every stored row not among 3 and 7 is
    // removed.
    QString ids = QStringLiteral("-1");
    for (const RTreeRec* r : items) {
        if (r->Id > 0) {
            ids = QStringLiteral("%1, %2").arg(ids).arg(r->Id);
        }
    }
    bool ok = true;
    QList<int> gone;
    {
        QSqlQuery q =
            db.Query(QStringLiteral("select Id from %1 where Id not in(%2)").arg(table, ids));
        while (q.next()) {
            gone << q.value(0).toInt();
        }
    }
    for (int id : gone) {
        // Rows in the linked table are unlinked first, so no goods item or client keeps pointing
        // at a node that is about to be deleted.
        db.ExecSQL(
            QStringLiteral("update %1 set %2=null where %2=:ClassId").arg(linkTable, linkColumn),
            {DBParam(QStringLiteral("ClassId"), id)});
        // Each delete must remove exactly one row; any other count stops the loop and marks the
        // save as failed.
        if (db.ExecSQL(QStringLiteral("delete from %1 where Id=:Id").arg(table),
                       {DBParam(QStringLiteral("Id"), id)}) != 1) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // codes are rewritten below; no constraint on Code can collide meanwhile
        db.ExecSQL(QStringLiteral("update %1 set Code=null").arg(table));
        const QVariant max = db.ScalarValue(QStringLiteral("select max(Id) from %1").arg(table));
        // New Ids continue from the highest Id left after the deletes. For example, a max of 12
        // gives two new nodes the Ids 13 and 14; an empty table gives a null max, so the first new
        // node gets 1.
        int counter = max.isNull() ? 0 : max.toInt();
        for (RTreeRec* r : items) {
            TDBParams params{DBParam(QStringLiteral("Code"), r->Code),
                             DBParam(QStringLiteral("Name"), r->Name),
                             DBParam(QStringLiteral("Note"), r->Note),
                             DBParam(QStringLiteral("SlfId"), r->SlfId),
                             DBParam(QStringLiteral("PrtId"), r->PrtId)};
            QString sql;
            int id = r->Id;
            if (id > 0) {
                sql = QStringLiteral("update %1 set Code=:Code, Name=:Name, [Note]=:Note, "
                                     "SlfId=:SlfId, PrtId=:PrtId where Id=:Id")
                          .arg(table);
            } else {
                id = ++counter;
                sql = QStringLiteral("insert into %1(Code, Name, [Note], SlfId, PrtId, "
                                     "Id)values(:Code, :Name, :Note, :SlfId, :PrtId, :Id)")
                          .arg(table);
            }
            // Id goes last for both statements, after the shared parameters.
            params << DBParam(QStringLiteral("Id"), id);
            if (db.ExecSQL(sql, params) != 1) {
                ok = false;
                break;
            }
            // The new Id is written into the item only after its statement succeeded.
            r->Id = id;
        }
    }
    // Throwing here happens before Commit, so none of this transaction's changes are committed.
    if (!ok) {
        throw EQzError(QStringLiteral("保存失败, 没有返回成功值."));
    }
    // Reached only on success; every failure throws instead, so the result is always true.
    tx.Commit();
    return true;
}

// Categories live in wareclass, and the goods' ware.ClassId column points at them.
TWareCataSet::TWareCataSet(QObject* parent)
    : TTreeSet(QStringLiteral("wareclass"), QStringLiteral("ware"), QStringLiteral("ClassId"),
               parent) {}

bool TWareCataSet::SaveTree(RWareCatas& items) {
    return SaveCopy(QStringLiteral("wareclass"), QStringLiteral("ware"), QStringLiteral("ClassId"),
                    items);
}

// Districts live in districts, and the clients' client.DistrictId column points at them.
TDistrictSet::TDistrictSet(QObject* parent)
    : TTreeSet(QStringLiteral("districts"), QStringLiteral("client"), QStringLiteral("DistrictId"),
               parent) {}

bool TDistrictSet::SaveTree(RDistricts& items) {
    return SaveCopy(QStringLiteral("districts"), QStringLiteral("client"),
                    QStringLiteral("DistrictId"), items);
}
