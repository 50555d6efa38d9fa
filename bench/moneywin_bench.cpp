// The money-side bill windows on the demo database, offscreen: the receipt picker for the
// client with the most open deliveries, and each window opened on its last bill. The
// reference is the business object's own work inside the measured window operation.
#include "BenchSession.h"
#include "finance/OutlayBill.h"
#include "finance/ReceiptBill.h"
#include "finance/ShldinBill.h"
#include "finance/ui/OutlayBillFrm.h"
#include "finance/ui/ReceiptBillFrm.h"
#include "finance/ui/ReceiptPickerFrm.h"
#include "finance/ui/ShldinBillFrm.h"
#include "master/MasterRecs.h"
#include "sales/SaleGathering.h"
#include "sales/SaleSet.h"

#include <QApplication>

namespace {

// Opens the window class on its last bill, shows it and frees it again.
template <class TFrm, class TObj, class R>
void OpenLast(QApplication& app, const char* name, const QString& engine) {
    int last = 0;
    TObj().GetLastId(last);
    const auto [ms, ref] =
        OpenBillMs<TFrm, TObj, R>(app, last, [&](TFrm& frm) { frm.OpenOn(last); });
    PrintBench(QString::fromLatin1(name), engine, ms, ref);
}

int Bench(QApplication& app, TDatabase& db, const QString& engine) {

    // the client whose deliveries are least settled by receipt lines
    {
        const int clientId =
            IntOf(db, "select m.ClientId from sale m left join (select SaleId, "
                      "sum(dlPayFund+dlDisFund) as Paid from receiptdl group by SaleId) p "
                      "on p.SaleId=m.Id where abs(m.TotalFund - coalesce(p.Paid,0)) > 0.005 "
                      "group by m.ClientId order by count(*) desc, m.ClientId limit 1");
        RClient client;
        client.Id = clientId;
        client.Name = QStringLiteral("bench");
        const double ref = MedianMs([&] {
            TSaleWhere where;
            where.ClientIdFld->SetValue(clientId);
            TSaleGathering rows;
            rows.Calculate(where);
            rows.OnlyOpen();
        });
        int listed = 0;
        const double ms = MedianMs([&] {
            TReceiptPickerFrm picker;
            picker.ShowForClient(client);
            app.processEvents();
            listed = picker.Rows()->RecordCount();
        });
        PrintBench("moneywin_receipt_picker", engine, ms, ref);
        if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
            std::fprintf(stderr, "receipt_picker: client %d, %d open deliveries\n", clientId,
                         listed);
        }
    }

    OpenLast<TReceiptBillFrm, TReceiptBill, RReceipt>(app, "moneywin_open_receipt", engine);
    OpenLast<TShldinBillFrm, TShldinBill, RShldin>(app, "moneywin_open_shldin", engine);
    OpenLast<TOutlayBillFrm, TOutlayBill, ROutlay>(app, "moneywin_open_outlay", engine);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWindowBench(argc, argv, Bench);
}
