#pragma once
#include <QDateTime>
#include <QTest>

// What the tests' bills share.

// The head of the goods documents: the client on the date, department 1 and salesman 1; with
// a type for the kinds that have one.
template <class R> void SetHead(R& r, int clientId, const QDateTime& date) {
    r.ClientId = clientId;
    r.HouseId = 1;
    r.SalemanId = 1;
    r.BizDate = date;
}

template <class R> void SetHead(R& r, int clientId, const QDateTime& date, int typeId) {
    SetHead(r, clientId, date);
    r.TypeId = typeId;
}

// Saves or fails the test with the returned message.
#define QZ_SAVE(bill, record)                                                                      \
    do {                                                                                           \
        QString qzSaveMessage;                                                                     \
        QVERIFY2((bill).SaveBill((record), qzSaveMessage), qPrintable(qzSaveMessage));             \
    } while (0)
