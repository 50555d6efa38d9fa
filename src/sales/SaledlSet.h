#pragma once
#include "data/ClientDataSet.h"
#include "sales/OrderBill.h"
#include "sales/QuotBill.h"
#include "sales/SaleBill.h"

// The goods lines of a bill while the bill window edits them: one field per member of the
// line record, in the record's order. AsDatas reads (after posting a pending edit) and writes
// all rows at once.

class TSaledlSet : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TSaledlSet(QObject* parent = nullptr);
    RSaledls AsDatas();
    void SetAsDatas(const RSaledls& lines);

    TField* dlIdFld;
    TField* MastIdFld;
    TField* WareIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* WareColorFld;
    TField* WareSizeFld;
    TField* WarePropFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* DiscountFld;
    TField* FundFld;
    TField* dlNoteFld;
    TField* OrdlIdFld;
    TField* OrdCodeFld;
    TField* CostPriceFld;
    TField* InnerPriceFld;
    TField* ProfitRateFld;
};

class TOrderdlSet : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TOrderdlSet(QObject* parent = nullptr);
    ROrderdls AsDatas();
    void SetAsDatas(const ROrderdls& lines);

    TField* dlIdFld;
    TField* MastIdFld;
    TField* WareIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* WareColorFld;
    TField* WareSizeFld;
    TField* WarePropFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* DiscountFld;
    TField* FundFld;
    TField* dlNoteFld;
};

class TQuotdlSet : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TQuotdlSet(QObject* parent = nullptr);
    RQuotdls AsDatas();
    void SetAsDatas(const RQuotdls& lines);

    TField* dlIdFld;
    TField* MastIdFld;
    TField* WareIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* WareColorFld;
    TField* WareSizeFld;
    TField* WarePropFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* FundFld;
    TField* dlNoteFld;
};
