#pragma once
#include "sales/BillStore.h"
#include "sales/QuotBill.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// A sales order line (table orderfrmdl). Fund = Qty × Price × Discount, 2 decimals.
struct ROrderdl {
    int dlId = 0; // below 1: not saved yet
    int MastId = 0;
    int WareId = 0;
    QString WareCode;
    QString WareName;
    QString WarePartNo;
    QString WareBrand;
    QString WarePackage;
    QString WareUnit;
    QString WareColor;
    QString WareSize;
    QString WareProp;
    double UnitRate = 1;
    QString UnitName;
    NFloat Qty;
    NFloat Price;
    NFloat Discount;
    NFloat Fund;
    QString dlNote;
};
using ROrderdls = QVector<ROrderdl>;

// A sales order (table orderfrm) with its lines. Id 0: not saved yet.
struct ROrder {
    int Id = 0;
    QString Code;
    QString OldCode;
    QDateTime BizDate;
    NInt HouseId;
    NInt SalemanId;
    NInt ClientId;
    NInt TypeId;
    QString HouseName;
    QString SalemanName;
    QString ClientName;
    QString TypeName;
    QDateTime TimeLimit; // delivery deadline; invalid = none
    double TotalFund = 0;
    QString Billman;
    QString Checkman;
    QDateTime BillTime;
    QDateTime CheckTime;
    QString Note;
    ROrderdls Lines;
};

// Sales orders: load, save, drop, check, browse, and a new order from a quotation.
class TOrderBill : public TStoredBill<ROrder> {
public:
    using TAfterSave = std::function<bool(ROrder&)>;
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TOrderBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    bool LoadBill(int id, ROrder& bill) const;
    bool SaveBill(ROrder& bill, QString& message, const TAfterSave& afterSave = {}) const;
    bool DropBill(const ROrder& bill, QString& message) const;
    // An unsaved order with the quotation's client, lines, quantities and prices.
    ROrder NewFromQuotation(const RQuot& quot) const;
};
