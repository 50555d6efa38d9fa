#pragma once
#include "TestDb.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDate>
#include <QTest>
#include <QVariant>
#include <memory>
#include <optional>

// A new database with the schema and a little master data; deliveries and expenses are
// written straight into the tables, so that every price column can be set (or left Null).
//   employees 1 张三, 2 李四, 3 王五; departments 1 销售一部, 2 销售二部
//   districts 1 "1." 华东, 2 "1.1." 浙江, 3 "2." 华南
//   clients 1 宁波东海 (1.1.), 2 上海南京路 (1.), 3 广州天河 (2.)
//   categories 1 "1." 五金, 2 "1.1." 螺丝类, 3 "2." 电工
//   goods 1 W001 螺丝 (1.1.), 2 W002 铁丝 (1.), 3 X003 电线 (2.), 4 Z004 杂项 (no category)
//   sale types 1 销售 (+1) and 2 退货 (−1)
class TSummariesFixture {
public:
    std::unique_ptr<TTestDatabase> Db;
    std::unique_ptr<TDatabase> S;

    bool Setup() {
        Db = std::make_unique<TTestDatabase>();
        if (!Db->Ok()) {
            return false;
        }
        S = Db->OpenSession();
        TSchema::Create(*S);
        S->Execute(QStringLiteral("insert into employee(Id,Name) values (1,'张三'),(2,'李四'),"
                                  "(3,'王五')"));
        S->Execute(
            QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部'),(2,'销售二部')"));
        S->Execute(QStringLiteral(
            "insert into districts(Id,Code,Name,SlfId,PrtId) values (1,'1.','华东',1,0),"
            "(2,'1.1.','浙江',2,1),(3,'2.','华南',3,0)"));
        S->Execute(
            QStringLiteral("insert into client(Id,Name,Linkman,Tel,Fax,Addr,DistrictId) values "
                           "(1,'宁波东海','陈东','0574-1','0574-9','宁波',2),"
                           "(2,'上海南京路','吴西','021-2','','上海',1),(3,'广州天河','李南','020-"
                           "3','','广州',3)"));
        S->Execute(QStringLiteral(
            "insert into wareclass(Id,Code,Name,SlfId,PrtId) values (1,'1.','五金',1,0),"
            "(2,'1.1.','螺丝类',2,1),(3,'2.','电工',3,0)"));
        S->Execute(QStringLiteral(
            "insert into ware(Id,ClassId,Code,Name,LookId,PartNo,Brand,Package,[Unit]) values "
            "(1,2,'W001','螺丝','LS','M3','华星','袋','个'),"
            "(2,1,'W002','铁丝','TS','1mm','华星','卷','米'),"
            "(3,3,'X003','电线','DX','2.5平方','正泰','卷','米'),"
            "(4,null,'Z004','杂项','ZX','','','','个')"));
        return true;
    }

    void Reset() {
        S.reset();
        Db.reset();
    }

    // One delivery line. Fund is qty × price × discount unless given; the prices may stay Null.
    struct TLine {
        int WareId = 1;
        double Qty = 1;
        double Price = 0;
        double Discount = 1;
        std::optional<double> Fund;
        double UnitRate = 1;
        std::optional<double> CostPrice;
        std::optional<double> InnerPrice;
        std::optional<int> ProfitRate;
    };

    // A delivery bill with its lines; returns its Id.
    int Sale(const QDate& date, int clientId, const QList<TLine>& lines, int typeId = 1,
             int houseId = 1, int salemanId = 1) {
        const int id = S->ScalarValue(QStringLiteral("select max(Id) from sale")).toInt() + 1;
        S->Execute(QStringLiteral("insert into sale(Id,Code,BizDate,ClientId,HouseId,SalemanId,"
                                  "TypeId) values(:Id,:Code,:BizDate,:ClientId,:HouseId,"
                                  ":SalemanId,:TypeId)"),
                   {DBParam("Id", id), DBParam("Code", QStringLiteral("CG%1").arg(id)),
                    DBParam("BizDate", date.startOfDay()), DBParam("ClientId", clientId),
                    DBParam("HouseId", houseId), DBParam("SalemanId", salemanId),
                    DBParam("TypeId", typeId)});
        for (const TLine& l : lines) {
            const int dl =
                S->ScalarValue(QStringLiteral("select max(dlId) from saledl")).toInt() + 1;
            auto opt = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
            S->Execute(QStringLiteral("insert into saledl(dlId,MastId,WareId,UnitRate,Qty,Price,"
                                      "Discount,Fund,CostPrice,InnerPrice,ProfitRate) "
                                      "values(:dl,:m,:w,:r,:q,:p,:d,:f,:c,:i,:pr)"),
                       {DBParam("dl", dl), DBParam("m", id), DBParam("w", l.WareId),
                        DBParam("r", l.UnitRate), DBParam("q", l.Qty), DBParam("p", l.Price),
                        DBParam("d", l.Discount),
                        DBParam("f", l.Fund.value_or(l.Qty * l.Price * l.Discount)),
                        DBParam("c", opt(l.CostPrice)), DBParam("i", opt(l.InnerPrice)),
                        DBParam("pr", opt(l.ProfitRate))});
        }
        return id;
    }

    // An expense booked to a salesman, department and client (0 leaves the column Null).
    void Outlay(const QDate& date, int sign, double fund, int salemanId, int houseId = 0,
                int clientId = 0) {
        const int id = S->ScalarValue(QStringLiteral("select max(Id) from outlay")).toInt() + 1;
        auto key = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
        S->Execute(QStringLiteral("insert into outlay(Id,Code,BizDate,Sign,Fund,SalemanId,"
                                  "HouseId,ClientId) values(:Id,:Code,:BizDate,:Sign,:Fund,:S,:H,"
                                  ":C)"),
                   {DBParam("Id", id), DBParam("Code", QStringLiteral("FY%1").arg(id)),
                    DBParam("BizDate", date.startOfDay()), DBParam("Sign", sign),
                    DBParam("Fund", fund), DBParam("S", key(salemanId)), DBParam("H", key(houseId)),
                    DBParam("C", key(clientId))});
    }
};

inline TSummariesFixture::TLine Line(int wareId, double qty, double price) {
    TSummariesFixture::TLine l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = price;
    return l;
}

// The row whose field has the value, or fails the test.
#define QZ_LOCATE(set, field, value)                                                               \
    QVERIFY2((set).Locate(QStringLiteral(field), QVariant(value)),                                 \
             qPrintable(                                                                           \
                 QStringLiteral("no row with %1=%2").arg(field).arg(QVariant(value).toString())))
