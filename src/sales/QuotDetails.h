#pragma once
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "sales/BillListFields.h"
#include "sales/BillStore.h"
#include "sales/QuotSet.h"

// One row per quotation line with its quotation; and the last price quoted to a client.
class TQuotDetails : public TRecordSet,
                     public TStampFields,
                     public TDocumentFields,
                     public THouseClientFields,
                     public TWareFields,
                     public TWareSpecFields {
    Q_OBJECT
public:
    explicit TQuotDetails(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Without criteria nothing is done.
    int Search(TQuotWhere* where);
    // The price of the newest quotation line of that goods item for that client (checked or
    // not, valid or not); the higher line wins on the same date. None when never quoted.
    static NFloat LastQuotedPrice(int clientId, int wareId, TDatabase* db = nullptr);

    TField* BillIdFld; // Id
    TField* TimeLimitFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* FundFld;
    TField* dlNoteFld;
    TField* SalemanIdFld;
    TField* QuotmanNameFld;
};
