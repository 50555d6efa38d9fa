#pragma once
#include "data/ClientDataSet.h"
#include "sales/BillListFields.h"
#include "sales/SaleSet.h"

#include <QHash>
#include <QVariant>
#include <QVector>

class TDatabase;

// Profit summaries: one row per dimension item with the base quantity sold, the sale amount
// and its share, the settlement and cost amounts, the expenses booked to the item and a
// profit. Amounts follow the sale type's sign, so returns reduce them. Every Calculate
// rebuilds the rows from scratch.
class TSumBy : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TSumBy(TDatabase* db = nullptr, QObject* parent = nullptr);

    virtual void Calculate(TSaleWhere& where) = 0;

    TField* ItemFld = nullptr; // the field that names the row
    TField* QtyFld = nullptr;
    TField* SaleFundFld = nullptr;
    TField* SalePercentFld = nullptr;
    TField* InnerFundFld = nullptr;
    TField* CostFundFld = nullptr;
    TField* OutlayFundFld = nullptr;
    TField* ProfitFundFld = nullptr;

protected:
    // The grouped sales of one dimension item (Null where the database summed only Nulls).
    struct TSales {
        QVariant Key;
        QVariant Qty;
        QVariant SaleFund;
        QVariant InnerFund;
        QVariant CostFund;
        QVariant Commission;
        QVector<QVariant> Extra; // further columns of the statement, in order
    };
    enum class TProfit {
        Commission, // the commission of the sales less the expenses
        Margin      // sale amount less cost less expenses
    };

    TDatabase& Db() const;
    // Declares the common figure fields after the member's own and opens the empty table.
    void DeclareFigures();
    // The date range of the criteria as " and BizDate>=..." fragments.
    QString DateConditions(TSaleWhere& where) const;
    // Every criterion of the goods members, on sale m, saledl d and ware w.
    QString GoodsConditions(TSaleWhere& where) const;
    // "select key, sum(Sign*Fund) from outlay ... group by key" by integer key.
    QHash<int, QVariant> ReadOutlay(const QString& keyColumn, const QString& dates) const;
    // Runs a grouped sales statement whose columns are key, Qty, SaleFund, InnerFund, CostFund,
    // then (withCommission) the commission, then extra columns. Adds the sale amounts to m_total.
    QVector<TSales> ReadSales(const QString& sql, bool withCommission);
    // Writes the figures of one row: sales may be null (nothing sold), outlay Null (none).
    void SetFigures(QVector<QVariant>& row, const TSales* sales, const QVariant& outlay,
                    TProfit profit) const;
    // Replaces every row at once and goes to the first.
    void Load(QVector<QVector<QVariant>>&& rows);
    QVector<QVariant> NewRow() const { return QVector<QVariant>(FieldCount()); }

    TDatabase* m_db;
    double m_total = 0; // the sale amount of the whole query, for the shares

private:
    Q_DISABLE_COPY(TSumBy)
};

class TSumByClient : public TSumBy, public TClientContactFields {
    Q_OBJECT
public:
    explicit TSumByClient(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate(TSaleWhere& where) override;

    TField* ClientIdFld;
    TField* ClientNameFld;
};

class TSumByHouse : public TSumBy {
    Q_OBJECT
public:
    explicit TSumByHouse(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate(TSaleWhere& where) override;

    TField* HouseIdFld;
    TField* HouseNameFld;
};

class TSumBySaleman : public TSumBy {
    Q_OBJECT
public:
    explicit TSumBySaleman(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate(TSaleWhere& where) override;

    TField* SalemanIdFld;
    TField* SalemanNameFld;
};

class TSumByWareclass : public TSumBy {
    Q_OBJECT
public:
    explicit TSumByWareclass(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate(TSaleWhere& where) override;

    TField* CataCodeFld;
    TField* CataNameFld;
};

class TSumByWare : public TSumBy, public TWareFields {
    Q_OBJECT
public:
    explicit TSumByWare(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate(TSaleWhere& where) override;
};
