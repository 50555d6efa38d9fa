/*
 * Backs the list windows for goods, clients, employees, departments, bank accounts, packing units,
 * the two item kinds and order types. Each list class derives from its set and checks Right before
 * acting. Add and Edit open an editor form with a record and a callback to SaveItem, which saves
 * through the set's static SaveRec and then writes the result into the set, so the grid updates
 * without a new query. Delete asks for confirmation by name, deletes in the database, then removes
 * the row from the set. Pick hands the current record to OnPickItem, and Import runs an importer
 * or shows a notice.
 */
#include "master/MasterLists.h"

#include "admin/Operator.h"
#include "master/ClientEditorFrm.h"
#include "master/Importers.h"
#include "master/MasterPrint.h"
#include "master/SmallEditors.h"
#include "master/WareEditorFrm.h"
#include "shell/Common.h"
#include "shell/Errors.h"

// The database's reason is appended after the fixed explanation and a line break, so the user sees
// both.
QString DeleteRefusedText(const QString& reason) {
    return QStringLiteral("为了数据的完整性,现在不能删除该资料,因为有的单据中已引用了,"
                          "除非先把相关的单据删除.\r\n如果是初始使用，请选择“文件”菜单里的"
                          "初始数据功能来清除. 系统描述如下:\r\n") +
           reason;
}

namespace {

void NoImport() {
    ShowInfo(QStringLiteral("不支持导入功能,请手工录入"));
}

// Delete with confirmation; message A when the database refuses. Returns whether a row went.
template <class TSet> void DeleteWithMessageA(TSet& set, bool (*deleteRec)(int)) {
    // An empty or closed list has no current row, so nothing is asked.
    if (!set.Active() || set.IsEmpty()) {
        return;
    }
    // Id and name are read before the confirmation, while the current row is the one the user
    // chose.
    const int id = set.IdFld()->AsInteger();
    if (!ConfirmDelete(set.NameFld()->AsString())) {
        return;
    }
    bool ok = false;
    try {
        ok = deleteRec(id);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        // The row stays in the list because the database kept it.
        ShowInfo(DeleteRefusedText(e.Message()));
        return;
    }
    // The row leaves the set only when the database delete reports success, keeping the list in
    // step with the table.
    if (ok) {
        set.Delete();
    }
}

// Delete with confirmation; the set's own delete shows its errors or lets them pass.
template <class TSet> void DeletePlainOrGuarded(TSet& set, bool (*deleteRec)(int)) {
    if (!set.Active() || set.IsEmpty()) {
        return;
    }
    const int id = set.IdFld()->AsInteger();
    if (!ConfirmDelete(set.NameFld()->AsString())) {
        return;
    }
    // Unlike DeleteWithMessageA nothing is caught here, so any error from the delete reaches the
    // caller and the row stays.
    if (deleteRec(id)) {
        set.Delete();
    }
}

// Saves a record and repeats it in the list, so the grid shows it without a new query.
template <class TSet, class TRec> bool SaveAndShow(TSet& set, TRec& r) {
    // A refused save leaves the list unchanged; after success SetRec writes r, as SaveRec left it,
    // into the list.
    if (!set.SaveRec(r)) {
        return false;
    }
    set.SetRec(r);
    return true;
}

// Opens the editor on the current row; saving goes through the list's SaveItem.
template <class TEditor, class TRec, class TSet> void EditCurrent(TSet& set, QWidget* owner) {
    // Unlike TWareList::EditItem, an empty list opens no editor here.
    if (!set.Active() || set.IsEmpty()) {
        return;
    }
    TRec r;
    set.GetRec(r);
    // The callback captures set by reference, so it must not be kept after the list is gone.
    TEditor::Execute(
        r, [&set](TRec& x) { return set.SaveItem(x); }, owner);
}

template <class TRec, class TSet>
bool Pick(TSet& set, const std::function<bool(const TRec&)>& handler) {
    // Without a handler nothing is picked and the result is false; otherwise the handler's own
    // result is returned.
    if (!handler) {
        return false;
    }
    TRec r;
    set.GetRec(r);
    return handler(r);
}

} // namespace

