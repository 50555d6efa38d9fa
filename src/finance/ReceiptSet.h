#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "finance/BillFinder.h"
#include "finance/ReceiptBill.h"

// Criteria of the receipt list; a Null criterion is not applied.
class TReceiptWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TReceiptWhere(QObject* parent = nullptr);

    TField* BillIdFld;
    TField* BizDate1Fld; // from this day
    TField* BizDate2Fld; // to this day, the whole day included
};

// Receipt headers with the names of client, account, handler and department, and the
// calculated total received and its amount in words (for printing).
class TReceiptSet : public TRecordSet,
                    public TStampFields,
                    public TFnBillHeadFields,
                    public THandmanDeptFields {
    Q_OBJECT
public:
    explicit TReceiptSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // The receipts matching Where, by Id; returns the number found.
    int Search();

    TReceiptWhere* Where; // owned by the set

    TField* PreFundFld;
    TField* OtherFundFld;
    TField* RecFundFld; // the PayFund column
    TField* DisFundFld;
    TField* TotalFundCalcFld;
    TField* SignFld;
    TField* BankIdFld;
    TField* BankNameFld;
    TField* TotalFundCnCalcFld;

protected:
    void AfterOpen() override;
};

// The lines of one receipt while the receipt window edits them.
class TReceiptdlSet : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TReceiptdlSet(QObject* parent = nullptr);
    // Posts a pending edit, then every row in data-set order.
    RReceiptdls AsDatas();
    // Replaces all rows by the lines, in array order, and moves to the first.
    void SetAsDatas(const RReceiptdls& lines);

    TField* dlIdFld;
    TField* MastIdFld;
    TField* SaleIdFld;
    TField* SaleCodeFld;
    TField* SaleDateFld;
    TField* SalemanFld;
    TField* ShldFundFld;
    TField* RecpFundFld;
    TField* dlRecFundFld; // the dlPayFund field
    TField* dlDisFundFld;
    TField* dlNoteFld;
};

// The result list of the receipt finder window.
class TReceiptFinder : public TBillFinderOf<TReceiptSet, TReceiptWhere, &TReceiptWhere::BizDate1Fld,
                                            &TReceiptWhere::BizDate2Fld> {
public:
    using TBillFinderOf::TBillFinderOf;
};
