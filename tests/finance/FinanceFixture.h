#pragma once
#include "ScriptedPrompt.h"
#include "TestBills.h"
#include "WorkstationsFixture.h"
#include "core/Errors.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <memory>

// A new database with the schema and a little master data, two workstations (sessions) and
// three operators:
//   "wang"  maker with every right of these bills (23, 24, 25, 26, 63, 64)
//   "zhao"  another maker, may make bills but check nothing (23, 24, 63)
//   "li"    the checker, every right
//   clients 1 宁波东海电子, 2 杭州西湖五金; accounts 1 现金, 2 工商银行; employees 1 张三,
//   2 李四; department 1 销售一部; other-receivable item 1 运费; expense items 1 差旅费,
//   2 办公费; deliveries 1 CG12010001 (client 1, 张三, 300) and 2 CG12010002 (client 1, 李四,
//   150.5)
class TFinanceFixture : public TWorkstationsFixture {
public:
    bool Setup() {
        if (!Open({23, 24, 25, 26, 63, 64}, {23, 24, 63}, {23, 24, 25, 26, 63, 64})) {
            return false;
        }
        S->Execute(QStringLiteral("insert into client(Id,Name) values "
                                  "(1,'宁波东海电子'),(2,'杭州西湖五金')"));
        S->Execute(QStringLiteral("insert into fn_bank(Id,Name) values (1,'现金'),(2,'工商银行')"));
        S->Execute(QStringLiteral("insert into employee(Id,Name) values (1,'张三'),(2,'李四')"));
        S->Execute(QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部')"));
        S->Execute(QStringLiteral("insert into shouldin_item(Id,Name) values (1,'运费')"));
        S->Execute(
            QStringLiteral("insert into outlay_item(Id,Name) values (1,'差旅费'),(2,'办公费')"));
        S->Execute(QStringLiteral(
            "insert into sale(Id,Code,BizDate,ClientId,SalemanId,HouseId,TypeId,TotalFund,"
            "DiscountFund,Billman) values "
            "(1,'CG12010001','2012-01-05 00:00:00',1,1,1,1,300,0,'wang'),"
            "(2,'CG12010002','2012-01-06 00:00:00',1,2,1,1,150.5,0,'wang')"));
        return true;
    }

    // Every row of a table as text, ordered by its first column: a snapshot to compare before
    // and after an operation that must change nothing.
    static QStringList Rows(TDatabase& db, const QString& table) {
        QStringList rows;
        QSqlQuery q = db.Query(QStringLiteral("select * from %1 order by 1").arg(table));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
};

#include "finance/OutlayBill.h"
#include "finance/ReceiptBill.h"
#include "finance/ShldinBill.h"

// The records as one text each, so that "unchanged" compares every field.
inline QString Text(const NInt& v) {
    return v ? QString::number(*v) : QStringLiteral("<null>");
}
inline QString Text(const NFloat& v) {
    return v ? QString::number(*v, 'f', 4) : QStringLiteral("<null>");
}
inline QString Text(const QDateTime& v) {
    return v.isValid() ? v.toString(Qt::ISODate) : QStringLiteral("<null>");
}

inline QString Dump(const RReceipt& b) {
    QStringList s{QString::number(b.Id),
                  b.Code,
                  Text(b.BizDate),
                  Text(b.ClientId),
                  b.ClientName,
                  QString::number(b.Prefund),
                  QString::number(b.OtherFund),
                  QString::number(b.PayFund),
                  QString::number(b.DisFund),
                  QString::number(b.TotalFund),
                  QString::number(b.Sign),
                  Text(b.BankId),
                  Text(b.HandmanId),
                  Text(b.DeptId),
                  b.BankName,
                  b.HandmanName,
                  b.DeptName,
                  b.Billman,
                  b.Checkman,
                  Text(b.BillTime),
                  Text(b.CheckTime),
                  b.Note};
    for (const RReceiptdl& l : b.Lines) {
        s << QStringLiteral("[%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11]")
                 .arg(l.dlId)
                 .arg(l.MastId)
                 .arg(l.SaleId)
                 .arg(l.SaleCode, l.Saleman, Text(l.SaleDate), Text(l.ShldFund), Text(l.RecpFund))
                 .arg(l.dlPayFund)
                 .arg(l.dlDisFund)
                 .arg(l.dlNote);
    }
    return s.join(QLatin1Char('|'));
}

inline QString Dump(const RShldin& b) {
    return QStringList{QString::number(b.Id),
                       b.Code,
                       Text(b.BizDate),
                       Text(b.ClientId),
                       Text(b.ItemId),
                       Text(b.HandmanId),
                       Text(b.DeptId),
                       b.ClientName,
                       b.ItemName,
                       b.HandmanName,
                       b.DeptName,
                       QString::number(b.Fund),
                       QString::number(b.Sign),
                       b.Billman,
                       b.Checkman,
                       Text(b.BillTime),
                       Text(b.CheckTime),
                       b.Note}
        .join(QLatin1Char('|'));
}

inline QString Dump(const ROutlay& b) {
    return QStringList{QString::number(b.Id),
                       b.Code,
                       Text(b.BizDate),
                       QString::number(b.Sign),
                       Text(b.ItemId),
                       Text(b.BankId),
                       Text(b.ClientId),
                       Text(b.HandmanId),
                       Text(b.HouseId),
                       Text(b.SalemanId),
                       b.ItemName,
                       b.BankName,
                       b.ClientName,
                       b.HandmanName,
                       b.HouseName,
                       b.SalemanName,
                       QString::number(b.Fund),
                       b.Billman,
                       b.Checkman,
                       Text(b.BillTime),
                       Text(b.CheckTime),
                       b.Note}
        .join(QLatin1Char('|'));
}

// Complete bills, ready to save (every required entry chosen).
inline RReceiptdl ReceiptLine(int saleId, double pay, double dis = 0) {
    RReceiptdl l;
    l.SaleId = saleId;
    l.SaleCode = QStringLiteral("CG1201%1").arg(saleId, 4, 10, QLatin1Char('0'));
    l.dlPayFund = pay;
    l.dlDisFund = dis;
    return l;
}

inline RReceipt ReceiptOf(const QDateTime& date, const RReceiptdls& lines, int sign = 1) {
    RReceipt r;
    r.BizDate = date;
    r.ClientId = 1;
    r.BankId = 1;
    r.HandmanId = 1;
    r.DeptId = 1;
    r.Sign = sign;
    r.Prefund = 100;
    r.Lines = lines;
    SumReceiptLines(r);
    return r;
}

inline RShldin ShldinOf(const QDateTime& date, double fund, int sign = 1, int clientId = 1) {
    RShldin b;
    b.BizDate = date;
    b.ClientId = clientId;
    b.ItemId = 1;
    b.HandmanId = 1;
    b.DeptId = 1;
    b.Fund = fund;
    b.Sign = sign;
    return b;
}

inline ROutlay OutlayOf(const QDateTime& date, double fund, int sign = 1) {
    ROutlay b;
    b.BizDate = date;
    b.Sign = sign;
    b.ItemId = 1;
    b.BankId = 1;
    b.ClientId = 1;
    b.HandmanId = 1;
    b.HouseId = 1;
    b.SalemanId = 2;
    b.Fund = fund;
    return b;
}

// The checking rules every money bill shares, on r, a stored bill of wang's in the table:
// zhao, without the right, is refused with the rights message and r stays as it was; li
// checks it on workstation 2 with the server's time; wang, who did not check it, may not
// uncheck it; li unchecks it again, leaving no checker and no check time. The caller returns
// when the test failed.
template <class B, class R>
void CheckOnlyByTheChecker(TFinanceFixture& f, R& r, const QString& table, int right) {
    TPromptGuard prompt;

    R refused = r;
    QVERIFY_THROWS_EXCEPTION(EAbort, B(f.S.get(), &f.Zhao).CheckBill(refused));
    QCOMPARE(prompt->LastText(),
             QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right));
    QCOMPARE(Dump(refused), Dump(r));

    const QDateTime before = f.S2->ServerNow();
    QVERIFY(B(f.S2.get(), &f.Li).CheckBill(r));
    QCOMPARE(r.Checkman, QStringLiteral("li"));
    QVERIFY(r.CheckTime >= before && r.CheckTime <= f.S2->ServerNow());
    R stored;
    QVERIFY(B(f.S.get(), &f.Wang).LoadBill(r.Id, stored));
    QCOMPARE(stored.Checkman, QStringLiteral("li"));
    QCOMPARE(stored.CheckTime, r.CheckTime);

    prompt->Clear();
    R notMine = stored;
    QVERIFY(!B(f.S.get(), &f.Wang).CheckBill(notMine));
    QCOMPARE(prompt->Texts(), QStringList{"\r\n不能反审核该单据,因为您不是该单据的审核人.\t"});
    QCOMPARE(Dump(notMine), Dump(stored));
    QVERIFY(B(f.S.get(), &f.Wang).LoadBill(r.Id, stored));
    QCOMPARE(stored.Checkman, QStringLiteral("li"));

    QVERIFY(B(f.S.get(), &f.Li).CheckBill(r));
    QVERIFY(r.Checkman.isEmpty());
    QVERIFY(!r.CheckTime.isValid());
    QVERIFY(B(f.S.get(), &f.Wang).LoadBill(r.Id, stored));
    QVERIFY(stored.Checkman.isEmpty());
    QVERIFY(!stored.CheckTime.isValid());
    const TDBParams id{DBParam("Id", r.Id)};
    QVERIFY(f.S->ScalarValue("select CheckTime from " + table + " where Id=:Id", id).isNull());
    QVERIFY(f.S->ScalarValue("select Checkman from " + table + " where Id=:Id", id)
                .toString()
                .isEmpty());
}

// The neighbours of three bills that save() stores one after the other: none before the first
// and after the last, and no last bill before the first is saved.
template <class B, class R> void CheckNeighbours(B& bill, const std::function<R()>& save) {
    int last = -1;
    QVERIFY(!bill.GetLastId(last));
    QCOMPARE(last, 0);
    const R a = save();
    const R b = save();
    const R c = save();
    QCOMPARE(bill.GetPriorId(a), 0);
    QCOMPARE(bill.GetNextId(a), b.Id);
    QCOMPARE(bill.GetPriorId(c), b.Id);
    QCOMPARE(bill.GetNextId(c), 0);
    QVERIFY(bill.GetLastId(last));
    QCOMPARE(last, c.Id);
}