// ---------------------------------------------------------------- goods

TWareList::TWareList(QObject* parent) : TWareSet(parent) {}

void TWareList::AddItem() {
    RequireRight(Right);
    RWare r;
    // The new record is pre-filled with the current category's Id, code and name, so the editor
    // opens with it chosen.
    r.ClassId = CurrentCata.Id;
    r.CataCode = CurrentCata.Code;
    r.CataName = CurrentCata.Name;
    TWareEditorFrm::Execute(
        r, [this](RWare& w) { return SaveItem(w); }, OwnerWidget());
}

void TWareList::EditItem() {
    RequireRight(Right);
    // an empty list opens an empty record, which saves as a new row
    TWareEditorFrm::Execute(
        Rec(), [this](RWare& w) { return SaveItem(w); }, OwnerWidget());
}

bool TWareList::SaveItem(RWare& r) {
    return SaveAndShow(*this, r);
}

void TWareList::DeleteItem() {
    RequireRight(Right);
    DeleteWithMessageA(*this, &TWareSet::DeleteRec);
}

void TWareList::PrintItems() {
    PrintDataSets(27, {this}, OwnerWidget());
}

bool TWareList::PickItem() {
    return Pick<RWare>(*this, OnPickItem);
}

// The importer lives only for this call, so its set and collected rows go when it returns.
bool TWareList::ImportItems() {
    RequireRight(Right);
    TWareImporter importer;
    return importer.RunImport(OwnerWidget());
}

// ---------------------------------------------------------------- clients

TClientList::TClientList(QObject* parent) : TClientSet(parent) {}

void TClientList::AddItem() {
    RequireRight(Right);
    RClient r;
    // The new client starts in the current district, so the editor opens with it filled in.
    r.DistId = CurrentDistrict.Id;
    r.DistCode = CurrentDistrict.Code;
    r.DistName = CurrentDistrict.Name;
    TClientEditorFrm::Execute(
        r, [this](RClient& c) { return SaveItem(c); }, OwnerWidget());
}

void TClientList::EditItem() {
    RequireRight(Right);
    // An empty list returns before the editor, so Edit cannot create a client.
    if (!Active() || IsEmpty()) {
        return;
    }
    TClientEditorFrm::Execute(
        Rec(), [this](RClient& c) { return SaveItem(c); }, OwnerWidget());
}

bool TClientList::SaveItem(RClient& r) {
    return SaveAndShow(*this, r);
}

void TClientList::DeleteItem() {
    RequireRight(Right);
    DeleteWithMessageA(*this, &TClientSet::DeleteRec);
}

void TClientList::PrintItems() {
    PrintDataSets(28, {this}, OwnerWidget());
}

bool TClientList::PickItem() {
    return Pick<RClient>(*this, OnPickItem);
}

bool TClientList::ImportItems() {
    RequireRight(Right);
    // This is the plain client importer, without tax number, legal person or district; TImporter,
    // which adds them, is not used here.
    TClientImporter importer;
    return importer.RunImport(OwnerWidget());
}

// ---------------------------------------------------------------- employees

TEmployeeList::TEmployeeList(QObject* parent) : TEmployeeSet(parent) {}

void TEmployeeList::AddItem() {
    RequireRight(Right);
    // A default record, so the editor starts blank.
    TEmpEditorFrm::Execute(
        REmployee(), [this](REmployee& e) { return SaveItem(e); }, OwnerWidget());
}

void TEmployeeList::EditItem() {
    RequireRight(Right);
    EditCurrent<TEmpEditorFrm, REmployee>(*this, OwnerWidget());
}

bool TEmployeeList::SaveItem(REmployee& r) {
    return SaveAndShow(*this, r);
}

void TEmployeeList::DeleteItem() {
    RequireRight(Right);
    DeleteWithMessageA(*this, &TEmployeeSet::DeleteRec);
}

