// Saving a 20-line delivery with and without its history row, on a demo database
// (qzsale-cli demo --bills 100000). The "without" figures switch the history writer off
// (THistoryWriter::Enabled), which only this benchmark does.
//   QZ_BENCH_ENGINE=sqlite QZ_BENCH_DB=file.db   or
//   QZ_BENCH_ENGINE=pg QZ_PG_HOST=.. QZ_PG_PORT=.. QZ_PG_USER=.. QZ_PG_DATABASE=..
#include "BenchBills.h"
#include "BenchDb.h"
#include "BenchUtil.h"
#include "admin/Operator.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "sales/BillChanges.h"
#include "sales/BillHistory.h"
#include "sales/SaleBill.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

int Bench(TDatabase& db, const QString& engine) {
    TSchema::AddMissingTables(db);
    TOperator op;
    op.LoginId = QStringLiteral("sa");
    const TSaleBill bill(&db, &op);
    const RSale proto = TwentyLines(db, true);
    QList<int> made;

    // Each timed step saves twice and counts half: the file engine's commits alternate
    // between a quick and a slow one, which would otherwise fall to one side of the pairs.
    const auto perSave = [](const std::pair<double, double>& twice) {
        return std::pair<double, double>{twice.first / 2, twice.second / 2};
    };

    // a new 20-line delivery
    const auto saveTwoNew = [&] {
        for (int i = 0; i < 2; ++i) {
            RSale s = proto;
            SaveOrExit(bill, s);
            made << s.Id;
        }
    };
    const auto saveNew = [&](bool history) {
        return [&, history] {
            THistoryWriter::Enabled = history;
            saveTwoNew();
        };
    };
    const auto [newWithout, newWith] = perSave(Paired(saveNew(false), saveNew(true), 9));
    PrintBench("history_new20_without", engine, newWithout, -1);
    PrintBench("history_new20_with", engine, newWith, newWithout);

    // the same with the other workstations told (server engine: the history row's
    // notification; file engine: the row noted as this session's own), a second session
    // listening; "without" switches the telling off (TBillChanges::Enabled)
    TDatabase other;
    if (!OpenBenchDatabase(other)) {
        return 1;
    }
    TBillChanges listening(&other);
    int heard = 0;
    QObject::connect(&listening, &TBillChanges::Changed, [&heard] { ++heard; });
    THistoryWriter::Enabled = true;
    const auto saveTold = [&](bool told) {
        return [&, told] {
            TBillChanges::Enabled = told;
            saveTwoNew();
            QCoreApplication::processEvents();
        };
    };
    const auto [untold, told] = perSave(Paired(saveTold(false), saveTold(true), 9));
    TBillChanges::Enabled = true;
    PrintBench("notify_new20_without", engine, untold, -1);
    PrintBench("notify_new20_with", engine, told, untold);

    // a stored 20-line delivery saved again with its note and one line's price changed: the
    // history reads the stored head and lines and writes the differences
    RSale stored = proto;
    THistoryWriter::Enabled = true;
    SaveOrExit(bill, stored);
    made << stored.Id;
    int round = 0;
    const auto saveChanged = [&](bool history) {
        return [&, history] {
            THistoryWriter::Enabled = history;
            for (int i = 0; i < 2; ++i) {
                ++round;
                stored.Note = QStringLiteral("bench %1").arg(round);
                stored.Lines[round % 20].Price = *stored.Lines[round % 20].Price + 1;
                SaveOrExit(bill, stored);
            }
        };
    };
    const auto [without, with] = perSave(Paired(saveChanged(false), saveChanged(true), 41));
    PrintBench("history_save20_without", engine, without, -1);
    PrintBench("history_save20_with", engine, with, without);
    // the two statements the history adds to a save, alone
    THistoryWriter::Enabled = true;
    const double readOld = MedianMs(
        [&] {
            TTransaction tr(db);
            THistoryRecorder r(db, QStringLiteral("sale"));
            r.ReadOld(stored.Id);
        },
        15);
    PrintBench("history_read_old20", engine, readOld, -1);
    const double writeRow = MedianMs(
        [&] {
            TTransaction tr(db);
            THistoryWriter::Write(db, *THistoryWriter::KindOf(1), stored.Id, HistoryAction::Save,
                                  op.LoginId, QStringLiteral("{\"head\":{\"Note\":[null,\"x\"]}}"));
        },
        15);
    PrintBench("history_write_row", engine, writeRow, -1);

    std::fflush(stdout);
    std::fprintf(stderr, "bench: with history %.2f× the save without it (new %.2f×)\n",
                 with / without, newWith / newWithout);
    std::fprintf(stderr, "bench: telling the others %.2f× the save without it (%d heard)\n",
                 told / untold, heard);

    // leave the demo database as it was
    THistoryWriter::Enabled = false;
    for (int id : made) {
        RSale s;
        s.Id = id;
        QString message;
        bill.DropBill(s, message);
        db.Execute(QStringLiteral("delete from billhist where Kind=1 and BillId=:Id"),
                   {DBParam(QStringLiteral("Id"), id)});
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunOnDemo(argc, argv, Bench);
}
