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
