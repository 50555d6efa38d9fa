// The windows each module offers to the main window, by action or menu item name (see
// ShellHooks.h). A module wires a window in by adding its line here.
#include "admin/CompanyInfoFrm.h"
#include "admin/OperatorsFrm.h"
#include "admin/OptionSettingFrm.h"
#include "admin/PasswordChangerFrm.h"
#include "master/Factory.h"
#include "sales/ui/SalesWindows.h"
#include "shell/ShellHooks.h"

void RegisterProgramOpeners() {
    // administration
    RegisterOpener(QStringLiteral("miCompany1"), [](QWidget* owner) { EditCompany(false, owner); });
    RegisterOpener(QStringLiteral("miOperators1"), [](QWidget* owner) { ShowOperators(owner); });
    RegisterOpener(QStringLiteral("miOptions1"), [](QWidget* owner) { ShowOptions(owner); });
    RegisterOpener(QStringLiteral("miChangePassword1"),
                   [](QWidget* owner) { ChangeOwnPassword(owner); });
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
