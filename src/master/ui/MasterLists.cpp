/*
 * Describes each master list for the TMasterList template: the right it checks, its report group,
 * how a refused delete is told, its editor, whether an empty list still opens the editor, how a
 * new record is filled, its importer and its delete call. Small adapters turn the editor windows,
 * the item editor and the import wizard into the descriptor's function types.
 */
#include "master/ui/MasterLists.h"

#include "master/Importers.h"
#include "master/ui/ClientEditorFrm.h"
#include "master/ui/MasterUi.h"
#include "master/ui/SmallEditors.h"
#include "master/ui/WareEditorFrm.h"

// The fixed integrity text ends with a line break, so the database's reason follows on its own
// line.
QString DeleteRefusedText(const QString& reason) {
    return QStringLiteral("为了数据的完整性,现在不能删除该资料,因为有的单据中已引用了,"
                          "除非先把相关的单据删除.\r\n如果是初始使用，请选择“文件”菜单里的"
                          "初始数据功能来清除. 系统描述如下:\r\n") +
           reason;
}

void NoImport() {
    ShowInfo(QStringLiteral("不支持导入功能,请手工录入"));
}

namespace {

// An editor window whose Execute takes the record and the save handler.
template <class TEditor, class TRec> auto EditorOf() {
    // Adapts an editor's static Execute to the descriptor's editor type; the save handler is moved
    // through unchanged.
    return [](const TRec& r, std::function<bool(TRec&)> save, QWidget* owner) {
        TEditor::Execute(r, std::move(save), owner);
    };
}

// The item editor works on Id, Name and Note.
template <class TRec> auto ItemEditor() {
    // Each save builds a fresh record from Id, Name and Note only, so every other field of that
    // record keeps its default.
    return [](const TRec& r, std::function<bool(TRec&)> save, QWidget* owner) {
        TFnItemEditorFrm::Execute(
            r.Id, r.Name, r.Note,
            [save](int& id, const QString& name, const QString& note) {
                TRec x;
                x.Id = id;
                x.Name = name;
                x.Note = note;
                if (!save(x)) {
                    return false;
                }
                // The Id the save produced, such as a new row's Id, goes back to the editor
                // through the reference.
                id = x.Id;
                return true;
            },
            owner);
    };
}

// A fresh importer for each run, so no state carries over from an earlier import.
template <class TImporter> bool Import(QWidget* owner) {
    TImporter importer;
    return RunImportWizard(importer, owner);
}

} // namespace

// Right in these initializers is the class's own constant (14 here). The filler reads CurrentCata
// when a goods item is added, not at construction, so new goods start in the category selected at
// that moment.
TWareList::TWareList(QObject* parent)
    : TMasterList({Right, 27, TDeleteRefusal::Explained, EditorOf<TWareEditorFrm, RWare>(), true,
                   [this](RWare& r) {
                       r.ClassId = CurrentCata.Id;
                       r.CataCode = CurrentCata.Code;
                       r.CataName = CurrentCata.Name;
                   },
                   &Import<TWareImporter>, &TWareSet::DeleteRec},
                  parent) {}

// New clients take the selected district as it is, including Id -1 for a special node.
TClientList::TClientList(QObject* parent)
    : TMasterList({Right, 28, TDeleteRefusal::Explained, EditorOf<TClientEditorFrm, RClient>(),
                   false,
                   [this](RClient& r) {
                       r.DistId = CurrentDistrict.Id;
                       r.DistCode = CurrentDistrict.Code;
                       r.DistName = CurrentDistrict.Name;
                   },
                   &Import<TClientImporter>, &TClientSet::DeleteRec},
                  parent) {}

TEmployeeList::TEmployeeList(QObject* parent)
    : TMasterList({Right,
                   29,
                   TDeleteRefusal::Explained,
                   EditorOf<TEmpEditorFrm, REmployee>(),
                   false,
                   {},
                   &Import<TEmployeeImporter>,
                   &TEmployeeSet::DeleteRec},
                  parent) {}

// Without an importer, importing only shows the not-supported message and returns false.
THouseList::THouseList(QObject* parent)
    : TMasterList({Right,
                   30,
                   TDeleteRefusal::Explained,
                   EditorOf<THouseEditorFrm, RHouse>(),
                   false,
                   {},
                   {},
                   &THouseSet::DeleteRec},
                  parent) {}

TBankList::TBankList(QObject* parent)
    : TMasterList({Right,
                   45,
                   TDeleteRefusal::AsRaised,
                   EditorOf<TBankEditorFrm, RBank>(),
                   false,
                   {},
                   {},
                   &TBankSet::DeleteRec},
                  parent) {}

// A new unit starts with rate 1.
TUnitList::TUnitList(QObject* parent)
    : TMasterList({Right,
                   58,
                   TDeleteRefusal::AsRaised,
                   EditorOf<TUnitEditorFrm, RUnit>(),
                   false,
                   [](RUnit& r) { r.Rate = 1; },
                   {},
                   &TUnitSet::DeleteRec},
                  parent) {}

// Other-receivable and expense items share report group 57 and right 61, and an empty list still
// opens an empty record for editing.
TShldinItemList::TShldinItemList(QObject* parent)
    : TMasterList({Right,
                   57,
                   TDeleteRefusal::AsRaised,
                   ItemEditor<RShldinItem>(),
                   true,
                   {},
                   {},
                   &TShldinItemSet::DeleteRec},
                  parent) {}

TOutlayItemList::TOutlayItemList(QObject* parent)
    : TMasterList({Right,
                   57,
                   TDeleteRefusal::AsRaised,
                   ItemEditor<ROutlayItem>(),
                   true,
                   {},
                   {},
                   &TOutlayItemSet::DeleteRec},
                  parent) {}

// No editor: adding and editing check right 8 and then do nothing.
TOrderTypeList::TOrderTypeList(QObject* parent)
    : TMasterList(
          {Right, 64, TDeleteRefusal::AsRaised, {}, false, {}, {}, &TOrderTypeSet::DeleteRec},
          parent) {}
