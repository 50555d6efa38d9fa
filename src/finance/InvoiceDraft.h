#pragma once
#include "sales/SaleDetails.h"

#include <QList>
#include <QVector>

// Which chosen delivery lines a new invoice takes ("生成发票单" of the sales report): the rows
// are visited in the order of the result list, whatever the order they were chosen in; a row
// of another client than the one before stops everything; rows that already carry an invoice
// date are counted and left out.
struct TInvoiceDraft {
    enum TOutcome { TwoClients, AllInvoiced, Ready };
    TOutcome Outcome = Ready;
    int Skipped = 0;
    QVector<RSaleDetail> Lines;
};

// rows: positions in the set's current order (any order, repeats ignored). The current row
// of the set is kept.
TInvoiceDraft DraftInvoice(TSaleDetails& details, QList<int> rows);
