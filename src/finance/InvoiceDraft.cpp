/*
 * Builds an invoice draft from chosen rows of a TSaleDetails set. The rows are sorted and
 * deduplicated, then visited through the set's record cursor, and each line without an invoice
 * date is copied. Finally the cursor is put back.
 */
#include "finance/InvoiceDraft.h"

#include <algorithm>

TInvoiceDraft DraftInvoice(TSaleDetails& details, QList<int> rows) {
    TInvoiceDraft d;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int keep = details.RecNo();
    const int client = details.ClientIdFld->Index();
    const int invDate = details.InvDateFld->Index();
    bool first = true;
    int previousClient = 0;
    for (const int r : rows) {
        if (r < 0 || r >= details.RecordCount()) {
            continue;
        }
        const int c = details.ValueAt(r, client).toInt();
        if (!first && c != previousClient) {
            d.Outcome = TInvoiceDraft::TwoClients;
            d.Lines.clear();
            break;
        }
        first = false;
        previousClient = c;
        if (!details.ValueAt(r, invDate).isNull()) {
            ++d.Skipped;
            continue;
        }
        // Rows are 0-based positions while RecNo counts from 1, so row 0 is record 1. AsData then
        // copies the current record.
        details.SetRecNo(r + 1);
        d.Lines << details.AsData();
    }
    // Only a positive RecNo is put back. Otherwise the last visited row stays current.
    if (keep > 0) {
        details.SetRecNo(keep);
    }
    // A client clash keeps TwoClients with no lines. Otherwise no kept line, for example every row
    // invoiced or out of range, gives AllInvoiced.
    if (d.Outcome != TInvoiceDraft::TwoClients) {
        d.Outcome = d.Lines.isEmpty() ? TInvoiceDraft::AllInvoiced : TInvoiceDraft::Ready;
    }
    return d;
}
