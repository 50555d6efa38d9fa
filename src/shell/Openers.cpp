// The windows each module offers to the main window, by action or menu item name (see
// ShellHooks.h). A module wires a window in by adding its line here.
#include "admin/CompanyInfoFrm.h"
#include "admin/OperatorsFrm.h"
#include "admin/OptionSettingFrm.h"
#include "admin/PasswordChangerFrm.h"
#include "master/Factory.h"
#include "sales/ui/SalesWindows.h"
#include "shell/ShellHooks.h"
#include "shell/TipsFrm.h"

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
}
