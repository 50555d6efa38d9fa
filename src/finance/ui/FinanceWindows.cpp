/*
 * Registers three money-side bill windows twice each: by the main window's action name, where they
 * open with Id 0, and with TFactory by bill kind number, where they open the Id they are given.
 */
#include "finance/ui/FinanceWindows.h"

#include "finance/ui/OutlayBillFrm.h"
#include "finance/ui/ReceiptBillFrm.h"
#include "finance/ui/ShldinBillFrm.h"
#include "master/ui/Factory.h"
#include "widgets/ShellHooks.h"

void RegisterFinanceWindows() {
    RegisterOpener(QStringLiteral("SaleReceiptAction1"),
                   [](QWidget* o) { TReceiptBillFrm::OpenBillWindow(o, 0); });
    RegisterOpener(QStringLiteral("ShldinAction1"),
                   [](QWidget* o) { TShldinBillFrm::OpenBillWindow(o, 0); });
    RegisterOpener(QStringLiteral("OutlayAction1"),
                   [](QWidget* o) { TOutlayBillFrm::OpenBillWindow(o, 0); });
    // The kind numbers 2, 3 and 7 must match the ones the bill records use, or TFactory opens the
    // wrong window or none.
    TFactory::RegisterBillOpener(
        2, [](QWidget* o, int id) { TReceiptBillFrm::OpenBillWindow(o, id); });
    TFactory::RegisterBillOpener(3,
                                 [](QWidget* o, int id) { TShldinBillFrm::OpenBillWindow(o, id); });
    TFactory::RegisterBillOpener(7,
                                 [](QWidget* o, int id) { TOutlayBillFrm::OpenBillWindow(o, id); });
}
