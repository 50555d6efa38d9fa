/*
 * Provides the lookup controls for master data. One is a text edit that holds one ware, client,
 * category, district or order record. The other is a combo box that lists houses, employees,
 * clients, order and sale types, bank accounts, expense and other-receivable items, signs, and two
 * yes/no states. Each control keeps its record itself, in a variant for the edit and as item data
 * for the combo, and the Get methods read it back. Pick methods open a picker whose choice comes
 * back through a Show method, which stores and displays the record. The client combo fills lazily:
 * LoadClients only marks it pending, and the list is read on first popup, key press or wheel turn.
 */
#include "master/ui/LookupCtrls.h"

#include "master/ui/MasterLists.h"
#include "master/ui/PickerFrm.h"
#include "master/ui/TreeFrms.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <type_traits>

namespace {

template <class R> int RecId(const QVariant& v) {
    return v.value<R>().Id;
}

// Each master kind: its set, its list and the picker's layout key.
template <class R> struct TKind;
template <> struct TKind<RHouse> {
    using Set = THouseSet;
    using List = THouseList;
    static constexpr int Layout = 213;
};
template <> struct TKind<REmployee> {
    using Set = TEmployeeSet;
    using List = TEmployeeList;
    static constexpr int Layout = 214;
};
template <> struct TKind<RClient> {
    using Set = TClientSet;
    using List = TClientList;
    static constexpr int Layout = 286;
};
template <> struct TKind<ROrderType> {
    using Set = TOrderTypeSet;
    using List = TOrderTypeList;
    static constexpr int Layout = 289;
};
// With no list type, PickInto cannot be instantiated for sale types, and the combo offers no
// picker for them.
template <> struct TKind<RSaleType> {
    using Set = TSaleTypeSet;
    using List = void;
    static constexpr int Layout = 0;
};
template <> struct TKind<RBank> {
    using Set = TBankSet;
    using List = TBankList;
    static constexpr int Layout = 292;
};
template <> struct TKind<ROutlayItem> {
    using Set = TOutlayItemSet;
    using List = TOutlayItemList;
    static constexpr int Layout = 287;
};
template <> struct TKind<RShldinItem> {
    using Set = TShldinItemSet;
    using List = TShldinItemList;
    static constexpr int Layout = 287;
};

// Clears the items, reads every record of the kind, shows each by name with the whole record as
// item data, and leaves nothing selected. ClearItems also ends a pending client load.
template <class R> void Load(TComboBox& combo) {
    combo.ClearItems();
    typename TKind<R>::Set set;
    set.OpenAll();
    for (set.First(); !set.Eof(); set.Next()) {
        R r;
        set.GetRec(r);
        combo.addItem(r.Name, QVariant::fromValue(r));
    }
    combo.setCurrentIndex(-1);
}

template <class R> void PickInto(TComboBox& combo, const std::function<bool(const R&)>& show) {
    typename TKind<R>::List list;
    list.SetOwnerWidget(combo.window());
    list.OnPickItem = show;
    list.OpenAll();
    // The picker starts on the combo's current record, or on id -1 when nothing is selected or the
    // item has another type.
    const QVariant v =
        combo.currentIndex() >= 0 ? combo.itemData(combo.currentIndex()) : QVariant();
    const int id = v.canConvert<R>() ? v.value<R>().Id : -1;
    list.LocateId(id);
    TPickerFrm::ShowPicker(&list, &list, TKind<R>::Layout, combo.window());
}

} // namespace

// ---------------------------------------------------------------- lookup edit

TEdit::TEdit(QWidget* parent) : TqzEdit(parent) {}

// A record of another kind, or none at all, yields a default record.
void TEdit::GetWare(RWare& r) const {
    r = std::holds_alternative<RWare>(m_rec) ? std::get<RWare>(m_rec) : RWare();
}
void TEdit::GetClient(RClient& r) const {
    r = std::holds_alternative<RClient>(m_rec) ? std::get<RClient>(m_rec) : RClient();
}
void TEdit::GetWareCata(RWareCata& r) const {
    r = std::holds_alternative<RWareCata>(m_rec) ? std::get<RWareCata>(m_rec) : RWareCata();
}
void TEdit::GetDistrict(RDistrict& r) const {
    r = std::holds_alternative<RDistrict>(m_rec) ? std::get<RDistrict>(m_rec) : RDistrict();
}

