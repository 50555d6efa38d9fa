#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TDatabase;
namespace demo {
class TRandom;
}

// A delivery bill of the demonstration data, as the money side needs it.
struct TDemoDelivery {
    int Id = 0;
    QString Code;
    QDate Date;
    int Client = 0;
    int Saleman = 0;
    int House = 0;
    int Sign = 1;      // the sale type's sign
    double Total = 0;  // the bill's TotalFund, unsigned
    int FirstLine = 0; // index into TDemoMoneyInput::Lines
    int Lines = 0;
};

struct TDemoDeliveryLine {
    int dlId = 0;
    double Fund = 0; // unsigned, as stored
};

struct TDemoMoneyInput {
    QDate Today;
    int Employees = 0;
    int Houses = 0;
    int Clients = 0;
    QStringList Billmen;
    QVector<TDemoDelivery> Sales; // in date order
    QVector<TDemoDeliveryLine> Lines;
};

struct TDemoMoneySummary {
    int Receipts = 0;
    int ReceiptLines = 0;
    int Advances = 0; // receipts with an advance payment
    int Refunds = 0;  // receipts that pay money back
    int OtherReceivables = 0;
    int Outlays = 0;
    int Invoices = 0;
    int InvoiceLines = 0;
};

// Receipts settling deliveries fully or partly (with small discounts, other money, advances
// and refunds), other receivables, outlays and monthly invoices over the delivery lines, inside
// the caller's transaction. Every document gets the number it would have had on its date.
TDemoMoneySummary GenerateMoneyDemo(TDatabase& db, demo::TRandom& rnd, const TDemoMoneyInput& in);
