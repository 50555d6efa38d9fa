/*
 * Reads and writes one grid layout text per integer key in the syscols table, through the session
 * given to the constructor or else the process-wide Database.
 */
#include "grid/GridLayoutStore.h"

#include "data/Database.h"

TDatabase* TGridLayoutStore::Db() const {
    return m_db ? m_db : Database;
}

QString TGridLayoutStore::Load(int key) const {
    TDatabase* db = Db();
    // Only Load checks the connection; Save goes on with any non-null session.
    if (!db || !db->Connected()) {
        return QString();
    }
    const QVariant v = db->ScalarValue(QStringLiteral("select F06 from syscols where F02=:KeyId"),
                                       {DBParam(QStringLiteral("KeyId"), key)});
    return v.isNull() ? QString() : v.toString();
}

bool TGridLayoutStore::Save(int key, const QString& text) const {
    TDatabase* db = Db();
    if (!db) {
        return false;
    }
    // A row exists when the probe returns a valid value; it is then updated, otherwise inserted.
    const bool exists = db->ScalarValue(QStringLiteral("select 1 from syscols where F02=:Id"),
                                        {DBParam(QStringLiteral("Id"), key)})
                            .isValid();
    if (exists) {
        return db->ExecSQL(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                           {DBParam(QStringLiteral("Value"), text),
                            DBParam(QStringLiteral("KeyId"), key)}) == 1;
    }
    return db->ExecSQL(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                       {DBParam(QStringLiteral("Id"), key), DBParam(QStringLiteral("S"), text)}) ==
           1;
}
