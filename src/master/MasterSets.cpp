/*
 * Defines the concrete master sets: units, employees, warehouses, the Id/Name/Note tables (banks,
 * other-receivable items, expense items), and order and sale types. Each constructor declares its
 * fields and grid captions, and OpenAll loads the table. GetRec or GetItem copy the current row
 * into a record, giving a default record on a closed or empty set. SetRec or SetItem mirror a
 * record into the rows through EditOrAppend. SaveRec writes through SaveRow, treating Id > 0 as an
 * update and anything else as an insert. SetRec needs the key that SaveRec writes back; otherwise
 * EditOrAppend would look for Id 0 and append a row with it.
 */
#include "master/MasterSets.h"

namespace {
using K = TFieldKind;
// Decodes the UTF-8 literals so that the Chinese captions and the SQL reach Qt as proper text.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// ---------------------------------------------------------------- units

TUnitSet::TUnitSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    m_id = Add(K::Integer, S("Id"), 0, true, S("ID"));
    m_name = Add(K::WideString, S("Name"), 30, true, S("名称"));
    m_rate = Add(K::Float, S("Rate"), 0, true, S("换算率"));
    // The unit note is stored in column NoteX, which the SQL below brackets, while the record
    // member is named Note.
    m_note = Add(K::WideString, S("NoteX"), 50, true, S("备注"));
}

void TUnitSet::OpenAll() {
    Open(S("select * from unit"));
}

void TUnitSet::GetRec(RUnit& r) const {
    r = RUnit();
    if (!Active() || IsEmpty()) {
        r.Rate = 1.0;
        return;
    }
    r.Id = m_id->AsInteger();
    r.Name = m_name->AsString();
    r.Rate = m_rate->AsFloat();
    r.Note = m_note->AsString();
}

void TUnitSet::SetRec(const RUnit& r) {
    EditOrAppend(r.Id, [&] {
        m_id->SetValue(r.Id);
        m_name->SetValue(r.Name);
        m_rate->SetValue(r.Rate);
        m_note->SetValue(r.Note);
    });
}

bool TUnitSet::SaveRec(RUnit& r) {
    // Example: a new unit with Id 0 is inserted under the next key, and r.Id then holds that key;
    // a unit with Id 7 updates row 7.
    return SaveRow(
        S("unit"), r.Id, r.Id > 0,
        S("update unit set Name=:Name, Rate=:Rate, [NoteX]=:NoteX where Id=:Id"),
        S("insert into unit(Name, Rate, [NoteX],Id)values(:Name, :Rate, :NoteX,:Id)"),
        {DBParam(S("Name"), r.Name), DBParam(S("Rate"), r.Rate), DBParam(S("NoteX"), r.Note)});
}

bool TUnitSet::DeleteRec(int id) {
    // Units, other-receivable items, expense items and order types delete through the guarded
    // path, which shows the message and returns false. Employees, warehouses and banks let the
    // reference error propagate to their caller.
    return GuardedDeleteRow(S("unit"), S("delete from unit where Id=:Id"), id);
}

// ---------------------------------------------------------------- employees

TEmployeeSet::TEmployeeSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    m_id = Add(K::Integer, S("Id"), 0, true, S("ID"));
    m_name = Add(K::WideString, S("Name"), 30, true, S("姓名"));
    m_sex = Add(K::WideString, S("Sex"), 2, true, S("性别"));
    m_tel = Add(K::WideString, S("Tel"), 30, true, S("联系电话"));
    m_addr = Add(K::WideString, S("Addr"), 50, true, S("联系地址"));
    // A memo field that is kept out of the grid but still copied by GetRec and SetRec.
    m_note = Add(K::Memo, S("Note"), 0, false, S("备注"));
}

void TEmployeeSet::OpenAll() {
    Open(S("select * from employee order by Name"));
}

bool TEmployeeSet::OpenById(int id) {
    // True only when exactly one row came back; FindRec relies on this to tell a missing Id apart.
    return Open(S("select * from employee where Id=:Id"), {DBParam(S("Id"), id)}) == 1;
}

void TEmployeeSet::GetRec(REmployee& r) const {
    r = REmployee();
    if (!Active() || IsEmpty()) {
        return;
    }
    r.Id = m_id->AsInteger();
    r.Name = m_name->AsString();
    r.Tel = m_tel->AsString();
    r.Sex = m_sex->AsString();
    r.Addr = m_addr->AsString();
    r.Note = m_note->AsString();
}

