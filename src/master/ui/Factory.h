#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>

class QWidget;
struct RSlInv;

// Opens the master data windows from the main menu (each after its right check) and reads
// the server clock. Documents are opened by kind through the openers their modules register.
class TFactory {
public:
    TFactory() = delete;

    static void OpenWareList(QWidget* owner = nullptr);
    static void OpenClientList(QWidget* owner = nullptr);
    static void OpenHouseList(QWidget* owner = nullptr);
    static void OpenEmployeeList(QWidget* owner = nullptr);
    static void OpenBankList(QWidget* owner = nullptr);
    static void OpenUnitList(QWidget* owner = nullptr);
    static void OpenShldinItemList(QWidget* owner = nullptr);
    static void OpenOutlayItemList(QWidget* owner = nullptr);
    static bool EditWareCatas(QWidget* owner = nullptr);
    static bool EditDistricts(QWidget* owner = nullptr);

    static QDateTime ServerNow();
    static QDate ServerDate();

    // Bill kinds: 0 order, 1 delivery, 2 receipt, 3 other receivable, 5 quotation, 6 sales
    // invoice, 7 expense. The module of each kind registers how its window opens.
    using TBillOpener = std::function<void(QWidget* owner, int id)>;
    static void RegisterBillOpener(int kind, TBillOpener opener);
    // Opens the bill window of the kind on the bill; another kind does nothing.
    static void OpenBill(int kind, QWidget* owner, int id);

    // Windows of later modules, registered by them (Openers.cpp); without one each says
    // "该功能尚未提供.".
    // The sales report on the deliveries of one order line.
    using TOrderLineOpener = std::function<void(QWidget* owner, int ordlId)>;
    static void RegisterOrderLineDeliveriesOpener(TOrderLineOpener opener);
    static void OpenOrderLineDeliveries(QWidget* owner, int ordlId);
    // The expense query window.
    static void RegisterOutlayReportOpener(std::function<void(QWidget* owner)> opener);
    static void OpenOutlayReport(QWidget* owner = nullptr);
    // A new invoice window showing the prepared, unsaved invoice.
    using TSlInvOpener = std::function<void(QWidget* owner, const RSlInv& bill)>;
    static void RegisterSlInvBillForOpener(TSlInvOpener opener);
    static void OpenSlInvBillFor(QWidget* owner, const RSlInv& bill);

    // QtyFormat, PriceFormat, MoneyFormat from settings 6 and 7.
    static void ApplyNumberFormats();
    // The formats, the goods captions and the price sources from the settings, then the
    // company information.
    static void LoadDisplaySettings();
};
