#pragma once
#include "data/ClientDataSet.h"
#include "sales/BillListFields.h"

#include <QDate>

class QSqlQuery;
class TDatabase;

// What both client statements share: the opening balance ("结存", the day before the period)
// as the first row, then the rows of the statement in its order with a running balance
// rounded to two decimals at every row. TypeId is the bill kind of the row (1 delivery,
// 2 receipt, 3 other receivable, -1 opening).
class TShldinBookBase : public TQzClientDataSet {
    Q_OBJECT
public:
    // Rebuilds the statement of the client for the period (both days included); the elapsed
    // milliseconds are left in LostTime. A database error shows the SQL error box and ends
    // the operation silently, the rows built so far remain.
    void OpenBook(int clientId, const QDate& beginDate, const QDate& endDate);

    TField* BizDateFld;
    TField* BriefFld;
    TField* InFundFld;
    TField* OutFundFld;
    TField* BalanceFld;
    TField* BillIdFld;
    TField* TypeIdFld;
    TField* BillCodeFld;
    TField* BillNoteFld;
    TField* HouseNameFld;

protected:
    // alias: the prefix of the bill columns in the statement's criteria.
    TShldinBookBase(TDatabase* db, const QString& alias, QObject* parent);
    // BizDate 日期, Brief 摘要.
    void AddDateBriefFields();
    // InFund, OutFund and BalanceFund (应收款|增加, 减少, 结余).
    void AddFundFields();
    // BillId, TypeId, BillCode 编号, BillNote 备注, HouseName 部门.
    void AddBillFields();
    // The statement; criteria: the client and the period on the bill's alias, for every part.
    virtual QString Statement(const QString& criteria) const = 0;
    // The row's columns after the common ones.
    virtual void ReadMore(QVector<QVariant>& row, const QSqlQuery& q) const;

private:
    TDatabase* m_db;
    QString m_alias;
};

// The client statement (应收对账单): every delivery, other receivable, receipt and receipt
// discount of the client in the period by date, bill time and kind (documents raising the
// receivable before receipts of the same moment).
class TShldinBook : public TShldinBookBase {
    Q_OBJECT
public:
    explicit TShldinBook(TDatabase* db = nullptr, QObject* parent = nullptr);

protected:
    QString Statement(const QString& criteria) const override;
};

// The detailed statement (应收明细账): the same, with one row per delivery line (goods,
// quantity, price, and the date and number of the invoice it is on), a row for a delivery's
// freight and one for its allowance.
class TShldinBookdl : public TShldinBookBase, public TWareSpecFields {
    Q_OBJECT
public:
    explicit TShldinBookdl(TDatabase* db = nullptr, QObject* parent = nullptr);

    TField* WareIdFld;
    TField* WareLookIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* InvDateFld;
    TField* InvNoFld;
    TField* dlNoteFld;

protected:
    QString Statement(const QString& criteria) const override;
    void ReadMore(QVector<QVariant>& row, const QSqlQuery& q) const override;
};