void TEmployeeSet::SetRec(const REmployee& r) {
    EditOrAppend(r.Id, [&] {
        m_id->SetValue(r.Id);
        m_name->SetValue(r.Name);
        m_sex->SetValue(r.Sex);
        m_tel->SetValue(r.Tel);
        m_addr->SetValue(r.Addr);
        m_note->SetValue(r.Note);
    });
}

bool TEmployeeSet::SaveRec(REmployee& r) {
    return SaveRow(
        S("employee"), r.Id, r.Id > 0,
        S("update employee set Name=:Name,Sex=:Sex,Tel=:Tel,Addr=:Addr,[Note]=:Note where Id=:Id"),
        S("insert into "
          "employee(Name,Sex,Tel,Addr,[Note],Id)values(:Name,:Sex,:Tel,:Addr,:Note,:Id)"),
        {DBParam(S("Name"), r.Name), DBParam(S("Sex"), r.Sex), DBParam(S("Tel"), r.Tel),
         DBParam(S("Addr"), r.Addr), DBParam(S("Note"), r.Note)});
}

bool TEmployeeSet::DeleteRec(int id) {
    return DeleteRow(S("employee"), S("delete from employee where Id=:Id"), id);
}

// ---------------------------------------------------------------- departments

THouseSet::THouseSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    m_id = Add(K::Integer, S("Id"), 0, true, S("ID"));
    // Warehouse names are declared 20 wide, against 30 for units and employees.
    m_name = Add(K::WideString, S("Name"), 20, true, S("名称"));
    m_mgr = Add(K::WideString, S("Mgr"), 30, true, S("负责人"));
    m_tel = Add(K::WideString, S("Tel"), 50, true, S("电话"));
    m_addr = Add(K::WideString, S("Addr"), 50, true, S("地址"));
    m_note = Add(K::WideString, S("Note"), 50, true, S("备注"));
}

void THouseSet::OpenAll() {
    Open(S("select * from warehouse"));
}

void THouseSet::GetRec(RHouse& r) const {
    r = RHouse();
    if (!Active() || IsEmpty()) {
        return;
    }
    r.Id = m_id->AsInteger();
    r.Name = m_name->AsString();
    r.Mgr = m_mgr->AsString();
    r.Tel = m_tel->AsString();
    r.Addr = m_addr->AsString();
    r.Note = m_note->AsString();
}

void THouseSet::SetRec(const RHouse& r) {
    EditOrAppend(r.Id, [&] {
        m_id->SetValue(r.Id);
        m_name->SetValue(r.Name);
        m_mgr->SetValue(r.Mgr);
        m_tel->SetValue(r.Tel);
        m_addr->SetValue(r.Addr);
        m_note->SetValue(r.Note);
    });
}

bool THouseSet::SaveRec(RHouse& r) {
    return SaveRow(
        S("warehouse"), r.Id, r.Id > 0,
        S("update warehouse set Name=:Name,Mgr=:Mgr,Tel=:Tel,Addr=:Addr,[Note]=:Note where Id=:Id"),
        S("insert into "
          "warehouse(Name,Mgr,Tel,Addr,[Note],Id)values(:Name,:Mgr,:Tel,:Addr,:Note,:Id)"),
        {DBParam(S("Name"), r.Name), DBParam(S("Mgr"), r.Mgr), DBParam(S("Tel"), r.Tel),
         DBParam(S("Addr"), r.Addr), DBParam(S("Note"), r.Note)});
}

bool THouseSet::DeleteRec(int id) {
    return DeleteRow(S("warehouse"), S("delete from warehouse where Id=:Id"), id);
}

// ---------------------------------------------------------------- Id, Name, Note tables

TNamedItemSet::TNamedItemSet(const QString& table, const QString& nameCaption, TDatabase* db,
                             QObject* parent)
    : TMasterSet(db, parent), m_table(table) {
    m_id = Add(K::Integer, S("Id"), 0, true, S("ID"));
    m_name = Add(K::WideString, S("Name"), 30, true, nameCaption);
    m_note = Add(K::WideString, S("Note"), 50, true, S("备注"));
}

void TNamedItemSet::OpenAll() {
    // The table name given to the constructor is appended as is; the subclasses pass fixed names.
    Open(S("select * from ") + m_table);
}

