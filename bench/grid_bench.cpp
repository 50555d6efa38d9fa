// The data grid on a 100,000-row record set: binding (model reset), a title-click sort, the
// filter dialog's filter and the footer sum, each with the grid painted afterwards.
#include "BenchDb.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "grid/GridModel.h"
#include "grid/ui/FltrDlg.h"
#include "grid/ui/qzDBGrids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// The record set's fields follow the column order of the select in main. The field pointers are
// kept so that FindColumn, SetFooterSum and Sum can reach their columns.
class TBenchLines : public TRecordSet {
public:
    explicit TBenchLines(TDatabase* db) : TRecordSet(db) {
        AddField(TFieldKind::Integer, "Id", -1, false, "Id");
        CodeFld = AddField(TFieldKind::WideString, "Code", 30, true, "货号");
        NameFld = AddField(TFieldKind::WideString, "Name", 30, true, "品名");
        QtyFld = AddField(TFieldKind::Float, "Qty", -1, true, "数量");
        PriceFld = AddField(TFieldKind::Currency, "Price", -1, true, "金额|单价");
        FundFld = AddField(TFieldKind::Currency, "Fund", -1, true, "金额|金额");
        AddField(TFieldKind::DateTime, "BizDate", -1, true, "日期");
    }
    TField* CodeFld;
    TField* NameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* FundFld;
};

const QString kTable = QStringLiteral("bench_grid");

// This works like the fill of the record-set benchmark, adding Qty and Fund. For example, i=1234
// gives qty 1+34 = 35, price 720.46 and Fund 35*720.46 = 25216.1. Rows are sent 1000 to an insert
// inside one transaction.
void Fill(TDatabase& db, int rows) {
    db.Execute("create table " + kTable +
               " (Id integer, Code varchar(30), Name varchar(30), Qty float, Price float, "
               "Fund float, BizDate " +
               QString(db.Engine() == TEngine::Postgres ? "timestamp" : "text") + ")");
    const QStringList syllables = {"华", "东", "新", "美", "达", "利", "通", "宏", "盛", "源"};
    TTransaction tr(db);
    QString batch;
    for (int i = 1; i <= rows; ++i) {
        const QString name = syllables[i % 10] + syllables[(i / 10) % 10] +
                             syllables[(i / 100) % 10] + QString::number(i % 997);
        const double qty = 1 + i % 50;
        const double price = (i * 7919) % 100000 / 100.0;
        batch += QStringLiteral("(%1,'%2.%3.','%4',%5,%6,%7,'%8'),")
                     .arg(i)
                     .arg(i % 40)
                     .arg(i % 1000)
                     .arg(name)
                     .arg(qty)
                     .arg(price)
                     .arg(qty * price)
                     .arg(QDate(2010, 1, 1).addDays(i % 1500).toString("yyyy-MM-dd 00:00:00"));
        if (i % 1000 == 0 || i == rows) {
            batch.chop(1);
            db.Execute("insert into " + kTable + " values " + batch);
            batch.clear();
        }
    }
    tr.Commit();
}

// A reference statement is timed by reading the first value of each row.
double SqlMs(TDatabase& db, const QString& sql) {
    return MedianMs([&] {
        QSqlQuery q = db.Query(sql);
        while (q.next()) {
            q.value(0);
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen is used only when no platform is set, so setting QT_QPA_PLATFORM shows the grid on
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString engine = BenchEngine();
    QTemporaryDir dir;
    TDatabase db;
    if (!ConnectBench(db, BenchConnStr(dir.filePath("grid.db") + ";Mode=ReadWriteCreate"),
                      "bench_grid")) {
        return 1;
    }
    db.Execute("drop table if exists " + kTable);
    constexpr int kRows = 100000;
    Fill(db, kRows);
    const QString select = "select Id, Code, Name, Qty, Price, Fund, BizDate from " + kTable;

    TBenchLines set(&db);
    // The rows are loaded once, and every step below works on this same set.
    set.OpenOrThrow(select);
    TqzDBGrid grid;
    grid.resize(1000, 600);
    // The grid is shown and the events are processed before any timing, so the first paint is not
    // counted.
    grid.show();
    app.processEvents();

    // binding: a new model over the rows, the columns, the footer sums, one paint
    const double reset = MedianOf([&] { grid.SetDataSet(nullptr); },
                                  [&] {
                                      // The prepare step unbinds the grid, so every timed run
                                      // builds the model, the columns and the footer anew.
                                      grid.SetDataSet(&set);
                                      grid.SetFooterSum(set.FundFld);
                                      grid.viewport()->repaint();
                                  });
    // A reference of -1 prints as "-", because there is no plain query that does a binding.
    PrintBench("grid_reset_100k", engine, reset, -1);

    const int nameColumn = grid.FindColumn(set.NameFld);
    const double sort = MedianOf([&] { set.SetSort(""); },
                                 [&] {
                                     // The prepare step clears the sort, so every run sorts by the
                                     // name column again.
                                     grid.TitleClick(nameColumn);
                                     grid.viewport()->repaint();
                                 });
    PrintBench("grid_sort_100k", engine, sort, SqlMs(db, select + " order by Name"));
    set.SetSort("");

    // The filter text is built the way the filter dialog builds it. The reference is the same name
    // match in SQL.
    const QString filter = TFltrDlgFrm::FilterText("Name", "华东");
    const double filtered = MedianOf([&] { set.SetFiltered(false); },
                                     [&] {
                                         set.SetFilter(filter);
                                         set.SetFiltered(true);
                                         grid.viewport()->repaint();
                                     });
    PrintBench("grid_filter_100k", engine, filtered,
               SqlMs(db, db.Rewrite(select + " where Name like '%华东%'")));
    set.SetFiltered(false);

    // the whole footer sum, as after a reset, and one edit followed row by row
    TqzGridModel* model = grid.GridModel();
    const int priceColumn = grid.FindColumn(set.PriceFld);
    // The prepare step switches the price column's footer sum off and the work switches it on
    // again, so every run sums the whole column.
    const double sum = MedianOf([&] { model->SetFooterSum(priceColumn, false); },
                                [&] { model->SetFooterSum(priceColumn, true); });
    PrintBench("grid_footer_sum_100k", engine, sum,
               MedianMs([&] { db.ScalarValue("select sum(Price) from " + kTable).toDouble(); }));
    // The edits below go to the middle row.
    set.SetRecNo(kRows / 2);
    double price = 1;
    // There is no prepare step, so every run, warm-up included, raises the price by one. Each Post
    // is a real change, and the footer text is read after it.
    const double edit = MedianOf([] {},
                                 [&] {
                                     set.Edit();
                                     set.PriceFld->SetValue(price += 1);
                                     set.Post();
                                     grid.FooterText(priceColumn);
                                 });
    PrintBench("grid_footer_edit_100k", engine, edit, -1);
    // After all the edits, the footer must equal a fresh Sum of the column within 1e-6. Otherwise
    // the benchmark returns 1.
    const bool exact = qAbs(model->FooterValue(priceColumn) - set.Sum(set.PriceFld)) < 1e-6;
    db.Execute("drop table " + kTable);
    return exact ? 0 : 1;
}
