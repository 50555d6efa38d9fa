// Line entry by code or scanner on the demo database, offscreen: a code typed into the code box
// of a delivery of 200 lines with Enter appends the goods line and updates the total. The
// reference is the goods look-up by code alone.
#include "BenchBills.h"
#include "BenchSession.h"
#include "grid/ui/qzCtrls.h"
#include "master/WareSet.h"
#include "master/ui/LookupCtrls.h"
#include "sales/SaledlSet.h"
#include "sales/ui/SaleBillFrm.h"

#include <QApplication>
#include <QSqlQuery>

namespace {

int Bench(QApplication& app, TDatabase& db, const QString& engine) {

    // codes spread over the goods, each a different item than the line before
    QStringList codes;
    {
        QSqlQuery q = db.Query(QStringLiteral("select Code from ware where Code is not null and "
                                              "Code<>'' order by Id"));
        int i = 0;
        while (q.next()) {
            if (i++ % 97 == 0) {
                codes << q.value(0).toString();
            }
        }
    }
    if (codes.size() < 2) {
        std::fprintf(stderr, "bench: the demo database has too few goods\n");
        return 1;
    }

    const RSale bill = LongBill(200);
    TSaleBillFrm frm;
    frm.ShowBill(bill);
    frm.lkpClient1->SelectClient(
        db.ScalarValue(QStringLiteral("select min(Id) from client")).toInt());
    frm.show();
    app.processEvents();

    int n = 0;
    const double ref = MedianMs(
        [&] {
            RWare ware;
            TWareSet::FindByCode(codes[n++ % codes.size()], ware);
        },
        15);
    n = 0;
    int failed = 0;
    const int before = frm.Lines()->RecordCount();
    const double ms = MedianMs(
        [&] {
            frm.edtScan1->setText(codes[n++ % codes.size()]);
            if (!frm.ScanCode()) {
                ++failed;
            }
            app.processEvents();
        },
        15);
    if (failed > 0 || frm.Lines()->RecordCount() != before + n) {
        std::fprintf(stderr, "bench scan_line_200: %d scans failed, %d lines added of %d\n", failed,
                     frm.Lines()->RecordCount() - before, n);
        return 1;
    }
    PrintBench("scan_line_200", engine, ms, ref);
    if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
        const double scan = MedianMs(
            [&] {
                frm.edtScan1->setText(codes[n++ % codes.size()]);
                frm.ScanCode();
            },
            15);
        const double paint = MedianMs(
            [&] {
                frm.update();
                app.processEvents();
            },
            15);
        std::fprintf(stderr, "scan_line_200: scan %.1f ms, repaint %.1f ms\n", scan, paint);
    }

    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunWindowBench(argc, argv, Bench);
}