void TNamedItemSet::GetItem(RNamedItem& r) const {
    r = RNamedItem();
    if (!Active() || IsEmpty()) {
        return;
    }
    r.Id = m_id->AsInteger();
    r.Name = m_name->AsString();
    r.Note = m_note->AsString();
}

void TNamedItemSet::SetItem(const RNamedItem& r) {
    EditOrAppend(r.Id, [&] {
        m_id->SetValue(r.Id);
        m_name->SetValue(r.Name);
        m_note->SetValue(r.Note);
    });
}

// idFirst changes only the column order of the insert; expense items pass true. The parameters are
// bound by name, so the same parameter list serves both orders.
bool TNamedItemSet::SaveItem(const QString& table, RNamedItem& r, bool idFirst) {
    const QString update =
        QStringLiteral("update %1 set Name=:Name,[Note]=:Note where Id=:Id").arg(table);
    const QString insert =
        idFirst
            ? QStringLiteral("insert into %1(Id,Name,[Note])values(:Id,:Name,:Note)").arg(table)
            : QStringLiteral("insert into %1(Name,[Note],Id)values(:Name,:Note,:Id)").arg(table);
    return SaveRow(table, r.Id, r.Id > 0, update, insert,
                   {DBParam(S("Name"), r.Name), DBParam(S("Note"), r.Note)});
}

TBankSet::TBankSet(TDatabase* db, QObject* parent)
    : TNamedItemSet(S("fn_bank"), S("帐户名称"), db, parent) {}

bool TBankSet::SaveRec(RBank& r) {
    return SaveItem(S("fn_bank"), r, false);
}

bool TBankSet::DeleteRec(int id) {
    return DeleteRow(S("fn_bank"), S("delete from fn_bank where Id=:Id"), id);
}

TShldinItemSet::TShldinItemSet(TDatabase* db, QObject* parent)
    : TNamedItemSet(S("shouldin_item"), S("应收项目"), db, parent) {}

bool TShldinItemSet::SaveRec(RShldinItem& r) {
    return SaveItem(S("shouldin_item"), r, false);
}

bool TShldinItemSet::DeleteRec(int id) {
    return GuardedDeleteRow(S("shouldin_item"), S("delete from shouldin_item where Id=:Id"), id);
}

TOutlayItemSet::TOutlayItemSet(TDatabase* db, QObject* parent)
    : TNamedItemSet(S("outlay_item"), S("费用名称"), db, parent) {}

bool TOutlayItemSet::SaveRec(ROutlayItem& r) {
    return SaveItem(S("outlay_item"), r, true);
}

bool TOutlayItemSet::DeleteRec(int id) {
    return GuardedDeleteRow(S("outlay_item"), S("delete from outlay_item where Id=:Id"), id);
}

// ---------------------------------------------------------------- order and sale types

TOrderTypeSet::TOrderTypeSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    // The Id is declared but hidden from the grid; only the type name shows.
    m_id = Add(K::Integer, S("Id"), 0, false, S("Id"));
    m_name = Add(K::WideString, S("Name"), 20, true, S("类别"));
}

void TOrderTypeSet::OpenAll() {
    Open(S("select * from orderfrmtype"));
}

void TOrderTypeSet::GetRec(ROrderType& r) const {
    r = ROrderType();
    // A closed or empty set leaves the default Id 0 and an empty name.
    if (Active() && !IsEmpty()) {
        r.Id = m_id->AsInteger();
        r.Name = m_name->AsString();
    }
}

bool TOrderTypeSet::DeleteRec(int id) {
    return GuardedDeleteRow(S("orderfrmtype"), S("delete from orderfrmtype where Id=:Id"), id);
}

TSaleTypeSet::TSaleTypeSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    m_id = Add(K::Integer, S("Id"), 0, false, S("Id"));
    m_name = Add(K::WideString, S("Name"), 20, true, S("类别"));
}

void TSaleTypeSet::OpenAll() {
    Open(S("select * from saletype"));
}

void TSaleTypeSet::GetRec(RSaleType& r) const {
    r = RSaleType();
    // As for order types, a closed or empty set yields Id 0 and an empty name.
    if (Active() && !IsEmpty()) {
        r.Id = m_id->AsInteger();
        r.Name = m_name->AsString();
    }
}