void TEmployeeList::PrintItems() {
    PrintDataSets(29, {this}, OwnerWidget());
}

bool TEmployeeList::PickItem() {
    return Pick<REmployee>(*this, OnPickItem);
}

bool TEmployeeList::ImportItems() {
    RequireRight(Right);
    TEmployeeImporter importer;
    return importer.RunImport(OwnerWidget());
}

// ---------------------------------------------------------------- departments

THouseList::THouseList(QObject* parent) : THouseSet(parent) {}

void THouseList::AddItem() {
    RequireRight(Right);
    THouseEditorFrm::Execute(
        RHouse(), [this](RHouse& h) { return SaveItem(h); }, OwnerWidget());
}

void THouseList::EditItem() {
    RequireRight(Right);
    EditCurrent<THouseEditorFrm, RHouse>(*this, OwnerWidget());
}

bool THouseList::SaveItem(RHouse& r) {
    return SaveAndShow(*this, r);
}

void THouseList::DeleteItem() {
    RequireRight(Right);
    DeleteWithMessageA(*this, &THouseSet::DeleteRec);
}

void THouseList::PrintItems() {
    PrintDataSets(30, {this}, OwnerWidget());
}

bool THouseList::PickItem() {
    return Pick<RHouse>(*this, OnPickItem);
}

bool THouseList::ImportItems() {
    // Departments have no importer: the user is told to enter rows by hand, and false reports that
    // nothing was imported.
    NoImport();
    return false;
}

// ---------------------------------------------------------------- bank accounts

TBankList::TBankList(QObject* parent) : TBankSet(parent) {}

void TBankList::AddItem() {
    RequireRight(Right);
    TBankEditorFrm::Execute(
        RBank(), [this](RBank& b) { return SaveItem(b); }, OwnerWidget());
}

void TBankList::EditItem() {
    RequireRight(Right);
    EditCurrent<TBankEditorFrm, RBank>(*this, OwnerWidget());
}

bool TBankList::SaveItem(RBank& r) {
    return SaveAndShow(*this, r);
}

void TBankList::DeleteItem() {
    RequireRight(Right);
    DeletePlainOrGuarded(*this, &TBankSet::DeleteRec);
}

void TBankList::PrintItems() {
    PrintDataSets(45, {this}, OwnerWidget());
}

bool TBankList::PickItem() {
    return Pick<RBank>(*this, OnPickItem);
}

bool TBankList::ImportItems() {
    NoImport();
    return false;
}

// ---------------------------------------------------------------- packing units

TUnitList::TUnitList(QObject* parent) : TUnitSet(parent) {}

void TUnitList::AddItem() {
    RequireRight(Right);
    RUnit r;
    // A new unit starts at rate 1 instead of the record's default.
    r.Rate = 1;
    TUnitEditorFrm::Execute(
        r, [this](RUnit& u) { return SaveItem(u); }, OwnerWidget());
}

void TUnitList::EditItem() {
    RequireRight(Right);
    EditCurrent<TUnitEditorFrm, RUnit>(*this, OwnerWidget());
}

bool TUnitList::SaveItem(RUnit& r) {
    return SaveAndShow(*this, r);
}

void TUnitList::DeleteItem() {
    RequireRight(Right);
    DeletePlainOrGuarded(*this, &TUnitSet::DeleteRec);
}

void TUnitList::PrintItems() {
    PrintDataSets(58, {this}, OwnerWidget());
}

bool TUnitList::PickItem() {
    return Pick<RUnit>(*this, OnPickItem);
}

bool TUnitList::ImportItems() {
    NoImport();
    return false;
}

// ---------------------------------------------------------------- the two item lists

TShldinItemList::TShldinItemList(QObject* parent) : TShldinItemSet(parent) {}

void TShldinItemList::AddItem() {
    RequireRight(Right);
    // Id 0 with an empty name and note gives the editor a blank item.
    TFnItemEditorFrm::Execute(
        0, QString(), QString(),
        [this](int& id, const QString& n, const QString& t) { return SaveItem(id, n, t); },
        OwnerWidget());
}

