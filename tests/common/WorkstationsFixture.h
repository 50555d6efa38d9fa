#pragma once
#include "TestDb.h"
#include "admin/Operator.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QList>
#include <memory>

// A new database with the schema, two workstations (sessions) and three operators, the makers
// "wang" and "zhao" and the checker "li", with the rights each fixture gives them; the fixture
// then adds its master data.
class TWorkstationsFixture {
public:
    std::unique_ptr<TTestDatabase> Db;
    std::unique_ptr<TDatabase> S;  // workstation 1
    std::unique_ptr<TDatabase> S2; // workstation 2
    TOperator Wang;
    TOperator Zhao;
    TOperator Li;

    // Sessions first: the test database goes last.
    void Reset() {
        S2.reset();
        S.reset();
        Db.reset();
    }

    static QDateTime Day(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

protected:
    bool Open(const QList<int>& wang, const QList<int>& zhao, const QList<int>& li) {
        Db = std::make_unique<TTestDatabase>();
        if (!Db->Ok()) {
            return false;
        }
        S = Db->OpenSession();
        S2 = Db->OpenSession();
        TSchema::Create(*S);
        Wang.LoginId = QStringLiteral("wang");
        Wang.Rights = TOperator::BuildRights(wang);
        Zhao.LoginId = QStringLiteral("zhao");
        Zhao.Rights = TOperator::BuildRights(zhao);
        Li.LoginId = QStringLiteral("li");
        Li.Rights = TOperator::BuildRights(li);
        return true;
    }
};
