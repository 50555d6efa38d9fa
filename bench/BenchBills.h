#pragma once
// Deliveries that the sales benchmarks save or show.
#include "sales/SaleBill.h"

#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

// A new delivery of the first 20 goods, 3 of each at their first sale price; `withCodes` also
// fills each line's goods code, as the line picker does.
inline RSale TwentyLines(TDatabase& db, bool withCodes) {
    RSale s;
    s.BizDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    s.ClientId = 1;
    s.HouseId = 1;
    s.SalemanId = 1;
    s.TypeId = 1;
    QSqlQuery q = db.Query(
        withCodes ? QStringLiteral("select Id, Code, SalePrice1, CostPrice from ware order by Id")
                  : QStringLiteral("select Id, SalePrice1, CostPrice from ware order by Id"));
    const int price = withCodes ? 2 : 1; // the column of the sale price; the cost follows
    while (s.Lines.size() < 20 && q.next()) {
        RSaledl l;
        l.WareId = q.value(0).toInt();
        if (withCodes) {
            l.WareCode = q.value(1).toString();
        }
        l.Qty = 3.0;
        l.Price = q.value(price).toDouble();
        l.Discount = 1.0;
        l.Fund = 3.0 * q.value(price).toDouble();
        l.CostPrice = q.value(price + 1).toDouble();
        s.TotalFund += *l.Fund;
        s.Lines << l;
    }
    return s;
}

// Saves the delivery; a failure ends the benchmark.
inline void SaveOrExit(const TSaleBill& bill, RSale& s) {
    QString message;
    if (!bill.SaveBill(s, message)) {
        std::fprintf(stderr, "bench: save failed: %s\n", qPrintable(message));
        std::exit(1);
    }
}

// A delivery of `count` lines of the first 50 goods, never saved: the window's work alone.
inline RSale LongBill(int count) {
    RSale bill;
    bill.TypeId = 1;
    for (int i = 0; i < count; ++i) {
        RSaledl l;
        l.WareId = 1 + i % 50;
        l.WareCode = QStringLiteral("W%1").arg(i);
        l.Qty = 1.0 + i;
        l.Price = 2.5;
        l.Discount = 1.0;
        l.Fund = (1.0 + i) * 2.5;
        bill.Lines << l;
    }
    return bill;
}
