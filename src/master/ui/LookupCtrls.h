#pragma once
#include "grid/ui/qzCtrls.h"
#include "master/MasterRecs.h"
#include "sales/OrderSet.h"

#include <functional>
#include <variant>

// The program's edit box with one attached master record (a goods item, a client, a goods
// category or a district) that a picker fills.
class TEdit : public TqzEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // Copies of the attached record; an empty record (Id 0) when none of the kind is attached.
    void GetWare(RWare& r) const;
    void GetClient(RClient& r) const;
    void GetWareCata(RWareCata& r) const;
    void GetDistrict(RDistrict& r) const;
    void GetOrder(ROrdercord& r) const;
    // Replace the attached record (the text stays).
    void SetWare(const RWare& r) { m_rec = r; }
    void SetClient(const RClient& r) { m_rec = r; }
    void SetWareCata(const RWareCata& r) { m_rec = r; }
    void SetDistrict(const RDistrict& r) { m_rec = r; }
    // Attach and show; the pickers' handlers (always true).
    bool ShowWare(const RWare& r);
    bool ShowClient(const RClient& r);
    bool ShowWareCata(const RWareCata& r);
    bool ShowDistrict(const RDistrict& r);
    // The order's number as the text (the order finder's open handler).
    bool ShowOrder(const ROrdercord& r);

    void PickWare();
    void PickClient();
    // The category picker (filter tree unless plain) positioned on the attached category.
    void PickWareCata(bool plain = false);
    void PickDistrict();
    // The order finder with ShowOrder as its open handler; true when an order was taken.
    bool PickOrder();
    // How PickOrder reaches the order finder (set by the sales windows).
    using TOrderChooser = std::function<bool(const std::function<bool(const ROrdercord&)>&)>;
    static TOrderChooser OrderChooser;
    // The first client of the table, when there is one.
    void SelectFirstClient();
    // Empties the text and drops the attached record.
    void Clear();
    bool HasRecord() const { return m_rec.index() != 0; }

    // Replaces the text ShowWare would set ("Name PartNo Code Brand").
    std::function<void(const RWare&)> OnWareSelected;

signals:
    // The edit's change event: a record was shown.
    void changed();

private:
    std::variant<std::monostate, RWare, RClient, RWareCata, RDistrict, ROrdercord> m_rec;
};

// The program's combo box whose items carry master records (departments, employees, clients,
// order and sale types, bank accounts, expense and other-receivable items) or fixed choices.
class TComboBox : public TqzComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    void LoadHouses();
    void GetHouse(RHouse& r) const;
    void SelectHouse(int id);
    bool ShowHouse(const RHouse& r);
    void PickHouse();

    void LoadEmployees();
    void GetEmployee(REmployee& r) const;
    void SelectEmployee(int id);
    bool ShowEmployee(const REmployee& r);
    void PickEmployee();

    // The clients are many: the list is read when it is first opened or typed into; until then
    // it holds only the clients shown.
    void LoadClients();
    void GetClientItem(RClient& r) const;
    void SelectClient(int id);
    bool ShowClientItem(const RClient& r);
    void PickClientItem();

    void LoadOrderTypes();
    void GetOrderType(ROrderType& r) const;
    void SelectOrderType(int id);
    bool ShowOrderType(const ROrderType& r);
    void PickOrderType();

    void LoadSaleTypes();
    void GetSaleType(RSaleType& r) const;
    void SelectSaleType(int id);

    void LoadBanks();
    void GetBank(RBank& r) const;
    void SelectBank(int id);
    bool ShowBank(const RBank& r);
    void PickBank();

    void LoadOutlayItems();
    void GetOutlayItem(ROutlayItem& r) const;
    void SelectOutlayItem(int id);
    bool ShowOutlayItem(const ROutlayItem& r);
    void PickOutlayItem();

    void LoadShldinItems();
    void GetShldinItem(RShldinItem& r) const;
    void SelectShldinItem(int id);
    bool ShowShldinItem(const RShldinItem& r);
    void PickShldinItem();

    // "增加" (+1) and "减少" (-1), added to the items there are.
    void LoadSigns();
    void GetSign(RSign& r) const;
    void SelectSign(int id);
    // "已审" / "未审" and "已开发票" / "未开发票": null when nothing is chosen.
    void LoadAuditStates();
    QVariant GetAuditState() const;
    void LoadInvoiceStates();
    QVariant GetInvoiceState() const;

    // Drops every item and its record.
    void ClearItems();

    // Reads a list left for later (LoadClients) now, keeping the choice.
    void LoadPending();
    bool Pending() const { return m_pending; }

    void showPopup() override;

signals:
    // The combo's change event: the choice changed (by the user or by a show).
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_pending = false;
    template <class R> void GetAs(R& r) const;
    template <class R> void SelectAs(int id);
    template <class R> bool ShowAs(const R& r);
    int IndexOfId(int id, int typeId) const;
};
