#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "finance/SlInvBill.h"
#include "sales/BillListFields.h"

// Criteria of the invoice list. A key counts when above 0, a text when not empty, a date when
// not Null; Checks: Null any, true checked only, false unchecked only.
class TSlInvWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TSlInvWhere(QObject* parent = nullptr);

    TField* BillIdFld;
    TField* BeginDateFld;
    TField* EndDateFld;
    TField* ClientIdFld;
    TField* HandmanIdFld;
    TField* CodeFld;
    TField* InvCodeFld;
    TField* InvNoFld;
    TField* ChecksFld;
};

// The list of invoice headers (the finder's grid, printing an invoice's head).
class TSlInvSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TSlInvSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Invoices matching the criteria in Id order; returns the number found. The handler
    // criterion is applied too (the finder offers it).
    int Search(TSlInvWhere& where);

    TField* IdFld;
    TField* CodeFld;
    TField* InvCodeFld;
    TField* InvNoFld;
    TField* InvDateFld;
    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* TotalFundFld;
    TField* HandmanIdFld;
    TField* HandmanNameFld;
    TField* NoteFld;
    TField* BillmanFld;
    TField* BillTimeFld;
    TField* CheckmanFld;
    TField* CheckTimeFld;
};

// The lines of one invoice in memory, as the invoice window edits and prints them.
class TSlInvdlSet : public TQzClientDataSet, public TWareSpecFields {
    Q_OBJECT
public:
    explicit TSlInvdlSet(QObject* parent = nullptr);

    // Every row in data-set order (a pending edit is posted first).
    RSlInvdls AsDatas();
    // Replaces the rows by one per element and moves to the first.
    void SetAsDatas(const RSlInvdls& lines);

    TField* dlIdFld;
    TField* MastIdFld;
    TField* SaledlIdFld;
    TField* WareIdFld;
    TField* WareLookIdFld;
    TField* WareNameFld;
    TField* WareCodeFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* WareBarcodeFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* FundFld;
    TField* TaxFld;
    TField* PurePriceFld;
    TField* dlNoteFld;
    TField* OrderCodeFld;
    TField* PlanCodeFld;
    TField* AppCodeFld;
};
