// The windows each module offers to the main window, by action or menu item name (see
// ShellHooks.h). A module wires a window in by adding its line here.
#include "shell/Openers.h"

#include "admin/ui/BackupFrm.h"
#include "admin/ui/ClearDataFrm.h"
#include "admin/ui/CompanyInfoFrm.h"
#include "admin/ui/DBUpgradeFrm.h"
#include "admin/ui/OperatorsFrm.h"
#include "admin/ui/OptionSettingFrm.h"
#include "admin/ui/PasswordChangerFrm.h"
#include "admin/ui/ToolsFrm.h"
#include "finance/ui/FinanceWindows.h"
#include "finance/ui/OutlayRepFrm.h"
#include "finance/ui/ShldinBookFrm.h"
#include "finance/ui/ShldinSetFrm.h"
#include "finance/ui/SlInvBillFrm.h"
#include "master/ui/Factory.h"
#include "sales/ui/OrderReportsFrm.h"
#include "sales/ui/PlanReportsFrm.h"
#include "sales/ui/ProfitReportsFrm.h"
#include "sales/ui/QuotReportsFrm.h"
#include "sales/ui/SaleReportsFrm.h"
#include "sales/ui/SaleSumFrm.h"
#include "sales/ui/SalesWindows.h"
#include "shell/AboutFrm.h"
#include "shell/BuggerFrm.h"
#include "shell/FeedbackFrm.h"
#include "shell/TipsFrm.h"
#include "widgets/ShellHooks.h"

void RegisterProgramOpeners() {
    // administration
    RegisterOpener(QStringLiteral("miCompany1"), [](QWidget* owner) { EditCompany(false, owner); });
    RegisterOpener(QStringLiteral("miOperators1"), [](QWidget* owner) { ShowOperators(owner); });
    RegisterOpener(QStringLiteral("miOptions1"), [](QWidget* owner) { ShowOptions(owner); });
    RegisterOpener(QStringLiteral("miChangePassword1"),
                   [](QWidget* owner) { ChangeOwnPassword(owner); });
    RegisterOpener(QStringLiteral("miClearData1"), [](QWidget* owner) { ClearData(owner); });
    RegisterOpener(QStringLiteral("miBackup1"), [](QWidget* owner) { BackupSettings(owner); });
    RegisterOpener(QStringLiteral("miDBUpgrade1"), [](QWidget* owner) { ShowDBUpgrade(owner); });
    RegisterOpener(QStringLiteral("miToolsSetup1"), [](QWidget* owner) { ShowTools(owner); });
    RegisterOpener(QStringLiteral("AutoBackup"), [](QWidget* owner) { RunAutoBackup(owner); });
    SetToolLinksBuilder(AddLinkItems);
    // information windows and the error report
    RegisterOpener(QStringLiteral("miDailyTip1"), [](QWidget* owner) { ShowTips(owner); });
    RegisterOpener(QStringLiteral("miFeedback1"), [](QWidget* owner) { ShowFeedback(owner); });
    RegisterOpener(QStringLiteral("miAbout1"), [](QWidget* owner) { ShowAbout(owner); });
    SetErrorReporter(ShowErrorReport);
    // master data
    RegisterOpener(QStringLiteral("WareAction1"), [](QWidget* o) { TFactory::OpenWareList(o); });
    RegisterOpener(QStringLiteral("ClientAction1"),
                   [](QWidget* o) { TFactory::OpenClientList(o); });
    RegisterOpener(QStringLiteral("EmployeeAction1"),
                   [](QWidget* o) { TFactory::OpenEmployeeList(o); });
    RegisterOpener(QStringLiteral("HouseAction1"), [](QWidget* o) { TFactory::OpenHouseList(o); });
    RegisterOpener(QStringLiteral("BankAction1"), [](QWidget* o) { TFactory::OpenBankList(o); });
    RegisterOpener(QStringLiteral("miUnit1"), [](QWidget* o) { TFactory::OpenUnitList(o); });
    RegisterOpener(QStringLiteral("miShldinItem1"),
                   [](QWidget* o) { TFactory::OpenShldinItemList(o); });
    RegisterOpener(QStringLiteral("miOutlayItem1"),
                   [](QWidget* o) { TFactory::OpenOutlayItemList(o); });
    // sales bills
    RegisterSalesWindows();
    // money-side bills
    TSlInvBillFrm::Register();
    RegisterFinanceWindows();
    // report windows
    RegisterOpener(QStringLiteral("QuotDetailAction1"),
                   [](QWidget* o) { TQuotReportsFrm::Open(o); });
    RegisterOpener(QStringLiteral("OrderDetailAction1"),
                   [](QWidget* o) { TOrderReportsFrm::Open(o); });
    RegisterOpener(QStringLiteral("OrderSumAction1"),
                   [](QWidget* o) { TOrderSumReportFrm::Open(o); });
    RegisterOpener(QStringLiteral("SaleDetailAction1"),
                   [](QWidget* o) { TSaleReportsFrm::Open(o); });
    RegisterOpener(QStringLiteral("SaleSumAction1"), [](QWidget* o) { TSaleSumFrm::Open(o); });
    RegisterOpener(QStringLiteral("PlanDetailAction1"),
                   [](QWidget* o) { TPlanReportsFrm::Open(o); });
    RegisterOpener(QStringLiteral("miProfit1"), [](QWidget* o) { TProfitReportsFrm::Open(o); });
    RegisterOpener(QStringLiteral("ShldinListAction1"), [](QWidget* o) { TShldinSetFrm::Open(o); });
    RegisterOpener(QStringLiteral("ShldinBookAction1"),
                   [](QWidget* o) { TShldinBookFrm::Open(o); });
    TFactory::RegisterOutlayReportOpener([](QWidget* o) { TOutlayRepFrm::Open(o); });
    RegisterOpener(QStringLiteral("OutlayFindAction1"),
                   [](QWidget* o) { TFactory::OpenOutlayReport(o); });
    TFactory::RegisterOrderLineDeliveriesOpener(
        [](QWidget* o, int ordlId) { TSaleReportsFrm::OpenForOrderLine(o, ordlId); });
}
