/*
 * Declares record sets for the small master tables. Each set is a TMasterSet subclass that holds
 * one TField pointer per column and hands those fields out through accessors. An instance fills
 * itself with OpenAll (TEmployeeSet also by id) and copies the current row to or from a plain
 * record with GetRec and SetRec. The static SaveRec and DeleteRec work on a record or an id
 * without any instance. Bank accounts, other-receivable items and expense items share
 * TNamedItemSet for their Id, Name and Note columns. Order types and sale types declare no SetRec
 * or SaveRec.
 */
#pragma once
#include "master/MasterRecs.h"
#include "master/MasterSet.h"

// The small master tables: packing units, employees, departments, bank accounts,
// other-receivable items, expense items, order types and sale types.

class TUnitSet : public TMasterSet {
    Q_OBJECT
public:
    explicit TUnitSet(TDatabase* db, QObject* parent = nullptr);
    // The cast picks the database constructor, so this one forwards to it with a null database and
    // the given parent; the sibling sets below repeat the same pattern.
    explicit TUnitSet(QObject* parent = nullptr)
        : TUnitSet(static_cast<TDatabase*>(nullptr), parent) {}
    void OpenAll();
    void GetRec(RUnit& r) const;
    void SetRec(const RUnit& r);
    // Takes the record by non-const reference, so a save can write back into it.
    static bool SaveRec(RUnit& r);
    // Guarded: a refused delete is shown and gives false.
    static bool DeleteRec(int id);

    // The accessors hand out the set's own TField pointers, for callers that read or bind single
    // columns of the current row.
    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }
    TField* RateFld() const { return m_rate; }
    TField* NoteFld() const { return m_note; }

private:
    TField* m_id;
    TField* m_name;
    TField* m_rate;
    TField* m_note;
};

// The only set in this header that also opens a single row, through OpenById.
class TEmployeeSet : public TMasterSet {
    Q_OBJECT
public:
    explicit TEmployeeSet(TDatabase* db, QObject* parent = nullptr);
    explicit TEmployeeSet(QObject* parent = nullptr)
        : TEmployeeSet(static_cast<TDatabase*>(nullptr), parent) {}
    void OpenAll();
    // Opens the set on the one employee with this id; the bool reports the outcome to the caller.
    bool OpenById(int id);
    void GetRec(REmployee& r) const;
    void SetRec(const REmployee& r);
    static bool SaveRec(REmployee& r);
    static bool DeleteRec(int id);

    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }
    TField* SexFld() const { return m_sex; }
    TField* TelFld() const { return m_tel; }
    TField* AddrFld() const { return m_addr; }
    TField* NoteFld() const { return m_note; }

private:
    TField* m_id;
    TField* m_name;
    TField* m_sex;
    TField* m_tel;
    TField* m_addr;
    TField* m_note;
};

class THouseSet : public TMasterSet {
    Q_OBJECT
public:
    // Departments: same shape as the employee set, with an Mgr column where the employee has Sex.
    explicit THouseSet(TDatabase* db, QObject* parent = nullptr);
    explicit THouseSet(QObject* parent = nullptr)
        : THouseSet(static_cast<TDatabase*>(nullptr), parent) {}
    // Virtual, so that a subclass may replace the list query.
    virtual void OpenAll();
    void GetRec(RHouse& r) const;
    void SetRec(const RHouse& r);
    static bool SaveRec(RHouse& r);
    static bool DeleteRec(int id);

    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }
    TField* MgrFld() const { return m_mgr; }
    TField* TelFld() const { return m_tel; }
    TField* AddrFld() const { return m_addr; }
    TField* NoteFld() const { return m_note; }

private:
    TField* m_id;
    TField* m_name;
    TField* m_mgr;
    TField* m_tel;
    TField* m_addr;
    TField* m_note;
};

