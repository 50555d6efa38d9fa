// The invoice window on the demo database, offscreen: the invoice picker filled for the
// client with the most delivery lines, and the window opened on the last invoice. The
// reference is the business object's own work inside the measured window operation.
#include "BenchSession.h"
#include "finance/SlInvBill.h"
#include "finance/ui/SlInvBillFrm.h"
#include "finance/ui/SlInvPickerFrm.h"
#include "sales/SaleDetails.h"
#include "sales/SaleSet.h"

#include <QApplication>

namespace {

int Bench(QApplication& app, TDatabase& db, const QString& engine) {

    // the picker for the client with the most delivery lines
    {
        const int clientId = IntOf(db, "select m.ClientId from sale m inner join saledl d "
                                       "on m.Id=d.MastId group by m.ClientId "
                                       "order by count(*) desc, m.ClientId limit 1");
        const double ref = MedianMs([&] {
            TSaleWhere where;
            where.ClientIdFld->SetValue(clientId);
            TSaleDetails details;
            details.Search(where);
        });
        TSlInvBillFrm frm;
        TSlInvPickerFrm& picker = *frm.Picker();
        const double ms = MedianMs([&] {
            picker.ShowForClient(clientId, QStringLiteral("bench"));
            app.processEvents();
        });
        PrintBench("moneywin_invoice_picker", engine, ms, ref);
        if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
            std::fprintf(stderr, "invoice_picker: client %d, %d lines listed\n", clientId,
                         picker.Rows()->RecordCount());
        }
    }

    // the window opened on the last invoice
    {
        int lastId = 0;
        TSlInvBill().GetLastId(lastId);
        const auto [ms, ref] =
            OpenBillMs<TSlInvBillFrm, TSlInvBill, RSlInv>(app, lastId, [&](TSlInvBillFrm& frm) {
                frm.ShowBillById(lastId);
                frm.show();
            });
        PrintBench("moneywin_open_invoice", engine, ms, ref);
        if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
            std::fprintf(stderr, "open_invoice: Id %d\n", lastId);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWindowBench(argc, argv, Bench);
}
