#pragma once
#include "data/ClientDataSet.h"
#include "sales/BillListFields.h"

class QWidget;
class TDatabase;

// Criteria of the receivable summary: the period (both dates are always given by the window),
// the department and a client search text (look-up code, name or telephone contains it).
class TShldinFundWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TShldinFundWhere(QObject* parent = nullptr);

    TField* BeginDateFld;
    TField* EndDateFld;
    TField* DeptIdFld;
    TField* DeptNameFld;
    TField* ClientKeyFld;
};

// The receivable summary, one row per client: advance payments, receivables raised and money
// received before the period (A), in it (1) and up to its end (Z, and the closing fields
// without suffix), invoiced and not invoiced delivery amounts, and the balance. Amounts of 0
// stay Null; BalanceFund is always filled.
class TShldinFundSet : public TQzClientDataSet, public TClientContactFields {
    Q_OBJECT
public:
    explicit TShldinFundSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Rebuilds the summary from Where: nine period queries once, then every client is looked
    // up in their results. Progress goes to OnProgress (count = clients, position = rows
    // built) after each client. Returns the elapsed milliseconds, also left in LostTime.
    double Calc();
    // Report group 11, data set "d0".
    void Print(QWidget* owner = nullptr);

    TShldinFundWhere* Where() const { return m_where; }

    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* ClientBankFld;
    TField* ClientBankIdFld;
    TField* PreoutFundAFld;
    TField* PreoutFund1Fld;
    TField* PreoutFundZFld; // PreoutFund
    TField* ShldinFundAFld;
    TField* ShldinFund1Fld;
    TField* ShldinFundZFld; // ShldinFund
    TField* PayFundAFld;
    TField* PayFund1Fld;
    TField* PayFundZFld;
    TField* InvFundAFld;
    TField* InvFund1Fld;
    TField* InvFundZFld;
    TField* UinvFundAFld;
    TField* UinvFund1Fld;
    TField* UinvFundZFld;
    TField* BalanceFundFld;

private:
    TDatabase* m_db;
    TShldinFundWhere* m_where;
};