// Id, Name, Note tables: bank accounts, other-receivable items, expense items.
class TNamedItemSet : public TMasterSet {
    Q_OBJECT
public:
    // The table name is kept in m_table and returned by Table(). Unlike the other sets here, db
    // and parent have no defaults; each subclass passes its own.
    TNamedItemSet(const QString& table, const QString& nameCaption, TDatabase* db, QObject* parent);
    void OpenAll();
    // Copies the current row's Id, Name and Note into r; SetItem is its counterpart for writing.
    void GetItem(RNamedItem& r) const;
    void SetItem(const RNamedItem& r);

    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }
    TField* NoteFld() const { return m_note; }
    const QString& Table() const { return m_table; }

protected:
    // Static and protected, with the table passed in, so the static SaveRec of each subclass can
    // call it for its own table.
    static bool SaveItem(const QString& table, RNamedItem& r, bool idFirst);

private:
    QString m_table;
    TField* m_id;
    TField* m_name;
    TField* m_note;
};

class TBankSet : public TNamedItemSet {
    Q_OBJECT
public:
    explicit TBankSet(TDatabase* db, QObject* parent = nullptr);
    explicit TBankSet(QObject* parent = nullptr)
        : TBankSet(static_cast<TDatabase*>(nullptr), parent) {}
    // Compiles only while RBank is RNamedItem or derives from it, because r binds directly to
    // GetItem's non-const RNamedItem& parameter; the other two subclasses rely on the same rule.
    void GetRec(RBank& r) const { GetItem(r); }
    void SetRec(const RBank& r) { SetItem(r); }
    static bool SaveRec(RBank& r);
    // Plain: errors reach the caller.
    static bool DeleteRec(int id);
};

class TShldinItemSet : public TNamedItemSet {
    Q_OBJECT
public:
    explicit TShldinItemSet(TDatabase* db, QObject* parent = nullptr);
    explicit TShldinItemSet(QObject* parent = nullptr)
        : TShldinItemSet(static_cast<TDatabase*>(nullptr), parent) {}
    void GetRec(RShldinItem& r) const { GetItem(r); }
    void SetRec(const RShldinItem& r) { SetItem(r); }
    static bool SaveRec(RShldinItem& r);
    static bool DeleteRec(int id); // guarded
};

class TOutlayItemSet : public TNamedItemSet {
    Q_OBJECT
public:
    explicit TOutlayItemSet(TDatabase* db, QObject* parent = nullptr);
    explicit TOutlayItemSet(QObject* parent = nullptr)
        : TOutlayItemSet(static_cast<TDatabase*>(nullptr), parent) {}
    void GetRec(ROutlayItem& r) const { GetItem(r); }
    void SetRec(const ROutlayItem& r) { SetItem(r); }
    static bool SaveRec(ROutlayItem& r);
    static bool DeleteRec(int id); // guarded
};

// Order types are maintained in the options window; this set reads and deletes them.
class TOrderTypeSet : public TMasterSet {
    Q_OBJECT
public:
    explicit TOrderTypeSet(TDatabase* db, QObject* parent = nullptr);
    explicit TOrderTypeSet(QObject* parent = nullptr)
        : TOrderTypeSet(static_cast<TDatabase*>(nullptr), parent) {}
    void OpenAll();
    // Reading is all this set offers besides DeleteRec: there is no SetRec or SaveRec.
    void GetRec(ROrderType& r) const;
    static bool DeleteRec(int id); // guarded
    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }

private:
    TField* m_id;
    TField* m_name;
};

// Sale types (销售 +1, 退货 -1): read only.
class TSaleTypeSet : public TMasterSet {
    Q_OBJECT
public:
    explicit TSaleTypeSet(TDatabase* db, QObject* parent = nullptr);
    explicit TSaleTypeSet(QObject* parent = nullptr)
        : TSaleTypeSet(static_cast<TDatabase*>(nullptr), parent) {}
    void OpenAll();
    // Copies the current row into r; with no save or delete declared, this set only ever reads.
    void GetRec(RSaleType& r) const;
    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }

private:
    TField* m_id;
    TField* m_name;
};
