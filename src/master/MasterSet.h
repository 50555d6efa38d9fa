#pragma once
#include "data/RecordSet.h"

#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

// Common ground of the master record sets: declared fields, the keyed save of one row and the
// deletes. Keys are max + 1 read inside the saving transaction (NextKey), so two workstations
// never compute the same Id.
class TMasterSet : public TRecordSet {
    Q_OBJECT
public:
    // db: the session to read from; nullptr means the process-wide Database.
    explicit TMasterSet(TDatabase* db, QObject* parent = nullptr);
    explicit TMasterSet(QObject* parent = nullptr)
        : TMasterSet(static_cast<TDatabase*>(nullptr), parent) {}

    // Moves to the row of the Id in the set's own rows.
    bool LocateId(int id);

    // A row that documents still refer to cannot be deleted: the schema carries no foreign
    // keys, so the check is made here. Raises EQzError naming the referring table; nothing
    // when the table has no referring columns.
    static void CheckNotReferenced(TDatabase& db, const QString& table, int id);

    // The nullable members as statement values.
    static QVariant Opt(const std::optional<int>& v);
    static QVariant Opt(const std::optional<double>& v);
    static std::optional<int> OptInt(const TField* f);
    static std::optional<double> OptFloat(const TField* f);

protected:
    // The record of the Id read by a new set of the class; false (and an empty record) when
    // there is none.
    template <class TSet, class R> static bool FindRec(int id, R& r) {
        TSet set;
        r = R();
        if (!set.OpenById(id)) {
            return false;
        }
        set.GetRec(r);
        return true;
    }
    // Filters the rows to those where any of the columns contains the text; all rows for none.
    void FilterAnyContains(const QString& text, std::initializer_list<const char*> columns);

    TField* Add(TFieldKind kind, const QString& name, int size, bool visible,
                const QString& caption);
    // Edits the row of the Id (also one that the filter hides), or appends one, lets assign
    // set the fields, and posts.
    void EditOrAppend(int id, const std::function<void()>& assign);

    // Update when update is set (id kept), otherwise insert with the next key of the table.
    // Runs inside the caller's transaction, or in a short one of its own. True when exactly one
    // row was affected; id then holds the row's key.
    static bool SaveRow(const QString& table, int& id, bool update, const QString& updateSql,
                        const QString& insertSql, TDBParams params);
    // Deletes the row after the reference check, in one transaction. Errors propagate.
    static bool DeleteRow(const QString& table, const QString& sql, int id);
    // The same, but any error is shown through ShowIntegrityError and gives false.
    static bool GuardedDeleteRow(const QString& table, const QString& sql, int id);
};

// Within one transaction that saves many rows (an import), the key of a table is read once:
// the first save locks the table and reads max(Id) + 1, the next ones count on from there,
// which gives the same keys without a query per row. Lives on the stack of the transaction.
class TBatchKeys {
public:
    TBatchKeys();
    ~TBatchKeys();
    TBatchKeys(const TBatchKeys&) = delete;
    TBatchKeys& operator=(const TBatchKeys&) = delete;
    // The next key of the table, or 0 when no batch is open.
    static int Next(TDatabase& db, const QString& table);

private:
    QHash<QString, int> m_last;
    TBatchKeys* m_previous;
};

// Escapes a text for a quoted literal of the client-side filter language.
QString FilterQuote(const QString& text);