void TEdit::GetOrder(ROrdercord& r) const {
    r = std::holds_alternative<ROrdercord>(m_rec) ? std::get<ROrdercord>(m_rec) : ROrdercord();
}

// Set from elsewhere; PickOrder returns false while it is empty.
TEdit::TOrderChooser TEdit::OrderChooser;

bool TEdit::ShowOrder(const ROrdercord& r) {
    // Storing an order replaces whatever record the edit held before.
    m_rec = r;
    setText(r.Code);
    emit changed();
    return true;
}

bool TEdit::PickOrder() {
    return OrderChooser && OrderChooser([this](const ROrdercord& r) { return ShowOrder(r); });
}

bool TEdit::ShowWare(const RWare& r) {
    SetWare(r);
    setText(r.Name);
    emit changed();
    // With a handler, the text stays the ware's name. Without one, it becomes the name, part
    // number, code and brand separated by spaces.
    if (OnWareSelected) {
        OnWareSelected(r);
    } else {
        setText(QStringLiteral("%1 %2 %3 %4").arg(r.Name, r.PartNo, r.Code, r.Brand));
    }
    return true;
}

bool TEdit::ShowClient(const RClient& r) {
    SetClient(r);
    setText(r.Name);
    emit changed();
    return true;
}

// Category and district show their path and, unlike ware and client, emit no changed signal.
bool TEdit::ShowWareCata(const RWareCata& r) {
    SetWareCata(r);
    setText(r.Path);
    return true;
}

bool TEdit::ShowDistrict(const RDistrict& r) {
    SetDistrict(r);
    setText(r.Path);
    return true;
}

void TEdit::PickWare() {
    TWareList list;
    list.SetOwnerWidget(window());
    list.OnPickItem = [this](const RWare& r) { return ShowWare(r); };
    list.OpenAll();
    TPickerFrm::ShowPicker(&list, &list, 219, window());
}

void TEdit::PickClient() {
    TClientList list;
    list.SetOwnerWidget(window());
    list.OnPickItem = [this](const RClient& r) { return ShowClient(r); };
    list.OpenAll();
    RClient current;
    GetClient(current);
    // The picker starts on the current client; with none, the default record's id is passed.
    list.LocateId(current.Id);
    TPickerFrm::ShowPicker(&list, &list, 286, window());
}

void TEdit::PickWareCata(bool plain) {
    RWareCata current;
    GetWareCata(current);
    TWarecataPickerFrm::Pick(
        current.Code, plain, [this](const RWareCata& r) { return ShowWareCata(r); }, window());
}

void TEdit::PickDistrict() {
    RDistrict current;
    GetDistrict(current);
    TDistPickerFrm::Pick(
        current.Code, [this](const RDistrict& r) { return ShowDistrict(r); }, window());
}

void TEdit::SelectFirstClient() {
    int id = 0;
    RClient r;
    // Nothing changes unless both the first client id and its record are found.
    if (TClientSet::GetFirstClientId(id) && TClientSet::FindById(id, r)) {
        ShowClient(r);
    }
}

void TEdit::Clear() {
    clear();
    // After this, every Get method returns a default record.
    m_rec = std::monostate();
}

// ---------------------------------------------------------------- lookup combo

TComboBox::TComboBox(QWidget* parent) : TqzComboBox(parent) {
    // activated fires only on a user's choice, so setCurrentIndex from code does not emit changed
    // here. ShowAs emits it itself.
    connect(this, &QComboBox::activated, this, [this] { emit changed(); });
}

void TComboBox::ClearItems() {
    m_pending = false;
    clear();
}

void TComboBox::LoadPending() {
    if (!m_pending) {
        return;
    }
    RClient current;
    // The Load below calls ClearItems, which resets m_pending, so the list is read only once per
    // LoadClients.
    GetClientItem(current);
    // the choice stays: no change event for filling the list
    const QSignalBlocker quiet(this);
    Load<RClient>(*this);
    // If the remembered client is not in the fresh list, the combo ends with no selection.
    setCurrentIndex(IndexOfId(current.Id, qMetaTypeId<RClient>()));
}

void TComboBox::showPopup() {
    LoadPending();
    TqzComboBox::showPopup();
}

void TComboBox::keyPressEvent(QKeyEvent* event) {
    // keys that move through the items or search them need the items
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
        // Navigation, confirm, cancel, delete and modifier keys work without reading the list.
        break;
    default:
        LoadPending();
    }
    TqzComboBox::keyPressEvent(event);
}

