#pragma once
#include "data/ClientDataSet.h"
#include "data/Criteria.h"
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "sales/BillListFields.h"

// The criteria the order and the delivery searches share; each kind adds its own among them.
class TGoodsBillWhere : public TCustomWhere, public TGoodsWhereFields, public THouseClientFields {
    Q_OBJECT
public:
    TField* BeginDateFld;
    TField* EndDateFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TypeIdFld;
    TField* WareCodeXFld; // substrings of the goods code, help code and name
    TField* WareLookIdXFld;
    TField* WareNameXFld;
    TField* UserCodeFld;
    TField* BillIdFld;

protected:
    using TCustomWhere::TCustomWhere;
    // BeginDate 订单日期(始), EndDate 订单日期(止), then the department and the client.
    void AddPeriodFields();
    // SalemanId, SalemanName 业务员 (30).
    void AddSalemanFields();
    // WareCodeX 货号, WareLookIdX 助查码, WareNameX 品名 (30), UserCode 单号 (20), BillId.
    void AddGoodsTextFields();
};

// Criteria shared by every search over deliveries: the delivery finder, the delivery reports,
// the summaries and the receipt and invoice pickers. A key counts when above 0, a text when
// not empty, a date when not Null.
class TSaleWhere : public TGoodsBillWhere {
    Q_OBJECT
public:
    explicit TSaleWhere(QObject* parent = nullptr);

    TField* DistCodeFld;
    TField* TypeNameFld;
    TField* OrdCodeFld;
    TField* OrdlIdFld;
    TField* InvIfFld; // invoiced or not; Null for both
};

// Criteria rows the goods documents' lists share.
// The bill's date range (whole days), client and department on the master m.
extern const TCriteria kBillCriteria;
// kBillCriteria, then salesman and delivery type: the deliveries' lists and sums.
extern const TCriteria kSaleCriteria;
// The goods of a line on the goods alias w and the category alias a: category prefix and the
// substrings of code, help code and name.
extern const TCriteria kGoodsCriteria;
// The conditions on goods that several sales searches share, each " and ...": WareId on w.Id,
// then kGoodsCriteria.
QString SaleGoodsConditions(const TCustomWhere& where, const TDatabase& db);
// " and m.Id in (select d.MastId from <lines> d ...)" for the goods criteria that count over
// the detail table lines, empty when none counts: a bill with several matching lines is
// listed once.
QString GoodsLinesCondition(const TCustomWhere& where, const TDatabase& db, const QString& lines);
// The join of the category table a to the goods w, only when a category is asked for.
QString CategoryJoin(const TField* cataCode);

// The list of delivery bills (the finder's grid, printing a bill's head).
class TSaleSet : public TRecordSet,
                 public TStampFields,
                 public TDocumentFields,
                 public THouseClientFields {
    Q_OBJECT
public:
    explicit TSaleSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Bills matching the criteria, each once; returns the number found.
    int Search(TSaleWhere& where);
    // True when exactly one bill has that Id.
    bool SearchById(int id);

    TField* IdFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TypeIdFld;
    TField* TypeNameFld;
    TField* TotalFundFld;
    TField* ConveyancerFld;
    TField* TranscostsFld;
    TField* TranscodeFld;
    TField* DiscountFundFld;
};
