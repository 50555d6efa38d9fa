/*
 * Keeps the pick lists of table options in a record set ordered by Key and addresses them by their
 * 0-based position in that order. Reads open the set lazily. SetCount adds empty lists to both the
 * database and the set, and SetList changes a row in memory and can write it at once. SaveLists
 * writes every row in one transaction.
 */
#include "admin/PickListSet.h"

TPickListSet* PickLists = nullptr;

TPickListSet::TPickListSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    m_key = AddField(TFieldKind::Integer, QStringLiteral("Key"), -1, true, QString());
    m_list = AddField(TFieldKind::Memo, QStringLiteral("List"), -1, true, QString());
}

void TPickListSet::OpenLists(bool force) {
    if (force || !Active()) {
        OpenOrThrow(QStringLiteral("select * from options order by [Key]"));
    }
}

int TPickListSet::Count() {
    OpenLists();
    return RecordCount();
}

void TPickListSet::SetCount(int n) {
    OpenLists();
    if (RecordCount() >= n) {
        return;
    }
    TDatabase& db = Db();
    TTransaction trans(db);
    // another workstation may add lists at the same moment: take the keys under the lock
    db.LockTable(QStringLiteral("options"));
    // New keys continue from the largest existing key. For an empty table the read yields 0, so
    // the first key is 1.
    int key = db.ScalarValue(QStringLiteral("select max([Key]) from options")).toInt();
    QList<int> added;
    // For example, 3 lists, n = 5 and a largest key of 7 add keys 8 and 9.
    for (int have = RecordCount(); have < n; ++have) {
        ++key;
        db.Execute(
            QStringLiteral("insert into options([Key], List) values (:Key, :List)"),
            {DBParam(QStringLiteral("Key"), key), DBParam(QStringLiteral("List"), QString(""))});
        added << key;
    }
    trans.Commit();
    // appended in memory, so that lists being edited keep their changes
    for (int k : added) {
        Append();
        m_key->SetValue(k);
        m_list->SetValue(QString(""));
        Post();
    }
}

bool TPickListSet::GoTo(int position) {
    OpenLists();
    if (position < 0 || position >= RecordCount()) {
        return false;
    }
    // Positions are 0-based while record numbers are 1-based.
    SetRecNo(position + 1);
    return true;
}

QString TPickListSet::GetList(int position) {
    // A position outside the lists gives a null string.
    return GoTo(position) ? m_list->AsString() : QString();
}

void TPickListSet::SaveCurrent() {
    Db().Execute(QStringLiteral("update options set List=:List where [Key]=:Key"),
                 {DBParam(QStringLiteral("List"), m_list->AsString()),
                  DBParam(QStringLiteral("Key"), m_key->AsInteger())});
}

void TPickListSet::SetList(int position, const QString& text, bool saveNow) {
    if (!GoTo(position)) {
        return;
    }
    Edit();
    m_list->SetValue(text);
    Post();
    if (saveNow) {
        SaveCurrent();
    }
}

void TPickListSet::SaveLists() {
    OpenLists();
    TTransaction trans(Db());
    // Each row in turn becomes current, and its list is written with one UPDATE.
    for (int row = 1; row <= RecordCount(); ++row) {
        SetRecNo(row);
        SaveCurrent();
    }
    trans.Commit();
}
