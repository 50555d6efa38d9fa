// The windows each module offers to the main window, by action or menu item name (see
// ShellHooks.h). A module wires a window in by adding its line here.
#include "admin/CompanyInfoFrm.h"
#include "admin/OperatorsFrm.h"
#include "admin/OptionSettingFrm.h"
#include "admin/PasswordChangerFrm.h"
#include "shell/ShellHooks.h"

void RegisterProgramOpeners() {
    // administration
    RegisterOpener(QStringLiteral("miCompany1"), [](QWidget* owner) { EditCompany(false, owner); });
    RegisterOpener(QStringLiteral("miOperators1"), [](QWidget* owner) { ShowOperators(owner); });
    RegisterOpener(QStringLiteral("miOptions1"), [](QWidget* owner) { ShowOptions(owner); });
    RegisterOpener(QStringLiteral("miChangePassword1"),
                   [](QWidget* owner) { ChangeOwnPassword(owner); });
}
