#pragma once
#include "data/ClientDataSet.h"

#include <QDate>

class TDatabase;

// The client statement (应收对账单): the opening balance ("结存", the day before the period),
// then every delivery, other receivable, receipt and receipt discount of the client in the
// period by date, bill time and kind (documents raising the receivable before receipts of the
// same moment), with a running balance rounded to two decimals at every row.
// TypeId is the bill kind of the row (1 delivery, 2 receipt, 3 other receivable, -1 opening).
class TShldinBook : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TShldinBook(TDatabase* db = nullptr, QObject* parent = nullptr);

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

private:
    TDatabase* m_db;
};

// The detailed statement (应收明细账): the same, with one row per delivery line (goods,
// quantity, price, and the date and number of the invoice it is on), a row for a delivery's
// freight and one for its allowance.
class TShldinBookdl : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TShldinBookdl(TDatabase* db = nullptr, QObject* parent = nullptr);

    void OpenBook(int clientId, const QDate& beginDate, const QDate& endDate);

    TField* BizDateFld;
    TField* BriefFld;
    TField* WareIdFld;
    TField* WareLookIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* WareColorFld;
    TField* WareSizeFld;
    TField* WarePropFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* InFundFld;
    TField* OutFundFld;
    TField* BalanceFld;
    TField* InvDateFld;
    TField* InvNoFld;
    TField* BillIdFld;
    TField* TypeIdFld;
    TField* BillCodeFld;
    TField* BillNoteFld;
    TField* HouseNameFld;
    TField* dlNoteFld;

private:
    TDatabase* m_db;
};
