#pragma once
#include "finance/FinanceDemo.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

class TDatabase;

// A realistic demonstration database, the same for the same options: categories, districts,
// goods with packing units, clients, employees, departments, quotations, orders and delivery
// bills (partly against orders, some of them returns), terminated order lines, and the money
// side: receipts, other receivables, outlays and invoices. Bills are
// spread over the years before Today; every bill carries the number it would have had if
// saved on its business date, and no month holds more than 9999 bills of a kind.
struct TDemoOptions {
    int Clients = 200;
    int Goods = 500;
    int Bills = 1000; // delivery bills; quotations and orders in proportion
    quint64 Seed = 1;
    QDate Today = QDate::currentDate();
};

struct TDemoSummary {
    int Clients = 0;
    int Goods = 0;
    int Quotations = 0;
    int QuotationLines = 0;
    int Orders = 0;
    int OrderLines = 0;
    int Bills = 0;
    int BillLines = 0;
    int Returns = 0;
    int Terminated = 0;
    TDemoMoneySummary Money;
};

// The first business day of the data: three years before today, earlier when a month would
// otherwise hold more than 9999 of the given number of bills.
QDate DemoFirstDay(int bills, const QDate& today);
// Dates of count bills, in order, spread evenly over [first, last] so that every month gets its
// share and no more.
QVector<QDate> SpreadDemoDates(int count, const QDate& first, const QDate& last, quint64 seed);

// Creates the tables when the database has none. Raises EQzError when it already holds
// goods, clients or documents, so that real data is never mixed with demonstration data.
TDemoSummary GenerateDemoData(TDatabase& db, const TDemoOptions& options,
                              const std::function<void(const QString&)>& progress = {});