void TComboBox::wheelEvent(QWheelEvent* event) {
    LoadPending();
    TqzComboBox::wheelEvent(event);
}

int TComboBox::IndexOfId(int id, int typeId) const {
    for (int i = 0; i < count(); ++i) {
        const QVariant v = itemData(i);
        // Items of another type, such as the bools of the state lists, are skipped. The result is
        // -1 when no item matches.
        if (v.metaType().id() != typeId) {
            continue;
        }
        int itemId = -2;
        if (typeId == qMetaTypeId<RHouse>()) {
            itemId = RecId<RHouse>(v);
        } else if (typeId == qMetaTypeId<REmployee>()) {
            itemId = RecId<REmployee>(v);
        } else if (typeId == qMetaTypeId<RClient>()) {
            itemId = RecId<RClient>(v);
        } else if (typeId == qMetaTypeId<ROrderType>()) {
            itemId = RecId<ROrderType>(v);
        } else if (typeId == qMetaTypeId<RSaleType>()) {
            itemId = RecId<RSaleType>(v);
        } else if (typeId == qMetaTypeId<RBank>()) {
            itemId = RecId<RBank>(v);
        } else if (typeId == qMetaTypeId<ROutlayItem>()) {
            itemId = RecId<ROutlayItem>(v);
        } else if (typeId == qMetaTypeId<RShldinItem>()) {
            itemId = RecId<RShldinItem>(v);
        } else if (typeId == qMetaTypeId<RSign>()) {
            itemId = RecId<RSign>(v);
        }
        if (itemId == id) {
            return i;
        }
    }
    return -1;
}

template <class R> void TComboBox::GetAs(R& r) const {
    const QVariant v = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
    // The stored type must match exactly, not only be convertible. With nothing selected, or a
    // mismatch, the result is a default record with Id -1.
    if (v.canConvert<R>() && v.metaType() == QMetaType::fromType<R>()) {
        r = v.value<R>();
    } else {
        r = R();
        r.Id = -1;
    }
}

template <class R> void TComboBox::SelectAs(int id) {
    int i = IndexOfId(id, qMetaTypeId<R>());
    if constexpr (std::is_same_v<R, RClient>) {
        // a list left for later gets the one client it is to show
        RClient r;
        // Example: SelectClient(42) on a pending combo reads just client 42 and adds it as an
        // item, so it shows without the full list. The later LoadPending keeps 42 selected. Ids of
        // 0 or less are not looked up.
        if (i < 0 && m_pending && id > 0 && TClientSet::FindById(id, r)) {
            addItem(r.Name, QVariant::fromValue(r));
            i = count() - 1;
        }
    }
    // An id that is not found gives index -1, which clears the selection.
    setCurrentIndex(i);
}

template <class R> bool TComboBox::ShowAs(const R& r) {
    // Example: a pending client combo has no items, so the chosen client is appended and then
    // selected.
    int i = IndexOfId(r.Id, qMetaTypeId<R>());
    if (i < 0) {
        addItem(r.Name, QVariant::fromValue(r));
        i = count() - 1;
    }
    setCurrentIndex(i);
    // changed is emitted even when the same item was already selected.
    emit changed();
    return true;
}

void TComboBox::LoadHouses() {
    Load<RHouse>(*this);
}
void TComboBox::GetHouse(RHouse& r) const {
    GetAs(r);
}
void TComboBox::SelectHouse(int id) {
    SelectAs<RHouse>(id);
}
bool TComboBox::ShowHouse(const RHouse& r) {
    return ShowAs(r);
}
void TComboBox::PickHouse() {
    PickInto<RHouse>(*this, [this](const RHouse& r) { return ShowHouse(r); });
}

void TComboBox::LoadEmployees() {
    Load<REmployee>(*this);
}
void TComboBox::GetEmployee(REmployee& r) const {
    GetAs(r);
}
void TComboBox::SelectEmployee(int id) {
    SelectAs<REmployee>(id);
}
bool TComboBox::ShowEmployee(const REmployee& r) {
    return ShowAs(r);
}
void TComboBox::PickEmployee() {
    PickInto<REmployee>(*this, [this](const REmployee& r) { return ShowEmployee(r); });
}

