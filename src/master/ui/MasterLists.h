#pragma once
#include "admin/Operator.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "master/ClientSet.h"
#include "master/MasterPrint.h"
#include "master/MasterSets.h"
#include "master/WareSet.h"
#include "master/ui/ViewList.h"

#include <functional>

// The master sets as lists that the windows drive. One template carries the pattern (the
// right checked first, the editor over the current or a new row, the shown row updated after
// a save, the delete confirmation, printing, picking, importing); each list is its
// description: right, report group, editor, how a refused delete is told, its importer.

// "为了数据的完整性,现在不能删除该资料,..." followed by the database's reason.
QString DeleteRefusedText(const QString& reason);
// "不支持导入功能,请手工录入"
void NoImport();

enum class TDeleteRefusal {
    Explained, // the integrity message A before the database's reason
    AsRaised   // the set's own delete shows its errors or lets them pass
};

template <class TRec> struct TMasterListDesc {
    using TSave = std::function<bool(TRec&)>;
    int Right = 0;
    int ReportGroup = 0;
    TDeleteRefusal Refusal = TDeleteRefusal::AsRaised;
    // Opens the editor on the record; empty: adding and editing only check the right.
    std::function<void(const TRec&, TSave, QWidget*)> Editor;
    // An empty list opens an empty record for editing (saved as a new row).
    bool EditOnEmpty = false;
    // Fills a new record (from the window's selection); may be empty.
    std::function<void(TRec&)> NewRec;
    // Runs the import; empty: "不支持导入功能".
    std::function<bool(QWidget*)> Import;
    std::function<bool(int)> DeleteRec;
};

template <class TSet, class TRec> class TMasterList : public TSet, public IViewList {
public:
    using TDesc = TMasterListDesc<TRec>;

    TMasterList(TDesc desc, QObject* parent) : TSet(parent), m_desc(std::move(desc)) {}

    void AddItem() override {
        RequireRight(m_desc.Right);
        if (!m_desc.Editor) {
            return;
        }
        TRec r;
        if (m_desc.NewRec) {
            m_desc.NewRec(r);
        }
        m_desc.Editor(r, Saver(), OwnerWidget());
    }

    void EditItem() override {
        RequireRight(m_desc.Right);
        if (!m_desc.Editor) {
            return;
        }
        if (!m_desc.EditOnEmpty && (!this->Active() || this->IsEmpty())) {
            return;
        }
        TRec r;
        this->GetRec(r);
        m_desc.Editor(r, Saver(), OwnerWidget());
    }

    void DeleteItem() override {
        RequireRight(m_desc.Right);
        if (!this->Active() || this->IsEmpty()) {
            return;
        }
        const int id = this->IdFld()->AsInteger();
        if (!ConfirmDelete(this->NameFld()->AsString())) {
            return;
        }
        bool ok = false;
        if (m_desc.Refusal == TDeleteRefusal::Explained) {
            try {
                ok = m_desc.DeleteRec(id);
            } catch (const EAbort&) {
                throw;
            } catch (const EQzError& e) {
                ShowInfo(DeleteRefusedText(e.Message()));
                return;
            }
        } else {
            ok = m_desc.DeleteRec(id);
        }
        if (ok) {
            this->Delete();
        }
    }

    void OpenItems() override { this->OpenAll(); }
    void PrintItems() override { PrintDataSets(m_desc.ReportGroup, {this}, OwnerWidget()); }
    void FilterItems(const QString&) override {}

    bool PickItem() override {
        if (!OnPickItem) {
            return false;
        }
        TRec r;
        this->GetRec(r);
        return OnPickItem(r);
    }

    bool ImportItems() override {
        if (!m_desc.Import) {
            NoImport();
            return false;
        }
        RequireRight(m_desc.Right);
        return m_desc.Import(OwnerWidget());
    }

    TDataSet* ListDataSet() override { return this; }

    // The editor's save handler: SaveRec, then the row is shown at once without a new query.
    bool SaveItem(TRec& r) {
        if constexpr (requires(TSet & s) {
                          s.SaveRec(r);
                          s.SetRec(r);
                      }) {
            if (!this->SaveRec(r)) {
                return false;
            }
            this->SetRec(r);
            return true;
        } else {
            return false; // a list without an editor saves nothing
        }
    }

    std::function<bool(const TRec&)> OnPickItem;

protected:
    typename TDesc::TSave Saver() {
        return [this](TRec& r) { return SaveItem(r); };
    }

private:
    TDesc m_desc;
};

class TWareList : public TMasterList<TWareSet, RWare> {
public:
    explicit TWareList(QObject* parent = nullptr);
    void FilterItems(const QString& text) override { QuickSearch(text); }
    // The category the window has selected; new goods start in it.
    RWareCata CurrentCata;
    static constexpr int Right = 14;
};

class TClientList : public TMasterList<TClientSet, RClient> {
public:
    explicit TClientList(QObject* parent = nullptr);
    void FilterItems(const QString& text) override { QuickSearch(text); }
    // The district the window has selected (Id -1 for a special node).
    RDistrict CurrentDistrict;
    static constexpr int Right = 10;
};

class TEmployeeList : public TMasterList<TEmployeeSet, REmployee> {
public:
    explicit TEmployeeList(QObject* parent = nullptr);
    static constexpr int Right = 11;
};

class THouseList : public TMasterList<THouseSet, RHouse> {
public:
    explicit THouseList(QObject* parent = nullptr);
    static constexpr int Right = 12;
};

class TBankList : public TMasterList<TBankSet, RBank> {
public:
    explicit TBankList(QObject* parent = nullptr);
    static constexpr int Right = 52;
};

class TUnitList : public TMasterList<TUnitSet, RUnit> {
public:
    explicit TUnitList(QObject* parent = nullptr);
    static constexpr int Right = 62;
};

// Other-receivable and expense items: the item editor takes and gives Id, Name and Note.
class TShldinItemList : public TMasterList<TShldinItemSet, RShldinItem> {
public:
    explicit TShldinItemList(QObject* parent = nullptr);
    static constexpr int Right = 61;
};

class TOutlayItemList : public TMasterList<TOutlayItemSet, ROutlayItem> {
public:
    explicit TOutlayItemList(QObject* parent = nullptr);
    static constexpr int Right = 61;
};

// Order types are maintained in the options window: adding and editing only check right 8.
class TOrderTypeList : public TMasterList<TOrderTypeSet, ROrderType> {
public:
    explicit TOrderTypeList(QObject* parent = nullptr);
    static constexpr int Right = 8;
};
