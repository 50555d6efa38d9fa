/*
 * Empties the document tables, and with all set also the master-data tables, inside one
 * transaction. Every chosen table is locked before any row is deleted, then each table is emptied
 * in list order, and the commit comes last. Business tables always go; master tables are appended
 * after them, so documents are emptied before the master data.
 */
#include "admin/ClearData.h"

#include "data/Database.h"

// Each detail table ("dl") is listed before its head, so its lines are deleted before the heads.
QStringList TDataClearer::BusinessTables() {
    return {QStringLiteral("outlay"),         QStringLiteral("receiptdl"),
            QStringLiteral("receipt"),        QStringLiteral("slinvfrmdl"),
            QStringLiteral("slinvfrm"),       QStringLiteral("saledl"),
            QStringLiteral("sale"),           QStringLiteral("ordercom"),
            QStringLiteral("orderfrmdl"),     QStringLiteral("orderfrm"),
            QStringLiteral("quotationfrmdl"), QStringLiteral("quotationfrm"),
            QStringLiteral("planfrmdl"),      QStringLiteral("planfrm"),
            QStringLiteral("shouldin"),       QStringLiteral("billhist"),
            QStringLiteral("billedit"),       QStringLiteral("periodclose")};
}

QStringList TDataClearer::MasterTables() {
    return {QStringLiteral("outlay_item"), QStringLiteral("fn_bank"), QStringLiteral("employee"),
            QStringLiteral("client"),      QStringLiteral("ware"),    QStringLiteral("warehouse"),
            QStringLiteral("wareclass")};
}

void TDataClearer::ClearData(bool all) {
    TDatabase& db = SessionOf(m_db);
    QStringList tables = BusinessTables();
    if (all) {
        tables += MasterTables();
    }
    TTransaction tr(db);
    // keys and bill numbers are read as max + 1 under these locks: nobody saves meanwhile
    for (const QString& t : tables) {
        db.LockTable(t);
    }
    // Deletes start only once every lock is held: 18 tables are emptied when all is false, 25 when
    // it is true.
    for (const QString& t : tables) {
        db.Execute(QStringLiteral("delete from ") + t);
    }
    tr.Commit();
}
