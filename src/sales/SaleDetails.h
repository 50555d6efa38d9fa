#pragma once
#include "data/RecordSet.h"
#include "sales/BillListFields.h"
#include "sales/BillStore.h"
#include "sales/SaleSet.h"

#include <QDateTime>
#include <QString>

// One delivery line with its bill, as the invoice line picker takes it over.
struct RSaleDetail : RWareText, RWareSpec {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    int HouseId = 0;
    QString HouseName;
    int ClientId = 0;
    int SalemanId = 0;
    QString SalemanName;
    QString ClientName;
    QString TypeName;
    double UnitRate = 0;
    QString UnitName;
    double Qty = 0; // signed by the sale type
    double Price = 0;
    double Discount = 0;
    double Fund = 0; // signed by the sale type
    QString dlNote;
    int dlId = 0;
    int OrdlId = 0;
    QString OrdCode;
};

// One row per delivery line (once per invoice line that refers to it), with its bill, goods,
// order and invoice. Quantities and amounts carry the sign of the bill's sale type.
class TSaleDetails : public TRecordSet,
                     public THouseClientFields,
                     public TWareFields,
                     public TWareSpecFields {
    Q_OBJECT
public:
    explicit TSaleDetails(TDatabase* db = nullptr, QObject* parent = nullptr);

    int Search(TSaleWhere& where);
    RSaleDetail AsData() const;

    TField* BillIdFld; // Id
    TField* CodeFld;
    TField* BizDateFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TypeIdFld;
    TField* TypeNameFld;
    TField* ConveyancerFld;
    TField* TranscostsFld;
    TField* TranscodeFld;
    TField* NoteFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* DiscountFld;
    TField* FundFld;
    TField* OrdlIdFld;
    TField* OrdCodeFld;
    TField* InnerPriceFld;
    TField* InnerFundFld;
    TField* dlNoteFld;
    TField* dlIdFld;
    TField* InvIdFld;
    TField* InvNoFld;
    TField* InvDateFld;
};