// No query here; the clients are read on first use through LoadPending.
void TComboBox::LoadClients() {
    ClearItems();
    setCurrentIndex(-1);
    m_pending = true;
}
void TComboBox::GetClientItem(RClient& r) const {
    GetAs(r);
}
void TComboBox::SelectClient(int id) {
    SelectAs<RClient>(id);
}
bool TComboBox::ShowClientItem(const RClient& r) {
    return ShowAs(r);
}
void TComboBox::PickClientItem() {
    PickInto<RClient>(*this, [this](const RClient& r) { return ShowClientItem(r); });
}

void TComboBox::LoadOrderTypes() {
    Load<ROrderType>(*this);
}
void TComboBox::GetOrderType(ROrderType& r) const {
    GetAs(r);
}
void TComboBox::SelectOrderType(int id) {
    SelectAs<ROrderType>(id);
}
bool TComboBox::ShowOrderType(const ROrderType& r) {
    return ShowAs(r);
}
void TComboBox::PickOrderType() {
    PickInto<ROrderType>(*this, [this](const ROrderType& r) { return ShowOrderType(r); });
}

void TComboBox::LoadSaleTypes() {
    Load<RSaleType>(*this);
}
void TComboBox::GetSaleType(RSaleType& r) const {
    GetAs(r);
}
void TComboBox::SelectSaleType(int id) {
    SelectAs<RSaleType>(id);
}

void TComboBox::LoadBanks() {
    Load<RBank>(*this);
}
void TComboBox::GetBank(RBank& r) const {
    GetAs(r);
}
void TComboBox::SelectBank(int id) {
    SelectAs<RBank>(id);
}
bool TComboBox::ShowBank(const RBank& r) {
    return ShowAs(r);
}
void TComboBox::PickBank() {
    PickInto<RBank>(*this, [this](const RBank& r) { return ShowBank(r); });
}

void TComboBox::LoadOutlayItems() {
    Load<ROutlayItem>(*this);
}
void TComboBox::GetOutlayItem(ROutlayItem& r) const {
    GetAs(r);
}
void TComboBox::SelectOutlayItem(int id) {
    SelectAs<ROutlayItem>(id);
}
bool TComboBox::ShowOutlayItem(const ROutlayItem& r) {
    return ShowAs(r);
}
void TComboBox::PickOutlayItem() {
    PickInto<ROutlayItem>(*this, [this](const ROutlayItem& r) { return ShowOutlayItem(r); });
}

void TComboBox::LoadShldinItems() {
    Load<RShldinItem>(*this);
}
void TComboBox::GetShldinItem(RShldinItem& r) const {
    GetAs(r);
}
void TComboBox::SelectShldinItem(int id) {
    SelectAs<RShldinItem>(id);
}
bool TComboBox::ShowShldinItem(const RShldinItem& r) {
    return ShowAs(r);
}
void TComboBox::PickShldinItem() {
    PickInto<RShldinItem>(*this, [this](const RShldinItem& r) { return ShowShldinItem(r); });
}

void TComboBox::LoadSigns() {
    // The items hold ids 1 and -1, which SelectSign matches. They are appended after any items
    // already present.
    addItem(QStringLiteral("增加"), QVariant::fromValue(RSign{1, QStringLiteral("增加")}));
    addItem(QStringLiteral("减少"), QVariant::fromValue(RSign{-1, QStringLiteral("减少")}));
}
void TComboBox::GetSign(RSign& r) const {
    GetAs(r);
}
void TComboBox::SelectSign(int id) {
    SelectAs<RSign>(id);
}

void TComboBox::LoadAuditStates() {
    ClearItems();
    // These items hold bools, not records, so they are read through GetAuditState rather than the
    // Get methods.
    addItem(QStringLiteral("已审"), true);
    addItem(QStringLiteral("未审"), false);
    setCurrentIndex(-1);
}

QVariant TComboBox::GetAuditState() const {
    // An invalid QVariant means no state is chosen; otherwise the value is true or false.
    return currentIndex() < 0 ? QVariant() : QVariant(itemData(currentIndex()).toBool());
}

void TComboBox::LoadInvoiceStates() {
    ClearItems();
    addItem(QStringLiteral("已开发票"), true);
    addItem(QStringLiteral("未开发票"), false);
    setCurrentIndex(-1);
}

QVariant TComboBox::GetInvoiceState() const {
    // The invoice items use the same bool layout, so the audit reader serves both.
    return GetAuditState();
}
