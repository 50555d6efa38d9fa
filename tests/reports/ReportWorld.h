/*
 * Sets up a database world for the report tests on top of TDbWorld. When the world is Ok it adds a
 * little master data and, unless readyTemplates is set, empties the report table. It then fills
 * the company's name, phone and address and the operator's login and rights, reached through Co()
 * and Op(). AddTemplate inserts template rows with or without content.
 */
#pragma once
#include "GlobalWorld.h"
#include "admin/Company.h"

// A new database as the process-wide Database, with the company and a logged-in operator
// whose rights the test sets, and a little master data: client 1, goods 1 to 3, department
// 1, employee 1, bank 1, items 1.
class TReportWorld : public TDbWorld {
public:
    // Without readyTemplates the tests make the templates they need.
    explicit TReportWorld(bool readyTemplates = false) {
        // Master data and the clearing of templates run only when the database came up; the
        // company and operator values are set either way.
        if (Ok()) {
            AddMasterData();
            if (!readyTemplates) {
                // Emptied so each test sees only the templates it adds; groupTemplatesByTitle, for
                // one, counts exactly three in group 1.
                Db().Execute(QStringLiteral("delete from report"));
            }
        }
        m_company->CompanyName = QStringLiteral("澜拓商贸有限公司");
        m_company->Tel = QStringLiteral("0571-88886666");
        m_company->Address = QStringLiteral("杭州市西湖区文三路 100 号");
        m_operator->LoginId = QStringLiteral("wang");
        // Rights 10002 and 10003 are the default; the tests that check rights replace them through
        // Op().Rights.
        m_operator->Rights = TOperator::BuildRights({10002, 10003});
    }

    TOperator& Op() { return *m_operator; }
    TCompany& Co() { return *m_company; }

    // A template row; content may be empty.
    void AddTemplate(int id, int group, const QString& title, const QByteArray& content = {}) {
        // Empty content leaves Fr3File out of the insert; RepTest loads such a row as an empty
        // template.
        if (content.isEmpty()) {
            Db().Execute("insert into report(Id,GrpId,Title) values(:Id,:GrpId,:Title)",
                         {DBParam("Id", id), DBParam("GrpId", group), DBParam("Title", title)});
        } else {
            // The content goes in a separate list of binary parameters, apart from the plain
            // values.
            Db().Execute("insert into report(Id,GrpId,Title,Fr3File) values(:Id,:GrpId,:Title,"
                         ":Fr3File)",
                         {DBParam("Id", id), DBParam("GrpId", group), DBParam("Title", title)},
                         {{"Fr3File", content}});
        }
    }

private:
    void AddMasterData() {
        TDatabase& db = Db();
        db.Execute(QStringLiteral("insert into client(Id,Name,Linkman,Tel,Fax,Addr) values "
                                  "(1,'宁波东海电子有限公司','陈东','0574-87654321','0574-87654322'"
                                  ",'宁波市江东区中山路 1 号')"));
        db.Execute(
            QStringLiteral("insert into ware(Id,Code,Name,PartNo,Brand,[Unit]) values "
                           "(1,'W001','贴片电阻','0805 10K "
                           "1%','国巨','只'),(2,'W002','电解电容','100uF/25V','红宝石','只'),"
                           "(3,'X003','镀锡铜线','0.5平方','正泰','卷')"));
        db.Execute(QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部')"));
        db.Execute(QStringLiteral("insert into employee(Id,Name) values (1,'张三')"));
        db.Execute(QStringLiteral("insert into fn_bank(Id,Name) values (1,'工行文三路支行')"));
        db.Execute(QStringLiteral("insert into shouldin_item(Id,Name) values (1,'代垫运费')"));
        db.Execute(QStringLiteral("insert into outlay_item(Id,Name) values (1,'差旅费')"));
    }

    TInstalled<TRecordSet> m_recordSet{RecordSet};
    TInstalled<TCompany> m_company{Company};
    TInstalled<TOperator> m_operator{Operator};
};
