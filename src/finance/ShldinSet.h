#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "finance/BillFinder.h"

// Criteria of the other-receivable list. The client criteria are kept for the window but not
// applied by the search.
class TShldinWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TShldinWhere(QObject* parent = nullptr);
    // Empties BeginDate, EndDate and ClientId only.
    void Clear() override;

    TField* BillIdFld;
    TField* BeginDateFld;
    TField* EndDateFld; // the whole end day included
    TField* ClientIdFld;
    TField* ClientNameFld;
};

// The list of other-receivable bills with client, item, handler and department names.
class TShldinSet : public TRecordSet,
                   public TStampFields,
                   public TFnBillHeadFields,
                   public THandmanDeptFields {
    Q_OBJECT
public:
    explicit TShldinSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // The bills matching Where, by Id; returns the number found.
    int Search();
    // Deletes the current row's bill from the database, then the row.
    void DeleteCurrent() override;

    TShldinWhere* Where; // owned by the set

    TField* ItemIdFld;
    TField* ItemNameFld;
    TField* FundFld;
    TField* SignFld;
};

// The result list the other-receivable window keeps for its finder.
class TShldinFinder : public TBillFinderOf<TShldinSet, TShldinWhere, &TShldinWhere::BeginDateFld,
                                           &TShldinWhere::EndDateFld> {
public:
    using TBillFinderOf::TBillFinderOf;
};
