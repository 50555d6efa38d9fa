#pragma once
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A new database with its starting rows as the process-wide Database, the process-wide
// settings, pick lists and the super user logged in, and an empty program folder.
class TMasterWorld {
public:
    TMasterWorld() : m_oldHome(qgetenv("QZSALE_HOME")) {
        qputenv("QZSALE_HOME", m_home.path().toUtf8());
        if (m_db.Ok()) {
            TSchema::Create(m_db.Session());
        }
        ResetSettings();
        m_recordSet = std::make_unique<TRecordSet>();
        RecordSet = m_recordSet.get();
        m_keyValue2 = std::make_unique<TKeyValue2>();
        KeyValue2 = m_keyValue2.get();
        m_pickLists = std::make_unique<TPickListSet>();
        PickLists = m_pickLists.get();
        m_operator = std::make_unique<TOperator>();
        Operator = m_operator.get();
        Operator->LoginId = QStringLiteral("sa");
    }
    ~TMasterWorld() {
        Operator = nullptr;
        PickLists = nullptr;
        KeyValue2 = nullptr;
        RecordSet = nullptr;
        ResetSettings();
        qputenv("QZSALE_HOME", m_oldHome);
    }
    TMasterWorld(const TMasterWorld&) = delete;
    TMasterWorld& operator=(const TMasterWorld&) = delete;

    bool Ok() const { return m_db.Ok(); }
    QString Error() const { return m_db.Error(); }
    TDatabase& Db() { return m_db.Session(); }
    TTestDatabase& TestDb() { return m_db.Db(); }
    QString Home() const { return m_home.path(); }

    // An operator with exactly these rights.
    void LogInWith(const QList<int>& rights) {
        Operator->LoginId = QStringLiteral("clerk");
        Operator->Rights = TOperator::BuildRights(rights);
    }
    void LogInAsSa() {
        Operator->LoginId = QStringLiteral("sa");
        Operator->Rights.clear();
    }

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

    // Categories 3. (3.5. under it), 13., 30. and goods in each, plus one without category:
    //   1 A-3 (3.), 2 B-35 (3.5.), 3 C-13 (13.), 4 D-30 (30.), 5 E-none
    void AddCategoryGoods() {
        Db().Execute(QStringLiteral(
            "insert into wareclass(Id,Code,Name,SlfId,PrtId) values (1,'3.','三类',3,0),"
            "(2,'3.5.','三五类',5,3),(3,'13.','十三类',13,0),(4,'30.','三十类',30,0)"));
        Db().Execute(QStringLiteral(
            "insert into ware(Id,ClassId,Code,Name,LookId,PartNo,Barcode) values "
            "(1,1,'A-3','螺丝','LS','M3','690001'),(2,2,'B-35','螺母','LM','M4','690002'),"
            "(3,3,'C-13','电线','DX','2.5平方','690003'),(4,4,'D-30','开关','KG','86型','690004'),"
            "(5,null,'E-none','杂项','ZX','','')"));
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    TGlobalTestDatabase m_db;
    std::unique_ptr<TRecordSet> m_recordSet;
    std::unique_ptr<TKeyValue2> m_keyValue2;
    std::unique_ptr<TPickListSet> m_pickLists;
    std::unique_ptr<TOperator> m_operator;
};

#define QZ_REQUIRE_WORLD(w)                                                                        \
    do {                                                                                           \
        if (!(w).Ok())                                                                             \
            QFAIL(qPrintable(QStringLiteral("test database: ") + (w).Error()));                    \
    } while (0)
