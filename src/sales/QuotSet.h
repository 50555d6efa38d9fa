#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "sales/BillListFields.h"
#include "sales/SaleSet.h"

// Criteria for quotation searches and the quotation details.
class TQuotWhere : public TCustomWhere, public TGoodsWhereFields, public THouseClientFields {
    Q_OBJECT
public:
    explicit TQuotWhere(QObject* parent = nullptr);
    // Clears the search criteria (the names shown beside the keys stay).
    void Clear() override;

    TField* BillIdFld;
    TField* BeginDateFld;
    TField* EndDateFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* CodeFld;     // substring of the quotation number
    TField* BillCodeFld; // substring of the free reference (OldCode)
    TField* WareCodeXFld;
    TField* WareLookIdXFld;
    TField* WareNameXFld;
    TField* NoteFld;
};

// The list of quotations.
class TQuotSet : public TRecordSet,
                 public TStampFields,
                 public TDocumentFields,
                 public THouseClientFields,
                 public TClientContactFields {
    Q_OBJECT
public:
    explicit TQuotSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    int Search(TQuotWhere& where);
    bool SearchById(int id);

    TField* IdFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TotalFundFld;
    TField* TimeLimitFld;
};
