#pragma once
#include "data/ClientDataSet.h"
#include "sales/SaleSet.h"

// One row per delivery bill: its signed total, what receipts paid and discounted on it, and
// the balance. Bills without lines are never listed.
class TSaleGathering : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TSaleGathering(TDatabase* db = nullptr, QObject* parent = nullptr);

    void Calculate(TSaleWhere& where);
    // Only the bills whose balance is not 0 stay visible.
    void OnlyOpen();

    TField* BillIdFld; // Id
    TField* CodeFld;
    TField* BizDateFld;
    TField* HouseIdFld;
    TField* HouseNameFld;
    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TypeIdFld;
    TField* TypeNameFld;
    TField* NoteFld;
    TField* TotalFundFld;
    TField* PaymentFundFld;
    TField* DiscountFundFld;
    TField* BalanceFundFld;

private:
    TDatabase& Db() const;
    TDatabase* m_db;
};
