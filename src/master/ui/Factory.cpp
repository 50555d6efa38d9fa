/*
 * Opens the menu's list windows, and hands bills and the windows of later modules to callbacks
 * held in function-local statics. Each list opener checks its right first. It then either raises
 * the list's open window or builds a new form and gives it to ListWindows under a fixed key. Bill
 * kinds map to openers in a hash, and each of the three other windows has a single slot. A module
 * must register before its window is asked for, or the user sees the not-provided message.
 */
#include "master/ui/Factory.h"

#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "admin/Settings.h"
#include "data/Database.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/ClientListFrm.h"
#include "master/ui/InfoListFrm.h"
#include "master/ui/MasterLists.h"
#include "master/ui/TreeFrms.h"
#include "master/ui/WareListFrm.h"
#include "master/ui/ListWindows.h"
#include "core/Common.h"

#include <QHash>

namespace {

// Built on first call rather than at load time, so a module can register its opener during its own
// static initialisation without depending on the order in which this file is initialised.
QHash<int, TFactory::TBillOpener>& BillOpeners() {
    static QHash<int, TFactory::TBillOpener> openers;
    return openers;
}

// One window per list: the open one comes to the front instead of a second copy.
template <class TFrm, class... Args>
void ShowWindow(const QString& key, int right, QWidget* owner, Args... args) {
    // The right check comes before the lookup of an open window, so even raising an existing
    // window goes through it.
    RequireRight(right);
    if (ListWindows::BringToFront(key)) {
        return;
    }
    // The owner goes last, as the form's parent. The form must expose grdMain1, whose columns
    // ListWindows uses to size the window.
    auto* frm = new TFrm(args..., owner);
    ListWindows::Show(key, frm, frm->grdMain1);
}

} // namespace

void TFactory::OpenWareList(QWidget* owner) {
    ShowWindow<TWareListFrm>(QStringLiteral("WareList"), 14, owner);
}

void TFactory::OpenClientList(QWidget* owner) {
    ShowWindow<TClientListFrm>(QStringLiteral("ClientList"), 10, owner);
}

void TFactory::OpenHouseList(QWidget* owner) {
    ShowWindow<TInfoListFrm>(QStringLiteral("Houses"), 12, owner, TInfoKind::Houses);
}

void TFactory::OpenEmployeeList(QWidget* owner) {
    ShowWindow<TInfoListFrm>(QStringLiteral("Employees"), 11, owner, TInfoKind::Employees);
}

void TFactory::OpenBankList(QWidget* owner) {
    ShowWindow<TInfoListFrm>(QStringLiteral("Banks"), 52, owner, TInfoKind::Banks);
}

void TFactory::OpenUnitList(QWidget* owner) {
    ShowWindow<TInfoListFrm>(QStringLiteral("Units"), 62, owner, TInfoKind::Units);
}

void TFactory::OpenShldinItemList(QWidget* owner) {
    ShowWindow<TInfoListFrm>(QStringLiteral("ShldinItems"), 61, owner, TInfoKind::ShldinItems);
}

void TFactory::OpenOutlayItemList(QWidget* owner) {
    ShowWindow<TInfoListFrm>(QStringLiteral("OutlayItems"), 61, owner, TInfoKind::OutlayItems);
}

bool TFactory::EditWareCatas(QWidget* owner) {
    return TWarecataEditFrm::Edit(owner);
}

bool TFactory::EditDistricts(QWidget* owner) {
    return TDistrictEditFrm::Edit(owner);
}

QDateTime TFactory::ServerNow() {
    return Database->ServerNow();
}

QDate TFactory::ServerDate() {
    // The date comes from the server's clock, not this machine's.
    return ServerNow().date();
}

// An empty function unregisters the kind, and registering a kind again replaces its opener. A kind
// outside the list OpenBill accepts can be stored but is never opened.
void TFactory::RegisterBillOpener(int kind, TBillOpener opener) {
    if (opener) {
        BillOpeners().insert(kind, std::move(opener));
    } else {
        BillOpeners().remove(kind);
    }
}

void TFactory::OpenBill(int kind, QWidget* owner, int id) {
    // Kinds outside this list, such as 4, return silently. A listed kind with no opener, such as 6
    // before its module registers, shows the not-provided message.
    static const QList<int> kinds{0, 1, 2, 3, 5, 6, 7};
    if (!kinds.contains(kind)) {
        return;
    }
    const auto it = BillOpeners().constFind(kind);
    if (it == BillOpeners().constEnd()) {
        ShowInfo(QStringLiteral("该功能尚未提供."));
        return;
    }
    (*it)(owner, id);
}

namespace {
TFactory::TOrderLineOpener& OrderLineOpener() {
    static TFactory::TOrderLineOpener opener;
    return opener;
}
std::function<void(QWidget*)>& OutlayReportOpener() {
    static std::function<void(QWidget*)> opener;
    return opener;
}
TFactory::TSlInvOpener& SlInvOpener() {
    static TFactory::TSlInvOpener opener;
    return opener;
}
void NotProvided() {
    ShowInfo(QStringLiteral("该功能尚未提供."));
}
} // namespace

// Only one opener is kept: a later registration replaces the earlier one, and an empty function
// brings back the not-provided message.
void TFactory::RegisterOrderLineDeliveriesOpener(TOrderLineOpener opener) {
    OrderLineOpener() = std::move(opener);
}

void TFactory::OpenOrderLineDeliveries(QWidget* owner, int ordlId) {
    if (OrderLineOpener()) {
        OrderLineOpener()(owner, ordlId);
    } else {
        NotProvided();
    }
}

void TFactory::RegisterOutlayReportOpener(std::function<void(QWidget*)> opener) {
    OutlayReportOpener() = std::move(opener);
}

void TFactory::OpenOutlayReport(QWidget* owner) {
    if (OutlayReportOpener()) {
        OutlayReportOpener()(owner);
    } else {
        NotProvided();
    }
}

void TFactory::RegisterSlInvBillForOpener(TSlInvOpener opener) {
    SlInvOpener() = std::move(opener);
}

void TFactory::OpenSlInvBillFor(QWidget* owner, const RSlInv& bill) {
    if (SlInvOpener()) {
        SlInvOpener()(owner, bill);
    } else {
        NotProvided();
    }
}

void TFactory::ApplyNumberFormats() {
    // Without KeyValue2, all three formats keep their current values.
    if (!KeyValue2) {
        return;
    }
    QtyFormat = DecimalFormat(KeyValue2->GetInt(skQtyDecimals));
    PriceFormat = DecimalFormat(KeyValue2->GetInt(skPriceDecimals));
    // Money stays at two decimals whatever the settings hold.
    MoneyFormat = QStringLiteral("0.00");
}

void TFactory::LoadDisplaySettings() {
    // Each step is skipped when its global is null. The settings load before the company
    // information.
    if (KeyValue2) {
        LoadSettings(*KeyValue2);
    }
    if (Company) {
        Company->LoadCompany();
    }
}
