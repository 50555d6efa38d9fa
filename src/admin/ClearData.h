#pragma once
#include <QStringList>

class TDatabase;

// Empties the business documents, or the documents and the master data, in one transaction.
class TDataClearer {
public:
    explicit TDataClearer(TDatabase* db = nullptr) : m_db(db) {}

    // The tables emptied, in order. Invoice lines and heads and the order-line termination
    // marks go with the documents: they refer to lines by key, and new lines reuse keys.
    // So do the editing hints (bill keys start again after clearing) and the closing date
    // (no closed bill is left).
    static QStringList BusinessTables();
    // Emptied as well when everything is cleared; units, districts, sale and order types and
    // other-receivable items stay.
    static QStringList MasterTables();
    // Either every chosen table is emptied or none (errors raise and roll back).
    void ClearData(bool all);

private:
    TDatabase* m_db;
};
