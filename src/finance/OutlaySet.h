#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "finance/BillFinder.h"

// Criteria of the outlay list (the expense query window and the outlay finder). The name
// criteria are kept for the window but not applied.
class TOutlayWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TOutlayWhere(QObject* parent = nullptr);

    TField* BillIdFld;
    TField* CodeFld; // part of the bill number
    TField* BizDate1Fld;
    TField* BizDate2Fld; // the whole end day included
    TField* ItemIdFld;
    TField* ItemNameFld;
    TField* BankIdFld;
    TField* BankNameFld;
    TField* Fund1Fld; // amount from (included)
    TField* Fund2Fld; // amount below (excluded)
    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* HandmanIdFld;
    TField* HandmanNameFld;
    TField* SalemanIdFld;
    TField* SignIdFld; // 1 增加, -1 减少
    TField* DeptIdFld;
};

// The list of outlays with the names of item, account, client, handler, department and
// salesman, and the amount in words (for printing).
class TOutlaySet : public TRecordSet, public TStampFields {
    Q_OBJECT
public:
    explicit TOutlaySet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // The outlays matching Where, by Id; returns the number found.
    int Search();

    TOutlayWhere* Where; // owned by the set

    TField* IdFld;
    TField* CodeFld;
    TField* BizDateFld;
    TField* SignFld;
    TField* ItemIdFld;
    TField* ItemNameFld;
    TField* BankIdFld;
    TField* BankNameFld;
    TField* FundFld;
    TField* HouseIdFld;
    TField* HouseNameFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* HandmanIdFld;
    TField* HandmanNameFld;
    TField* FundCnCalcFld;

protected:
    void AfterOpen() override;
};

// The result list of the outlay finder window.
class TOutlayFinder : public TBillFinderOf<TOutlaySet, TOutlayWhere, &TOutlayWhere::BizDate1Fld,
                                           &TOutlayWhere::BizDate2Fld> {
public:
    using TBillFinderOf::TBillFinderOf;
};
