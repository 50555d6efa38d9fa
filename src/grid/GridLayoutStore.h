#pragma once
#include <QString>

class TDatabase;

// The saved column layouts of the grids, one row per layout key in syscols (F02 the key, F06
// the layout text). The only statements the grid runs.
class TGridLayoutStore {
public:
    // db: the session; nullptr means the process-wide Database.
    explicit TGridLayoutStore(TDatabase* db = nullptr) : m_db(db) {}

    // The layout text of the key; empty for no row, a Null text or no open session.
    QString Load(int key) const;
    // Updates the key's row or inserts one; true when exactly one row was written.
    // Database errors propagate (EDatabaseError with the statement).
    bool Save(int key, const QString& text) const;

private:
    TDatabase* Db() const;
    TDatabase* m_db;
};
