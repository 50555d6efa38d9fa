#pragma once
#include "TestDb.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "core/Installed.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

// An empty program folder as QZSALE_HOME while it lives.
class TTestHome {
public:
    TTestHome() : m_oldHome(qgetenv("QZSALE_HOME")) {
        qputenv("QZSALE_HOME", m_home.path().toUtf8());
    }
    ~TTestHome() { qputenv("QZSALE_HOME", m_oldHome); }
    TTestHome(const TTestHome&) = delete;
    TTestHome& operator=(const TTestHome&) = delete;
    QString Home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

// A new database with its starting rows as the process-wide Database, the settings reset.
class TDbWorld {
public:
    TDbWorld() {
        m_schema = m_db.Ok() && TSchema::Create(m_db.Session());
        ResetSettings();
    }
    ~TDbWorld() { ResetSettings(); }
    TDbWorld(const TDbWorld&) = delete;
    TDbWorld& operator=(const TDbWorld&) = delete;

    bool Ok() const { return m_db.Ok() && m_schema; }
    QString Error() const {
        return m_db.Ok() ? QStringLiteral("the schema was not created") : m_db.Error();
    }
    TDatabase& Db() { return m_db.Session(); }
    TTestDatabase& TestDb() { return m_db.Db(); }

    QVariant Scalar(const QString& sql, const TDBParams& params = {}) {
        return Db().ScalarValue(sql, params);
    }
    int Count(const QString& table) {
        return Scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // The first column of every row, as text.
    QStringList Column(const QString& sql) {
        QStringList out;
        QSqlQuery q = Db().Query(sql);
        while (q.next()) {
            out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        }
        return out;
    }

private:
    TGlobalTestDatabase m_db;
    bool m_schema = false;
};

// The database world in an empty program folder, with the process-wide record set, settings,
// pick lists and operator (nobody logged in).
class TGlobalWorld : public TTestHome, public TDbWorld {
protected:
    TInstalled<TRecordSet> m_recordSet{RecordSet};
    TInstalled<TKeyValue2> m_keyValue2{KeyValue2};
    TInstalled<TPickListSet> m_pickLists{PickLists};
    TInstalled<TOperator> m_operator{Operator};
};

#define QZ_REQUIRE_WORLD(w) QZ_REQUIRE_DB(w)
