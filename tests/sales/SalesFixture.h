#pragma once
#include "TestBills.h"
#include "WorkstationsFixture.h"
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
class TSalesFixture : public TWorkstationsFixture {
public:
    bool Setup() {
        if (!Open({16, 54, 59}, {16, 54, 59}, {16, 17, 54, 55, 58, 59})) {
            return false;
        }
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
};

// Lines and bills for the tests: qty × price, discount 1.
template <class L>
L DiscountedLine(int wareId, double qty, double price, double rate, const QString& unit) {
    L l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = price;
    l.Discount = 1.0;
    l.Fund = qty * price;
    l.UnitRate = rate;
    l.UnitName = unit;
    return l;
}

// A bill of client on the date in department 1 by salesman 1, its total the lines' sum.
template <class R, class Ls>
R BillOf(int clientId, const QDateTime& date, const Ls& lines, int typeId) {
    R r;
    SetHead(r, clientId, date, typeId);
    r.Lines = lines;
    double total = 0;
    for (const auto& l : lines) {
        total += l.Fund.value_or(0);
    }
    r.TotalFund = total;
    return r;
}

inline RSaledl SaleLine(int wareId, double qty, double price, double rate = 1,
                        const QString& unit = QString()) {
    return DiscountedLine<RSaledl>(wareId, qty, price, rate, unit);
}

inline RSale SaleOf(int clientId, const QDateTime& date, const RSaledls& lines, int typeId = 1) {
    return BillOf<RSale>(clientId, date, lines, typeId);
}

inline ROrderdl OrderLine(int wareId, double qty, double price, double rate = 1,
                          const QString& unit = QString()) {
    return DiscountedLine<ROrderdl>(wareId, qty, price, rate, unit);
}

inline ROrder OrderOf(int clientId, const QDateTime& date, const ROrderdls& lines) {
    return BillOf<ROrder>(clientId, date, lines, 1);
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
    SetHead(q, clientId, date);
    q.Lines = lines;
    for (const RQuotdl& l : lines) {
        q.TotalFund += l.Fund.value_or(0);
    }
    return q;
}

// The goods documents a case runs on: the _data() column "kind".
inline void SalesKindColumn() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("delivery") << "sale";
    QTest::newRow("order") << "order";
    QTest::newRow("quotation") << "quot";
}

// Runs the test class's member template call<Bill, Record>() on the fetched kind.
#define QZ_BY_KIND(call)                                                                           \
    do {                                                                                           \
        QFETCH(QString, kind);                                                                     \
        if (kind == "sale")                                                                        \
            call<TSaleBill, RSale>();                                                              \
        else if (kind == "order")                                                                  \
            call<TOrderBill, ROrder>();                                                            \
        else                                                                                       \
            call<TQuotBill, RQuot>();                                                              \
    } while (0)
