#pragma once
#include "data/ClientDataSet.h"
#include "sales/BillListFields.h"
#include "sales/BillStore.h"
#include "sales/OrderSet.h"

#include <QDateTime>
#include <QString>

// One order line with its progress, as the delivery's order-line picker takes it over.
struct ROrderProgress : RWareText, RWareSpec {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    int ClientId = 0;
    int OrderdlId = 0;
    double WareCostPrice = 0;
    double WareInnerPrice = 0;
    int WareProfitRate = 0;
    double UnitRate = 0;
    QString UnitName;
    double OrderQty = 0; // base units
    double CompleteQty = 0;
    double ResidualQty = 0;
    double Price = 0;
    double Discount = 0;
    double Fund = 0;
    QString dlNote;
};

// Order lines with ordered, delivered and outstanding quantities (in base units), the last
// delivery date and the completion flag: "" open, "中止" terminated, "√" done. Nothing of it
// is stored: deliveries against the line and the termination mark (ordercom) decide.
class TOrderProgress : public TQzClientDataSet, public TWareFields, public TWareSpecFields {
    Q_OBJECT
public:
    explicit TOrderProgress(TDatabase* db = nullptr, QObject* parent = nullptr);

    void Calculate(TOrderWhere& where);
    static void Calculate(TOrderProgress& set, TOrderWhere& where);
    // Terminates the current row's order line, or revives it when it is terminated. False when
    // there is no row or another workstation did the same meanwhile.
    bool ToggleTerminate();
    ROrderProgress AsData() const;

    // The completion flag of a row.
    static QString ComFlagOf(double residualQty, bool terminated);
    // The conditions of the criteria on orderfrm m, orderfrmdl d, ware w and wareclass a
    // (UnFinished is applied to the computed rows, not here).
    static QString Conditions(TOrderWhere& where, const TDatabase& db);

    TField* BillIdFld; // Id
    TField* CodeFld;
    TField* BizDateFld;
    TField* TypeIdFld;
    TField* TypeNameFld;
    TField* HouseIdFld;
    TField* HouseNameFld;
    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TimeLimitFld;
    TField* NoteFld;
    TField* OrderdlIdFld;
    TField* WarecataCodeFld;
    TField* WareCostPriceFld;
    TField* WareInnerPriceFld;
    TField* WareProfitRateFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld; // ordered, in the line's unit
    TField* OrderQtyFld;
    TField* CompleteQtyFld;
    TField* ResidualQtyFld;
    TField* LastSendDateFld;
    TField* PriceFld;
    TField* DiscountFld;
    TField* FundFld;
    TField* dlNoteFld;
    TField* ComIdFld;
    TField* ComFlagFld;

private:
    TDatabase& Db() const;
    TDatabase* m_db;
};
