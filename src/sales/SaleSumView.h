#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "sales/SaleSet.h"

#include <QString>

class TDatabase;

// The delivery lines behind the period summaries: one row per line with its date, signed
// quantity and amount (quantity × price, the discount not applied) and the keys of every
// dimension. Reads with the criteria record attached to it.
class TSaleCords : public TQuerySet {
    Q_OBJECT
public:
    explicit TSaleCords(TDatabase* db = nullptr, QObject* parent = nullptr);

    void SetWhere(TSaleWhere* where) { m_where = where; }
    TSaleWhere* Where() const { return m_where; }
    // Builds the statement from the attached criteria and opens it; returns the row count.
    int Search();

    TField* BizDateFld;
    TField* QtyFld;
    TField* FundFld;
    TField* CostFld;   // always 0.01, not used
    TField* MonthxFld; // the month of BizDate, computed here (the engines differ in it)
    TField* WareIdFld;
    TField* HouseIdFld;
    TField* SalemanIdFld;
    TField* ClientIdFld;
    TField* WarecataCodeFld;
    TField* DistCodeFld;

    // The day of the week of a row's date, 1 = Monday .. 7 = Sunday; 0 without a date.
    int Weekday(int row) const;

    // The same lines summed in the database by a key, month and weekday: each line's amount
    // rounded to cents first, so the sums are exact. Month and weekday are 0 without a date.
    struct TPeriodSum {
        QVariant Key;
        int Month = 0;
        int Weekday = 0;
        qint64 Cents = 0;
    };
    // key: an expression on sale m, saledl d, ware w and the tables of joins.
    QVector<TPeriodSum> SumByPeriod(const QString& key, const QString& joins = QString());

private:
    QString Conditions(TDatabase& db, TSaleWhere& w) const;
    TSaleWhere* m_where = nullptr;
    QVector<quint8> m_weekdays; // per stored row
};

// Period summaries: per dimension item the sale amount by month, quarter and weekday and in
// total. The rows listed first are the dimension's items; a delivery whose item is not among
// them gets a row "其他Id=..." of its own. Every addition is rounded to two decimals.
class TSaleSumView : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TSaleSumView(TDatabase* db = nullptr, QObject* parent = nullptr);

    // The criteria, filled by the window, and the source lines read with them.
    TSaleWhere* Where() const { return m_where; }
    TSaleCords* Cords() const { return m_cords; }

    virtual void Calculate() = 0;
    // Shows or hides the twelve months, the four quarters and the seven weekdays; the total
    // always stays.
    void ShowColumns(bool months, bool quarters, bool weekdays);
    // Empties the view.
    void Reset();

    TField* ItemFld = nullptr; // the field that names the row
    TField* MonthFld(int month) const { return m_period[month - 1]; }        // 1..12
    TField* QuarterFld(int quarter) const { return m_period[11 + quarter]; } // 1..4
    TField* WeekdayFld(int day) const { return m_period[15 + day]; } // 1 = Monday .. 7 = Sunday
    TField* TotFundFld = nullptr;

protected:
    static constexpr int kPeriods = 24; // 12 months, 4 quarters, 7 weekdays, the total

    // Declares the period fields after the member's own and opens the empty table.
    void DeclarePeriods();
    TDatabase& Db() const;

    // The calculation shared by every member: sums the lines by cordsKey (an expression of
    // the source statement, with its joins), month and weekday in the database, lists the rows
    // of listSql (column i into listFields[i]; sorted by sortField when given), then adds every
    // sum to the row whose keyField equals its key. Unlisted keys get a row named
    // "其他Id=<key>", with zeroField (when given) set to 0.
    void Summarise(const QString& listSql, const QList<TField*>& listFields, TField* keyField,
                   const QString& cordsKey, const QString& joins = QString(),
                   TField* sortField = nullptr, TField* zeroField = nullptr);

private:
    TDatabase* m_db;
    TSaleWhere* m_where;
    TSaleCords* m_cords;
    TField* m_period[kPeriods] = {};
};

class TSaleSumClient : public TSaleSumView {
    Q_OBJECT
public:
    explicit TSaleSumClient(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate() override;

    TField* ClientIdFld;
    TField* ClientNameFld;
    TField* ClientLinkmanFld;
    TField* ClientLinktelFld;
};

class TSaleSumHouse : public TSaleSumView {
    Q_OBJECT
public:
    explicit TSaleSumHouse(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate() override;

    TField* HouseIdFld;
    TField* HouseNameFld;
};

class TSaleSumSaleman : public TSaleSumView {
    Q_OBJECT
public:
    explicit TSaleSumSaleman(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate() override;

    TField* SalemanIdFld;
    TField* SalemanNameFld;
};

class TSaleSumWare : public TSaleSumView {
    Q_OBJECT
public:
    explicit TSaleSumWare(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate() override;

    TField* WareIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
};

class TSaleSumWarecata : public TSaleSumView {
    Q_OBJECT
public:
    explicit TSaleSumWarecata(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate() override;

    TField* WarecataIdFld;
    TField* WarecataCodeFld;
    TField* WarecataNameFld;
};

class TSaleSumDistrict : public TSaleSumView {
    Q_OBJECT
public:
    explicit TSaleSumDistrict(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Calculate() override;

    TField* DistIdFld;
    TField* DistCodeFld;
    TField* DistNameFld;
};
