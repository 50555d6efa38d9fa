#pragma once
#include "sales/BillStore.h"

#include <QDateTime>
#include <QString>

class QSqlQuery;

// What every goods-document line (quotation, order, delivery) has. Fund is the line's amount
// with 2 decimals.
struct RGoodsLine : RWareText, RWareSpec {
    int dlId = 0; // below 1: not saved yet
    int MastId = 0;
    double UnitRate = 1;
    QString UnitName;
    NFloat Qty;
    NFloat Price;
    NFloat Fund;
    QString dlNote;

    // Takes the goods, packing and amounts of another line; the keys (dlId, MastId) stay.
    void TakeGoods(const RGoodsLine& from);
};

// What every goods-document master row has. Id 0: not saved yet.
struct RGoodsHead : RBillStamp {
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
    double TotalFund = 0;
};

// The common columns of a master row read with the names of the master select ("HouseName",
// "ClientName", "SalemanName" from the joins).
void ReadGoodsHead(const QSqlQuery& q, const TColumns& c, RGoodsHead& head);
// The common columns of a line read with the names of the line select ("WareCode", ... from
// the join with ware).
void ReadGoodsLine(const QSqlQuery& q, const TColumns& c, RGoodsLine& line);
// Parameters of the common master columns (Code, OldCode, BizDate, ClientId, SalemanId,
// HouseId, TotalFund, Billman, BillTime, Note, Id).
TDBParams GoodsHeadParams(const RGoodsHead& head);
// Parameters of the common line columns (MastId, WareId, WareColor, WareSize, WareProp,
// UnitName, UnitRate, Qty, Price, Fund, dlNote, dlId).
TDBParams GoodsLineParams(const RGoodsLine& line);
// A new, unsaved head made from an earlier document: today to the second, the same
// department, salesman, client and total, made by billman.
void StartFromHead(const RGoodsHead& from, RGoodsHead& to, const QString& billman);
