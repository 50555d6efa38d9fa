// The sales bill windows on the demo database, offscreen: opening a delivery, the line picker
// in both modes, the price history and posting a line in a long bill. The reference is the
// business object's own work inside the measured window operation.
#include "BenchBills.h"
#include "BenchSession.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "sales/OrderProgress.h"
#include "sales/SalePriceSet.h"
#include "sales/SaledlSet.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SalePickerFrm.h"
#include "sales/ui/SlPricePickFrm.h"

#include <QAbstractItemModel>
#include <QApplication>

namespace {

int Bench(QApplication& app, TDatabase& db, const QString& engine) {

    // a delivery of 20 lines (or the longest there is)
    const int saleId = IntOf(db, "select MastId from saledl group by MastId "
                                 "order by abs(count(*) - 20), MastId limit 1");
    {
        const auto [ms, ref] =
            OpenBillMs<TSaleBillFrm, TSaleBill, RSale>(app, saleId, [&](TSaleBillFrm& frm) {
                frm.ShowBillById(saleId);
                frm.show();
            });
        PrintBench("salewin_open_delivery", engine, ms, ref);
        if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
            QElapsedTimer t;
            t.start();
            auto* frm = new TSaleBillFrm;
            const double made = double(t.nsecsElapsed()) / 1e6;
            frm->ShowBillById(saleId);
            const double loaded = double(t.nsecsElapsed()) / 1e6;
            frm->show();
            app.processEvents();
            std::fprintf(stderr, "open_delivery: create %.1f, load %.1f, show %.1f ms\n", made,
                         loaded - made, double(t.nsecsElapsed()) / 1e6 - loaded);
            t.restart();
            TComboBox combo;
            combo.LoadClients();
            std::fprintf(stderr, "  clients combo %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
            delete frm;
        }
    }

    // the line picker on all goods (read in parts as the grid is scrolled)
    {
        const double ref = MedianMs([&] {
            TWareList wares;
            wares.OpenSearchInParts({});
        });
        const double ms = MedianMs([&] {
            TSalePickerFrm picker;
            picker.ShowForClient(RClient());
            app.processEvents();
        });
        PrintBench("salewin_picker_goods", engine, ms, ref);
        if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
            QElapsedTimer t;
            t.start();
            TSalePickerFrm picker;
            const double made = double(t.nsecsElapsed()) / 1e6;
            picker.ShowForClient(RClient());
            app.processEvents();
            std::fprintf(stderr, "picker_goods: create %.1f, show %.1f ms\n", made,
                         double(t.nsecsElapsed()) / 1e6 - made);
        }
    }

    // the first search in the picker: the database searches, the first part is read
    {
        const double ref = MedianMs([&] {
            TWareList wares;
            wares.OpenSearchInParts({QString(), QStringLiteral("Code"), QStringLiteral("1")});
        });
        const double ms = MedianMs([&] {
            TSalePickerFrm picker;
            picker.ShowForClient(RClient());
            picker.edtValue1->setText(QStringLiteral("1"));
            app.processEvents();
        });
        PrintBench("salewin_picker_goods_search", engine, ms, ref);
    }

    // the line picker on the open order lines of the client with the most of them
    {
        const int clientId = IntOf(db, "select m.ClientId from orderfrm m inner join orderfrmdl d "
                                       "on m.Id=d.MastId group by m.ClientId "
                                       "order by count(*) desc, m.ClientId limit 1");
        const double ref = MedianMs([&] {
            TOrderWhere where;
            where.ClientIdFld->SetValue(clientId);
            where.UnFinishedFld->SetValue(true);
            TOrderProgress progress;
            progress.Calculate(where);
        });
        TSalePickerFrm picker;
        RClient client;
        client.Id = clientId;
        picker.ShowForClient(client);
        picker.SetOrderMode(true);
        const double ms = MedianMs([&] {
            picker.RefreshClick();
            app.processEvents();
        });
        PrintBench("salewin_picker_orders", engine, ms, ref);
    }

    // the price history of the goods item with the most history rows
    {
        const int wareId =
            IntOf(db, "select WareId from (select WareId from saledl union all select WareId from "
                      "orderfrmdl union all select WareId from quotationfrmdl) x group by WareId "
                      "order by count(*) desc, WareId limit 1");
        RWare ware;
        ware.Id = wareId;
        const double ref = MedianMs([&] {
            TSalePriceSet prices;
            prices.OpenForWare(wareId);
        });
        const double ms = MedianMs([&] {
            TSlPricePickFrm frm(ware, RClient());
            frm.show();
            app.processEvents();
        });
        PrintBench("salewin_price_history", engine, ms, ref);
    }

    // posting a line of a 200-line bill: amount, footer sums and total
    {
        const RSale bill = LongBill(200);
        TSaleBillFrm frm;
        frm.ShowBill(bill);
        frm.show();
        app.processEvents();
        QAbstractItemModel* model = frm.DBGrid1->model();
        const QModelIndex cell = model->index(100, frm.DBGrid1->FindColumn(frm.Lines()->QtyFld));
        int n = 0;
        const double ms = MedianMs(
            [&] {
                model->setData(cell, 3 + (n++ % 7), Qt::EditRole);
                app.processEvents();
            },
            15);
        PrintBench("salewin_post_line_200", engine, ms, -1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWindowBench(argc, argv, Bench);
}
