#pragma once
#include "sales/GoodsBill.h"
#include "sales/QuotBill.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// A sales order line (table orderfrmdl). Fund = Qty × Price × Discount, 2 decimals.
struct ROrderdl : RGoodsLine {
    NFloat Discount;
};
using ROrderdls = QVector<ROrderdl>;

// A sales order (table orderfrm) with its lines. Id 0: not saved yet.
struct ROrder : RGoodsHead {
    NInt TypeId;
    QString TypeName;
    QDateTime TimeLimit; // delivery deadline; invalid = none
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
