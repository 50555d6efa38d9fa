#pragma once
#include "TestDb.h"
#include "admin/Operator.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "sales/OrderBill.h"
#include "sales/QuotBill.h"
#include "sales/SaleBill.h"

#include <QTest>
#include <memory>

// A new database with the schema and a little master data, two workstations (sessions) and
// three operators: the maker "wang" (may make bills, may not check), "zhao" (another maker)
// and the checker "li".
//   goods 1 W001 螺丝 (category 1.1.), 2 W002 螺母 (1.2.), 3 X003 电线 (2.), costs 1.5/2/3
//   clients 1 and 2, department 1, salesman 1; sale types 1 (+1) and 2 (−1)
class TSalesFixture {
public:
    std::unique_ptr<TTestDatabase> Db;
    std::unique_ptr<TDatabase> S;  // workstation 1
    std::unique_ptr<TDatabase> S2; // workstation 2
    TOperator Wang;
    TOperator Zhao;
    TOperator Li;

    bool Setup() {
        Db = std::make_unique<TTestDatabase>();
        if (!Db->Ok()) {
            return false;
        }
        S = Db->OpenSession();
        S2 = Db->OpenSession();
        TSchema::Create(*S);
        const QList<int> making{16, 54, 59};
        Wang.LoginId = QStringLiteral("wang");
        Wang.Rights = TOperator::BuildRights(making);
        Zhao.LoginId = QStringLiteral("zhao");
        Zhao.Rights = TOperator::BuildRights(making);
        Li.LoginId = QStringLiteral("li");
        Li.Rights = TOperator::BuildRights({16, 17, 54, 55, 58, 59});
        S->Execute(QStringLiteral(
            "insert into wareclass(Id,Code,Name,SlfId,PrtId) values (1,'1.','五金',1,0),"
            "(2,'1.1.','螺丝类',2,1),(3,'1.2.','螺母类',3,1),(4,'2.','电工',4,0),"
            "(5,'10.','其他',5,0)"));
        S->Execute(QStringLiteral(
            "insert into ware(Id,ClassId,Code,Name,LookId,PartNo,Brand,Package,[Unit],CostPrice,"
            "InnerPrice,SalePrice1,ProfitRate) values "
            "(1,2,'W001','螺丝','LS','M3','华星','袋','个',1.5,1.6,2.5,3),"
            "(2,3,'W002','螺母','LM','M3','华星','袋','个',2,2.1,3,4),"
            "(3,4,'X003','电线','DX','2.5平方','正泰','卷','米',3,3.2,5,5),"
            "(4,5,'Y004','杂项','ZX','','','','个',1,1,1,0)"));
        S->Execute(QStringLiteral(
            "insert into client(Id,Name,Linkman,Tel) values "
            "(1,'宁波东海电子','陈东','0574-1'),(2,'杭州西湖五金','吴西','0571-2')"));
        S->Execute(QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部')"));
        S->Execute(QStringLiteral("insert into employee(Id,Name) values (1,'张三')"));
        return true;
    }

    // Sessions first: the test database goes last.
    void Reset() {
        S2.reset();
        S.reset();
        Db.reset();
    }

    static QDateTime Day(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }
};

// Lines and bills for the tests: qty × price, discount 1.
inline RSaledl SaleLine(int wareId, double qty, double price, double rate = 1,
                        const QString& unit = QString()) {
    RSaledl l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = price;
    l.Discount = 1.0;
    l.Fund = qty * price;
    l.UnitRate = rate;
    l.UnitName = unit;
    return l;
}

inline RSale SaleOf(int clientId, const QDateTime& date, const RSaledls& lines, int typeId = 1) {
    RSale s;
    s.ClientId = clientId;
    s.HouseId = 1;
    s.SalemanId = 1;
    s.TypeId = typeId;
    s.BizDate = date;
    s.Lines = lines;
    double total = 0;
    for (const RSaledl& l : lines) {
        total += l.Fund.value_or(0);
    }
    s.TotalFund = total;
    return s;
}

inline ROrderdl OrderLine(int wareId, double qty, double price, double rate = 1,
                          const QString& unit = QString()) {
    ROrderdl l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = price;
    l.Discount = 1.0;
    l.Fund = qty * price;
    l.UnitRate = rate;
    l.UnitName = unit;
    return l;
}

inline ROrder OrderOf(int clientId, const QDateTime& date, const ROrderdls& lines) {
    ROrder o;
    o.ClientId = clientId;
    o.HouseId = 1;
    o.SalemanId = 1;
    o.TypeId = 1;
    o.BizDate = date;
    o.Lines = lines;
    for (const ROrderdl& l : lines) {
        o.TotalFund += l.Fund.value_or(0);
    }
    return o;
}

inline RQuotdl QuotLine(int wareId, double qty, double price) {
    RQuotdl l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = price;
    l.Fund = qty * price;
    return l;
}

inline RQuot QuotOf(int clientId, const QDateTime& date, const RQuotdls& lines) {
    RQuot q;
    q.ClientId = clientId;
    q.HouseId = 1;
    q.SalemanId = 1;
    q.BizDate = date;
    q.Lines = lines;
    for (const RQuotdl& l : lines) {
        q.TotalFund += l.Fund.value_or(0);
    }
    return q;
}

// Saves or fails the test with the returned message.
#define QZ_SAVE(bill, record)                                                                      \
    do {                                                                                           \
        QString qzSaveMessage;                                                                     \
        QVERIFY2((bill).SaveBill((record), qzSaveMessage), qPrintable(qzSaveMessage));             \
    } while (0)
