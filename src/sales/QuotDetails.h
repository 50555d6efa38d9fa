#pragma once
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "sales/BillStore.h"
#include "sales/QuotSet.h"

// One row per quotation line with its quotation; and the last price quoted to a client.
class TQuotDetails : public TRecordSet, public TStampFields {
    Q_OBJECT
public:
    explicit TQuotDetails(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Without criteria nothing is done.
    int Search(TQuotWhere* where);
    // The price of the newest quotation line of that goods item for that client (checked or
    // not, valid or not); the higher line wins on the same date. None when never quoted.
    static NFloat LastQuotedPrice(int clientId, int wareId, TDatabase* db = nullptr);

    TField* BillIdFld; // Id
    TField* CodeFld;
    TField* OldCodeFld;
    TField* BizDateFld;
    TField* HouseIdFld;
    TField* HouseNameFld;
    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* TimeLimitFld;
    TField* WareIdFld;
    TField* WareLookIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* WareColorFld;
    TField* WareSizeFld;
    TField* WarePropFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* FundFld;
    TField* dlNoteFld;
    TField* SalemanIdFld;
    TField* QuotmanNameFld;
};