void TShldinItemList::EditItem() {
    RequireRight(Right);
    RShldinItem r;
    GetRec(r); // an empty list gives an empty record, saved as a new row
    TFnItemEditorFrm::Execute(
        r.Id, r.Name, r.Note,
        [this](int& id, const QString& n, const QString& t) { return SaveItem(id, n, t); },
        OwnerWidget());
}

// The editor passes id by reference; after a successful save it receives the Id that SaveRec left
// in r, so the editor knows which row was written.
bool TShldinItemList::SaveItem(int& id, const QString& name, const QString& note) {
    RShldinItem r;
    r.Id = id;
    r.Name = name;
    r.Note = note;
    if (!SaveRec(r)) {
        return false;
    }
    // The saved record goes into the list before id is updated, as SaveAndShow does for the other
    // lists.
    SetRec(r);
    id = r.Id;
    return true;
}

void TShldinItemList::DeleteItem() {
    RequireRight(Right);
    DeletePlainOrGuarded(*this, &TShldinItemSet::DeleteRec);
}

void TShldinItemList::PrintItems() {
    PrintDataSets(57, {this}, OwnerWidget());
}

bool TShldinItemList::PickItem() {
    return Pick<RShldinItem>(*this, OnPickItem);
}

bool TShldinItemList::ImportItems() {
    NoImport();
    return false;
}

TOutlayItemList::TOutlayItemList(QObject* parent) : TOutlayItemSet(parent) {}

void TOutlayItemList::AddItem() {
    RequireRight(Right);
    TFnItemEditorFrm::Execute(
        0, QString(), QString(),
        [this](int& id, const QString& n, const QString& t) { return SaveItem(id, n, t); },
        OwnerWidget());
}

void TOutlayItemList::EditItem() {
    RequireRight(Right);
    ROutlayItem r;
    GetRec(r);
    TFnItemEditorFrm::Execute(
        r.Id, r.Name, r.Note,
        [this](int& id, const QString& n, const QString& t) { return SaveItem(id, n, t); },
        OwnerWidget());
}

// Works as TShldinItemList::SaveItem does: id comes back as the Id that SaveRec left in r.
bool TOutlayItemList::SaveItem(int& id, const QString& name, const QString& note) {
    ROutlayItem r;
    r.Id = id;
    r.Name = name;
    r.Note = note;
    if (!SaveRec(r)) {
        return false;
    }
    SetRec(r);
    id = r.Id;
    return true;
}

void TOutlayItemList::DeleteItem() {
    RequireRight(Right);
    DeletePlainOrGuarded(*this, &TOutlayItemSet::DeleteRec);
}

void TOutlayItemList::PrintItems() {
    PrintDataSets(57, {this}, OwnerWidget());
}

bool TOutlayItemList::PickItem() {
    return Pick<ROutlayItem>(*this, OnPickItem);
}

bool TOutlayItemList::ImportItems() {
    NoImport();
    return false;
}

// ---------------------------------------------------------------- order types

TOrderTypeList::TOrderTypeList(QObject* parent) : TOrderTypeSet(parent) {}

void TOrderTypeList::AddItem() {
    RequireRight(Right);
}

void TOrderTypeList::EditItem() {
    RequireRight(Right);
}

void TOrderTypeList::DeleteItem() {
    RequireRight(Right);
    // Order types go through DeletePlainOrGuarded, so errors from DeleteRec reach the caller.
    DeletePlainOrGuarded(*this, &TOrderTypeSet::DeleteRec);
}

void TOrderTypeList::PrintItems() {
    PrintDataSets(64, {this}, OwnerWidget());
}

bool TOrderTypeList::PickItem() {
    return Pick<ROrderType>(*this, OnPickItem);
}

bool TOrderTypeList::ImportItems() {
    NoImport();
    return false;
}
