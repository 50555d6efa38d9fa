#pragma once
#include "TestDb.h"
#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

#include <QTemporaryDir>
#include <memory>

// A new database with its starting rows as the process-wide Database, the process-wide
// administration objects on it, and an empty program folder (cfg.ini) of its own.
class TAdminWorld {
public:
    TAdminWorld() : m_oldHome(qgetenv("QZSALE_HOME")) {
        qputenv("QZSALE_HOME", m_home.path().toUtf8());
        if (m_db.Ok()) {
            TSchema::Create(m_db.Session());
        }
        ResetSettings();
        m_recordSet = std::make_unique<TRecordSet>();
        RecordSet = m_recordSet.get();
        m_company = std::make_unique<TCompany>();
        Company = m_company.get();
        m_keyValue2 = std::make_unique<TKeyValue2>();
        KeyValue2 = m_keyValue2.get();
        m_pickLists = std::make_unique<TPickListSet>();
        PickLists = m_pickLists.get();
        m_operator = std::make_unique<TOperator>();
        Operator = m_operator.get();
    }
    ~TAdminWorld() {
        Operator = nullptr;
        PickLists = nullptr;
        KeyValue2 = nullptr;
        Company = nullptr;
        RecordSet = nullptr;
        ResetSettings();
        qputenv("QZSALE_HOME", m_oldHome);
    }
    TAdminWorld(const TAdminWorld&) = delete;
    TAdminWorld& operator=(const TAdminWorld&) = delete;

    bool Ok() const { return m_db.Ok(); }
    QString Error() const { return m_db.Error(); }
    TDatabase& Db() { return m_db.Session(); }
    TTestDatabase& TestDb() { return m_db.Db(); }
    QString Home() const { return m_home.path(); }

    void AddOperator(const QString& loginId, const QString& password, const QString& rights,
                     const QString& menus = QString()) {
        Db().Execute("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights,Menus) "
                     "values(:LoginId,:Password,:Name,'','',:Rights,:Menus)",
                     {DBParam("LoginId", loginId), DBParam("Password", password),
                      DBParam("Name", loginId + "名"), DBParam("Rights", rights),
                      DBParam("Menus", menus)});
    }
    // Logs the operator in without a dialog.
    void LogIn(const QString& loginId) { Operator->LoadOperator(loginId); }
    QVariant Scalar(const QString& sql, const TDBParams& params = {}) {
        return Db().ScalarValue(sql, params);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    TGlobalTestDatabase m_db;
    std::unique_ptr<TRecordSet> m_recordSet;
    std::unique_ptr<TCompany> m_company;
    std::unique_ptr<TKeyValue2> m_keyValue2;
    std::unique_ptr<TPickListSet> m_pickLists;
    std::unique_ptr<TOperator> m_operator;
};
