// Record sets on 100,000 rows: load, sort, filter, sum; each beside the best plain query.
#include "BenchDb.h"
#include "data/Database.h"
#include "data/RecordSet.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// The record set's fields follow the column order of the select below. The pointers AddField
// returns are kept for later calls such as Sum on PriceFld.
class TBenchWares : public TRecordSet {
public:
    explicit TBenchWares(TDatabase* db) : TRecordSet(db) {
        AddField(TFieldKind::Integer, "Id", -1, true, "Id");
        CodeFld = AddField(TFieldKind::WideString, "Code", 30, true, "货号");
        NameFld = AddField(TFieldKind::WideString, "Name", 30, true, "品名");
        PriceFld = AddField(TFieldKind::Currency, "Price", -1, true, "单价");
        AddField(TFieldKind::DateTime, "BizDate", -1, true, "日期");
    }
    TField* CodeFld;
    TField* NameFld;
    TField* PriceFld;
};

// Creates table bw, with BizDate as timestamp on Postgres and as text otherwise, and fills it
// inside one transaction. Rows are sent as multi-row inserts of 1000 rows each. For example,
// i=1234 gives code '34.234.'. It gives the name syllables[4]+syllables[3]+syllables[2] followed
// by 237. The price is (1234*7919)%100000/100 = 72046/100 = 720.46, and the date is 1234 days
// after the first of 2010.
void Fill(TDatabase& db, int rows) {
    db.Execute("create table bw (Id integer, Code varchar(30), Name varchar(30), Price float, "
               "BizDate " +
               QString(db.Engine() == TEngine::Postgres ? "timestamp" : "text") + ")");
    const QStringList syllables = {"华", "东", "新", "美", "达", "利", "通", "宏", "盛", "源"};
    TTransaction tr(db);
    QString batch;
    for (int i = 1; i <= rows; ++i) {
        const QString name = syllables[i % 10] + syllables[(i / 10) % 10] +
                             syllables[(i / 100) % 10] + QString::number(i % 997);
        batch += QStringLiteral("(%1,'%2.%3.','%4',%5,'%6'),")
                     .arg(i)
                     .arg(i % 40)
                     .arg(i % 1000)
                     .arg(name)
                     .arg((i * 7919) % 100000 / 100.0)
                     .arg(QDate(2010, 1, 1).addDays(i % 1500).toString("yyyy-MM-dd 00:00:00"));
        // A batch is flushed every 1000 rows and at the last row, so 100,000 rows take 100
        // inserts. chop drops the trailing comma.
        if (i % 1000 == 0 || i == rows) {
            batch.chop(1);
            db.Execute("insert into bw values " + batch);
            batch.clear();
        }
    }
    tr.Commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString engine = BenchEngine();
    QTemporaryDir dir;
    TDatabase db;
    // The file options apply only to the file engine, because BenchConnStr ignores `fileSource`
    // for the server engine. ReadWriteCreate lets the file be created in the temporary directory.
    if (!ConnectBench(db, BenchConnStr(dir.filePath("bench.db") + ";Mode=ReadWriteCreate"))) {
        return 1;
    }
    // Dropping first removes a table that an earlier run on the server engine may have left.
    db.Execute("drop table if exists bw");
    constexpr int kRows = 100000;
    Fill(db, kRows);
    const QString select = "select Id, Code, Name, Price, BizDate from bw";

    TBenchWares set(&db);
    // The object's load is timed against a plain query that reads all five values of every row.
    const double load = MedianMs([&] { set.OpenOrThrow(select); });
    const double loadRef = MedianMs([&] {
        QSqlQuery q = db.Query(select);
        while (q.next()) {
            for (int i = 0; i < 5; ++i) {
                q.value(i);
            }
        }
    });
    PrintBench("recordset_load_100k", engine, load, loadRef);

    const double sortName = MedianMs([&] {
        // Clearing the sort first makes every timed run sort the rows from the loaded order again.
        // The reference sorts in SQL and reads one value per row.
        set.SetSort("");
        set.SetSort("Name DESC , Code");
    });
    const double sortRef = MedianMs([&] {
        QSqlQuery q = db.Query(select + " order by Name desc, Code");
        while (q.next()) {
            q.value(0);
        }
    });
    PrintBench("recordset_sort_100k", engine, sortName, sortRef);
    set.SetSort("");

    const double filter = MedianMs([&] {
        // Each run switches the filter off, sets the filter text and switches it on again. The
        // reference runs the same where clause through db.Rewrite.
        set.SetFiltered(false);
        set.SetFilter("Code like '3.%' or Name like '%华东%'");
        set.SetFiltered(true);
    });
    const double filterRef = MedianMs([&] {
        QSqlQuery q = db.Query(db.Rewrite(select + " where Code like '3.%' or Name like '%华东%'"));
        while (q.next()) {
            q.value(0);
        }
    });
    PrintBench("recordset_filter_100k", engine, filter, filterRef);
    set.SetFiltered(false);

    // `total` keeps the last sum in use. The exit code is 1 when that sum is not positive.
    double total = 0;
    const double sum = MedianMs([&] { total = set.Sum(set.PriceFld); });
    const double sumRef = MedianMs([&] { db.ScalarValue("select sum(Price) from bw").toDouble(); });
    PrintBench("recordset_sum_100k", engine, sum, sumRef);
    db.Execute("drop table bw");
    return total > 0 ? 0 : 1;
}
