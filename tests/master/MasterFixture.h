#pragma once
#include "GlobalWorld.h"
#include "ScriptedPrompt.h"

#include <QTest>

// A new database with its starting rows as the process-wide Database, the process-wide
// settings, pick lists and the super user logged in, and an empty program folder.
class TMasterWorld : public TGlobalWorld {
public:
    TMasterWorld() { Operator->LoginId = QStringLiteral("sa"); }

    // An operator with exactly these rights.
    void LogInWith(const QList<int>& rights) {
        Operator->LoginId = QStringLiteral("clerk");
        Operator->Rights = TOperator::BuildRights(rights);
    }
    void LogInAsSa() {
        Operator->LoginId = QStringLiteral("sa");
        Operator->Rights.clear();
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
};
