/*
 * Test data for the balance and invoice tests, written on top of the workstations fixture. Setup
 * opens the sessions through Open and stops early if that fails. Otherwise it inserts the goods,
 * clients, departments, salesman and receivable item. The helpers then insert delivery headers and
 * lines, receipts, other receivables and invoices with parameterised SQL on S, so Setup must
 * succeed first. Each document's code is a fixed prefix plus its id, such as CG3, FK1, QT2 or IV1.
 * Billman is always 'wang'.
 */
#pragma once
#include "WorkstationsFixture.h"

#include <QTest>
#include <memory>

// A new database with the schema, a little master data, two workstations (sessions) and three
// operators: the makers "wang" and "zhao" and the checker "li" (right 69: invoices).
//   clients 1 宁波东海电子 (NBDH, 0574-1), 2 杭州西湖五金 (HZXH, 0571-2), 3 温州无单 (WZ,
//   0577-3, never has documents); departments 1 销售一部, 2 销售二部; salesman 1 张三;
//   goods 1 W001 螺丝, 2 W002 螺母; other-receivable item 1 运输; sale types 1 (+1), 2 (−1).
// Documents go in with plain SQL, so that dates, bill times and amounts are exactly the
// case's.
class TBalancesFixture : public TWorkstationsFixture {
public:
    bool Setup() {
        // When Open fails, no master data goes in and Setup returns false, which the tests catch
        // with QVERIFY.
        if (!Open({70}, {70}, {69, 70})) {
            return false;
        }
        // The code, look-up id, part number, unit and barcode of these two goods are read back by
        // the book and invoice tests, so changing them changes those expectations.
        S->Execute(QStringLiteral(
            "insert into ware(Id,Code,Name,LookId,PartNo,Brand,Package,[Unit],Barcode) values "
            "(1,'W001','螺丝','LS','M3','华星','袋','个','6901'),"
            "(2,'W002','螺母','LM','M4','华星','盒','只','6902')"));
        // Client 3 has only a name, look-up id and telephone. The empty strings are what the key
        // search and the detail fields see.
        S->Execute(QStringLiteral(
            "insert into client(Id,Name,LookId,Linkman,Tel,Fax,Addr,Bank,BankId) values "
            "(1,'宁波东海电子','NBDH','陈东','0574-1','0574-9','宁波','工行','111'),"
            "(2,'杭州西湖五金','HZXH','吴西','0571-2','','杭州','农行','222'),"
            "(3,'温州无单','WZ','','0577-3','','','','')"));
        // Rows of warehouse are the departments. Sale's house argument and the receipt and
        // shouldin dept arguments point at ids 1 and 2.
        S->Execute(
            QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部'),(2,'销售二部')"));
        S->Execute(QStringLiteral("insert into employee(Id,Name) values (1,'张三')"));
        S->Execute(QStringLiteral("insert into shouldin_item(Id,Name) values (1,'运输')"));
        return true;
    }

    // Without a time the result is midnight. At(D(3, 5)) is 2012-03-05 00:00, which is how BizDate
    // is stored, while BillTime also carries the time of day.
    static QDateTime At(const QDate& d, const QTime& t = QTime(0, 0)) { return QDateTime(d, t); }

    // TotalFund is taken as given and is not summed from the lines, so a caller keeps it equal to
    // line funds plus freight minus discount. For example, 200 + 100 + 20 − 5 = 315. Salesman 1 is
    // fixed, and the note is "发货" plus the id.
    void Sale(int id, int client, const QDate& date, const QTime& billTime, double total,
              int type = 1, int house = 1, double transcosts = 0, double discount = 0) {
        S->Execute(
            QStringLiteral("insert into sale(Id,Code,BizDate,ClientId,SalemanId,HouseId,TypeId,"
                           "TotalFund,DiscountFund,Transcosts,Billman,BillTime,[Note]) values "
                           "(:Id,:Code,:BizDate,:ClientId,1,:HouseId,:TypeId,:TotalFund,"
                           ":DiscountFund,:Transcosts,'wang',:BillTime,:Note)"),
            {DBParam("Id", id), DBParam("Code", QStringLiteral("CG%1").arg(id)),
             DBParam("BizDate", At(date)), DBParam("ClientId", client), DBParam("HouseId", house),
             DBParam("TypeId", type), DBParam("TotalFund", total),
             DBParam("DiscountFund", discount), DBParam("Transcosts", transcosts),
             DBParam("BillTime", At(date, billTime)),
             DBParam("Note", QStringLiteral("发货%1").arg(id))});
    }

    // Fund is derived as qty × price, for example 40 × 10 = 400. Colour, size, property and unit
    // name are fixed, with UnitRate and Discount both 1.
    void Line(int dlId, int mastId, int ware, double qty, double price,
              const QString& note = QString()) {
        S->Execute(QStringLiteral(
                       "insert into saledl(dlId,MastId,WareId,WareColor,[WareSize],WareProp,"
                       "UnitName,UnitRate,Qty,Price,Discount,Fund,dlNote) values (:dlId,:MastId,"
                       ":WareId,'红','钢','T1','箱',1,:Qty,:Price,1,:Fund,:dlNote)"),
                   {DBParam("dlId", dlId), DBParam("MastId", mastId), DBParam("WareId", ware),
                    DBParam("Qty", qty), DBParam("Price", price), DBParam("Fund", qty * price),
                    DBParam("dlNote", note)});
    }

    // prefund is an advance, pay a payment, other an extra amount and dis a discount. sign is +1
    // for money received or −1 for money paid back, as in the refund of an advance.
    void Receipt(int id, int client, const QDate& date, const QTime& billTime, int sign,
                 double prefund, double pay, double other = 0, double dis = 0, int dept = 1) {
        S->Execute(
            QStringLiteral("insert into receipt(Id,Code,BizDate,ClientId,Prefund,OtherFund,"
                           "PayFund,DisFund,Sign,DeptId,Billman,BillTime,[Note]) values "
                           "(:Id,:Code,:BizDate,:ClientId,:Prefund,:OtherFund,:PayFund,:DisFund,"
                           ":Sign,:DeptId,'wang',:BillTime,'')"),
            {DBParam("Id", id), DBParam("Code", QStringLiteral("FK%1").arg(id)),
             DBParam("BizDate", At(date)), DBParam("ClientId", client), DBParam("Prefund", prefund),
             DBParam("OtherFund", other), DBParam("PayFund", pay), DBParam("DisFund", dis),
             DBParam("Sign", sign), DBParam("DeptId", dept),
             DBParam("BillTime", At(date, billTime))});
    }

    // The item is always 1 (运输). sign +1 raises the receivable and −1 lowers it.
    void Shouldin(int id, int client, const QDate& date, const QTime& billTime, int sign,
                  double fund, int dept = 1) {
        S->Execute(QStringLiteral("insert into shouldin(Id,Code,BizDate,ClientId,ItemId,Fund,"
                                  "Sign,DeptId,Billman,BillTime,[Note]) values (:Id,:Code,"
                                  ":BizDate,:ClientId,1,:Fund,:Sign,:DeptId,'wang',:BillTime,'')"),
                   {DBParam("Id", id), DBParam("Code", QStringLiteral("QT%1").arg(id)),
                    DBParam("BizDate", At(date)), DBParam("ClientId", client),
                    DBParam("Fund", fund), DBParam("Sign", sign), DBParam("DeptId", dept),
                    DBParam("BillTime", At(date, billTime))});
    }

    // An invoice straight into the tables: header and one line per delivery line.
    void Invoice(int id, int client, const QDate& invDate, const QString& invNo,
                 const QList<int>& saledlIds) {
        // The header is written with TotalFund 0 and no checker, so it is an unchecked invoice.
        S->Execute(QStringLiteral("insert into slinvfrm(Id,Code,InvNo,InvDate,ClientId,TotalFund,"
                                  "Billman) values (:Id,:Code,:InvNo,:InvDate,:ClientId,0,'wang')"),
                   {DBParam("Id", id), DBParam("Code", QStringLiteral("IV%1").arg(id)),
                    DBParam("InvNo", invNo), DBParam("InvDate", At(invDate)),
                    DBParam("ClientId", client)});
        for (int dl : saledlIds) {
            S->Execute(
                QStringLiteral("insert into slinvfrmdl(dlId,MastId,SaledlId,dlNote) "
                               "values (:dlId,:MastId,:SaledlId,'')"),
                {DBParam("dlId", id * 100 + dl), DBParam("MastId", id), DBParam("SaledlId", dl)});
        }
    }
};

// Every test date falls in 2012, a leap year, so the day before 1 March is D(2, 29).
inline QDate D(int m, int d) {
    return QDate(2012, m, d);
}
