#pragma once
// The demo database of a benchmark and the hand-written reference statements it is compared
// with.
//   QZ_BENCH_ENGINE=sqlite QZ_BENCH_DB=file.db   or
//   QZ_BENCH_ENGINE=pg QZ_PG_HOST=.. QZ_PG_PORT=.. QZ_PG_USER=.. QZ_PG_DATABASE=..
#include "BenchUtil.h"
#include "data/Database.h"
#include "data/DropLater.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

inline QString BenchEngine() {
    return qEnvironmentVariable("QZ_BENCH_ENGINE", "sqlite");
}

// The connection string of the engine chosen by QZ_BENCH_ENGINE: the server's from the
// environment, or the file engine's `fileSource` (the file and its options).
inline QString BenchConnStr(const QString& fileSource) {
    if (BenchEngine() == "pg") {
        return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;User ID=%3;Password=%4;"
                              "Initial Catalog=%5;")
            .arg(qEnvironmentVariable("QZ_PG_HOST"), qEnvironmentVariable("QZ_PG_PORT"),
                 qEnvironmentVariable("QZ_PG_USER"), qEnvironmentVariable("QZ_PG_PASSWORD"),
                 qEnvironmentVariable("QZ_PG_DATABASE"));
    }
    return "Provider=SQLite;Data Source=" + fileSource + ";";
}

// false (with the reason on stderr, after `who`) when the connection fails
inline bool ConnectBench(TDatabase& db, const QString& cs, const char* who = "bench") {
    QString error;
    if (!db.TryConnect(cs, &error)) {
        std::fprintf(stderr, "%s: cannot connect: %s\n", who, qPrintable(error));
        return false;
    }
    return true;
}

// Connects to the demo database; false (with the reason on stderr) when there is none.
inline bool OpenBenchDatabase(TDatabase& db) {
    if (!ConnectBench(db, BenchConnStr(qEnvironmentVariable("QZ_BENCH_DB")))) {
        return false;
    }
    if (db.ScalarValue("select count(*) from sale").toInt() == 0) {
        std::fprintf(stderr,
                     "bench: the database has no deliveries; make it with qzsale-cli demo\n");
        return false;
    }
    return true;
}

// The main of a benchmark without windows on the demo database: 1 when there is none, else
// what `bench` returns.
inline int RunOnDemo(int argc, char** argv, int (*bench)(TDatabase& db, const QString& engine)) {
    QCoreApplication app(argc, argv);
    TDatabase db;
    if (!OpenBenchDatabase(db)) {
        return 1;
    }
    return bench(db, BenchEngine());
}

// Runs a statement and reads every value of every row, as a caller of the plain query would.
inline int ReadAll(TDatabase& db, const QString& sql, const TDBParams& params = {}) {
    QSqlQuery q = db.Query(sql, params);
    const int n = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            q.value(i);
        }
        ++rows;
    }
    return rows;
}

// The fastest of several statements that return the same rows; each must return `rows`.
inline QString BestStatement(TDatabase& db, const QStringList& statements, int rows,
                             const char* name) {
    double best = std::numeric_limits<double>::max();
    QString chosen;
    for (const QString& sql : statements) {
        int got = 0;
        const double ms = MedianMs([&] { got = ReadAll(db, sql); }, 3);
        if (got != rows) {
            std::fprintf(stderr, "bench %s: reference returned %d rows, the object %d\n%s\n", name,
                         got, rows, qPrintable(sql));
            std::exit(1);
        }
        if (qEnvironmentVariableIsSet("QZ_BENCH_VERBOSE")) {
            std::fprintf(stderr, "bench %s: candidate reference %.1f ms\n", name, ms);
        }
        if (ms < best) {
            best = ms;
            chosen = sql;
        }
    }
    return chosen;
}

// Medians of the object and of its reference, their runs taking turns after a warm-up of
// each, so that a busy machine weighs on both alike.
inline std::pair<double, double> Paired(const std::function<void()>& object,
                                        const std::function<void()>& reference, int runs = 7) {
    object();
    reference();
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < runs; ++i) {
        // neither pays for the freeing of the rows the run before gave up
        WaitRowsDropped();
        QElapsedTimer t;
        t.start();
        object();
        a.push_back(double(t.nsecsElapsed()) / 1e6);
        WaitRowsDropped();
        t.restart();
        reference();
        b.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}
