#pragma once
#include "GlobalWorld.h"
#include "admin/Company.h"

// A new database with its starting rows as the process-wide Database, the process-wide
// administration objects on it, and an empty program folder (cfg.ini) of its own.
class TAdminWorld : public TGlobalWorld {
public:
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

private:
    TInstalled<TCompany> m_company{Company};
};
