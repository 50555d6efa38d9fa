#pragma once
#include "data/RecordSet.h"

#include <QDateTime>
#include <QString>

// One earlier price of a goods item, as the price history hands it to a bill window.
struct RSalePrice {
    QDateTime BizDate;
    QString BizType; // "报价", "订单" or "发货"
    double Price = 0;
    double Qty = 0;
    QString UnitName;
    QString ClientName;
    QString dlNote;
    int BillId = 0;
    int BillKind = 0; // 5 quotation, 0 order, 1 delivery
};

// Every price at which a goods item was quoted, ordered or delivered, newest day first; on
// the same day orders, then deliveries, then quotations.
class TSalePriceSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TSalePriceSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    int OpenForWare(int wareId);
    RSalePrice AsRecord() const;

    TField* BizDateFld;
    TField* BizTypeFld;
    TField* PriceFld;
    TField* QtyFld;
    TField* UnitNameFld;
    TField* ClientNameFld;
    TField* dlNoteFld;
    TField* BillIdFld;
    TField* BillKindFld;
};
