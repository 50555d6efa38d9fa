#pragma once
#include "sales/GoodsBill.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// A quotation line ("报价单" detail, table quotationfrmdl). Fund = Qty × Price, 2 decimals.
struct RQuotdl : RGoodsLine {};
using RQuotdls = QVector<RQuotdl>;

// A quotation (table quotationfrm) with its lines. Id 0: not saved yet.
struct RQuot : RGoodsHead {
    QDateTime TimeLimit; // valid until; invalid = none
    RQuotdls Lines;
};

// Quotations: load, save, drop, check and browse. Holds no bill; works on the record passed.
class TQuotBill : public TStoredBill<RQuot> {
public:
    using TAfterSave = std::function<bool(RQuot&)>;
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TQuotBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    bool LoadBill(int id, RQuot& bill) const;
    bool SaveBill(RQuot& bill, QString& message, const TAfterSave& afterSave = {}) const;
    bool DropBill(const RQuot& bill, QString& message) const;
};
