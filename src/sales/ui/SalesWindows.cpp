/*
 * Registers the sales bill windows with the shell in two ways: by action name and by bill kind
 * through TFactory. It also points the order look-up edit at the order finder. The action-name
 * openers always pass id 0. The kind openers forward the caller's bill id unchanged, so
 * TFactory::OpenBill(kind, owner, id) reaches that bill in its window.
 */
#include "sales/ui/SalesWindows.h"

#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/QuotationBillFrm.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SaleFinders.h"
#include "widgets/ShellHooks.h"

void RegisterSalesWindows() {
    RegisterOpener(QStringLiteral("SaleQuotAction1"),
                   [](QWidget* o) { TQuotationBillFrm::OpenBillWindow(o, 0); });
    RegisterOpener(QStringLiteral("SaleOrderAction1"),
                   [](QWidget* o) { TOrderBillFrm::OpenBillWindow(o, 0); });
    RegisterOpener(QStringLiteral("SaleSendAction1"),
                   [](QWidget* o) { TSaleBillFrm::OpenBillWindow(o, 0); });
    // Kind numbers map to windows here: kind 0 opens order bills, kind 1 opens sale bills and kind
    // 5 opens quotation bills.
    TFactory::RegisterBillOpener(0,
                                 [](QWidget* o, int id) { TOrderBillFrm::OpenBillWindow(o, id); });
    TFactory::RegisterBillOpener(1,
                                 [](QWidget* o, int id) { TSaleBillFrm::OpenBillWindow(o, id); });
    TFactory::RegisterBillOpener(
        5, [](QWidget* o, int id) { TQuotationBillFrm::OpenBillWindow(o, id); });
    // the order look-up edit picks orders through the order finder
    TEdit::OrderChooser = [](const std::function<bool(const ROrdercord&)>& onOpen) {
        return TOrderFinderFrm::ChooseOrder(onOpen);
    };
}
