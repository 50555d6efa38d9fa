#pragma once
#include "sales/BillStore.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// A quotation line ("报价单" detail, table quotationfrmdl). Fund = Qty × Price, 2 decimals.
struct RQuotdl {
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
    NFloat Fund;
    QString dlNote;
};
using RQuotdls = QVector<RQuotdl>;

// A quotation (table quotationfrm) with its lines. Id 0: not saved yet.
struct RQuot {
    int Id = 0;
    QString Code;
    QString OldCode;
    QDateTime BizDate;
    NInt HouseId;
    NInt SalemanId;
    NInt ClientId;
    QString HouseName;
    QString SalemanName;
    QString ClientName;
    QDateTime TimeLimit; // valid until; invalid = none
    double TotalFund = 0;
    QString Billman;
    QString Checkman;
    QDateTime BillTime;
    QDateTime CheckTime;
    QString Note;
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
