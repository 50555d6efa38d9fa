/*
 * Declares the list classes that the windows drive, one for each master table. Each class inherits
 * its fields, SQL and record copying from the matching record set and adds the window commands of
 * IViewList. Opening forwards to OpenAll. Filtering forwards to QuickSearch for goods and clients;
 * in every other list it does nothing. ListDataSet returns the object itself, so a window shows
 * the same rows that the list's save and delete paths update. Each list also carries an OnPickItem
 * callback typed on its own record and a Right constant.
 */
#pragma once
#include "admin/Operator.h"
#include "master/ClientSet.h"
#include "master/MasterSets.h"
#include "master/ViewList.h"
#include "master/WareSet.h"

#include <functional>

// The master sets as lists that the windows drive: each knows its right, its editor, its
// messages and its report group. Adding, editing, deleting and importing check the right
// first (a refused right says so and ends the operation silently).

// "为了数据的完整性,现在不能删除该资料,..." followed by the database's reason.
QString DeleteRefusedText(const QString& reason);

// Goods list. Besides the common commands, it keeps the category selected in the window in
// CurrentCata.
class TWareList : public TWareSet, public IViewList {
    Q_OBJECT
public:
    explicit TWareList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    // Forwards to the set's own OpenAll, so the list has no loading logic of its own.
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    // Typed text goes to QuickSearch on the same rows the grid shows.
    void FilterItems(const QString& text) override { QuickSearch(text); }
    bool PickItem() override;
    bool ImportItems() override;
    // Returning this lets the window bind to the very set whose rows SetRec and EditOrAppend
    // change, so a save appears in the grid without a reload.
    TDataSet* ListDataSet() override { return this; }

    // The editor's save handler: SaveRec, then the row is shown at once.
    bool SaveItem(RWare& r);

    // An empty std::function until a caller assigns one; it receives the goods record.
    std::function<bool(const RWare&)> OnPickItem;
    // The category the window has selected; new goods start in it.
    RWareCata CurrentCata;
    // The right number that the add, edit, delete and import commands test before acting.
    static constexpr int Right = 14;
};

class TClientList : public TClientSet, public IViewList {
    Q_OBJECT
public:
    explicit TClientList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    void FilterItems(const QString& text) override { QuickSearch(text); }
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    // Takes the record by reference, like SaveRec does, so a key assigned on insert can flow back
    // to the caller.
    bool SaveItem(RClient& r);

    std::function<bool(const RClient&)> OnPickItem;
    // The district the window has selected (Id -1 for a special node).
    RDistrict CurrentDistrict;
    static constexpr int Right = 10;
};

class TEmployeeList : public TEmployeeSet, public IViewList {
    Q_OBJECT
public:
    explicit TEmployeeList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    // An empty body: typed filter text leaves the employee rows as they are.
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    bool SaveItem(REmployee& r);

    std::function<bool(const REmployee&)> OnPickItem;
    static constexpr int Right = 11;
};

class THouseList : public THouseSet, public IViewList {
    Q_OBJECT
public:
    explicit THouseList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    // An empty body, as for employees: warehouses cannot be narrowed by text.
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    bool SaveItem(RHouse& r);

    std::function<bool(const RHouse&)> OnPickItem;
    static constexpr int Right = 12;
};

class TBankList : public TBankSet, public IViewList {
    Q_OBJECT
public:
    explicit TBankList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    bool SaveItem(RBank& r);

    std::function<bool(const RBank&)> OnPickItem;
    // The bank list's right; it differs from the right shared by the two item lists below.
    static constexpr int Right = 52;
};

class TUnitList : public TUnitSet, public IViewList {
    Q_OBJECT
public:
    explicit TUnitList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    bool SaveItem(RUnit& r);

    std::function<bool(const RUnit&)> OnPickItem;
    static constexpr int Right = 62;
};

// Other-receivable and expense items: the item editor takes and gives Id, Name and Note.
class TShldinItemList : public TShldinItemSet, public IViewList {
    Q_OBJECT
public:
    explicit TShldinItemList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    // Takes loose Id, Name and Note instead of a record, matching what the item editor supplies;
    // id is a reference so a newly assigned key can reach the editor.
    bool SaveItem(int& id, const QString& name, const QString& note);

    std::function<bool(const RShldinItem&)> OnPickItem;
    static constexpr int Right = 61;
};

class TOutlayItemList : public TOutlayItemSet, public IViewList {
    Q_OBJECT
public:
    explicit TOutlayItemList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    TDataSet* ListDataSet() override { return this; }
    bool SaveItem(int& id, const QString& name, const QString& note);

    std::function<bool(const ROutlayItem&)> OnPickItem;
    // Shares right 61 with the other-receivable item list, so one grant covers both.
    static constexpr int Right = 61;
};

// Order types are maintained in the options window: adding and editing only check right 8.
class TOrderTypeList : public TOrderTypeSet, public IViewList {
    Q_OBJECT
public:
    explicit TOrderTypeList(QObject* parent = nullptr);
    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void OpenItems() override { OpenAll(); }
    void PrintItems() override;
    void FilterItems(const QString&) override {}
    bool PickItem() override;
    bool ImportItems() override;
    // Unlike the other lists, this one declares no SaveItem.
    TDataSet* ListDataSet() override { return this; }

    std::function<bool(const ROrderType&)> OnPickItem;
    // Right 8 is the right of the options window, not a right of its own.
    static constexpr int Right = 8;
};
