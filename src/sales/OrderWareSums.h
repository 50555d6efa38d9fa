#pragma once
#include "data/ClientDataSet.h"
#include "sales/BillListFields.h"
#include "sales/OrderSet.h"

// One row per goods item over the selected orders: ordered, delivered, terminated, outstanding
// and over-delivered quantities in base units, and the ordered amount.
class TOrderWareSums : public TQzClientDataSet, public TWareFields {
    Q_OBJECT
public:
    explicit TOrderWareSums(TDatabase* db = nullptr, QObject* parent = nullptr);

    void Calculate(TOrderWhere& where);

    TField* OrderQtyFld;
    TField* SaleQtyFld;
    TField* TerminateQtyFld;
    TField* ResidualQtyFld;
    TField* OverQtyFld; // negative: what was delivered beyond the order
    TField* OrderFundFld;
    TField* SaleFundFld;

private:
    TDatabase* m_db;
};
