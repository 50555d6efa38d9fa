#pragma once
// The process-wide objects that windows and bill objects expect (session, settings, pick lists,
// operator "sa"), on the benchmark's demo database.
#include "BenchDb.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QApplication>
#include <utility>

class TBenchSession {
public:
    // false (with the reason on stderr) when there is no demo database
    bool Open() {
        if (!OpenBenchDatabase(Db)) {
            return false;
        }
        // a demo made by an older version lacks the tables added since
        TSchema::AddMissingTables(Db);
        Database = &Db;
        RecordSet = &m_recordSet;
        KeyValue2 = &m_settings;
        PickLists = &m_pickLists;
        m_operator.LoginId = QStringLiteral("sa");
        Operator = &m_operator;
        LoadSettings(m_settings);
        return true;
    }
    ~TBenchSession() {
        Operator = nullptr;
        PickLists = nullptr;
        KeyValue2 = nullptr;
        RecordSet = nullptr;
        Database = nullptr;
    }

    TDatabase Db;

private:
    TRecordSet m_recordSet;
    TKeyValue2 m_settings;
    TPickListSet m_pickLists;
    TOperator m_operator;
};

inline int IntOf(TDatabase& db, const QString& sql) {
    return db.ScalarValue(sql).toInt();
}

// The main of a window benchmark, offscreen, on the demo database: 1 when there is none, else
// what `bench` returns.
inline int RunWindowBench(int argc, char** argv,
                          int (*bench)(QApplication& app, TDatabase& db, const QString& engine)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchSession session;
    if (!session.Open()) {
        return 1;
    }
    return bench(app, session.Db, BenchEngine());
}

// The medians of opening a bill window TFrm on bill `id` with `open`, painting it and freeing
// it again, and of loading the bill with its business object TObj into an R (the reference).
template <class TFrm, class TObj, class R, class Open>
std::pair<double, double> OpenBillMs(QApplication& app, int id, Open open) {
    const double ref = MedianMs([&] {
        R r;
        TObj().LoadBill(id, r);
    });
    const double ms = MedianMs([&] {
        auto* frm = new TFrm;
        open(*frm);
        app.processEvents();
        delete frm;
    });
    return {ms, ref};
}
