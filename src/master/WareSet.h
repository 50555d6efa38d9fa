#pragma once
#include "master/MasterRecs.h"
#include "master/MasterSet.h"

// Goods (table ware), with the category's code and name joined in.
class TWareSet : public TMasterSet {
    Q_OBJECT
public:
    explicit TWareSet(TDatabase* db, QObject* parent = nullptr);
    explicit TWareSet(QObject* parent = nullptr)
        : TWareSet(static_cast<TDatabase*>(nullptr), parent) {}

    void OpenAll();

    // What a goods picker asks for: a node of the category tree ("sys-all" or empty for all,
    // "sys-classed", "sys-nulled", or a category code, matched as a prefix) and a text that one
    // column (Code, Name, LookId, PartNo, Brand or Barcode) contains, letter case aside.
    struct TSearch {
        QString CataNode;
        QString Column;
        QString Text;
    };
    // The goods the search finds (all for an empty search), in the list's order and read in
    // parts as the list is scrolled: the database searches, so the first rows come as fast from
    // tens of thousands of goods as from hundreds. The text is taken as it stands: % and _ are
    // no wildcards. A client-side filter would read all of them first.
    void OpenSearchInParts(const TSearch& search);
    // Runs the single-row query; true when exactly one row came back.
    bool OpenById(int id);
    void GetRec(RWare& r) const;
    RWare Rec() const {
        RWare r;
        GetRec(r);
        return r;
    }
    void SetRec(const RWare& r);
    // Update when r.Id is not 0, insert otherwise; a ClassId not above 0 is stored as null.
    static bool SaveRec(RWare& r);
    // Plain delete: errors (a goods item still on a bill) propagate.
    static bool DeleteRec(int id);
    static bool FindById(int id, RWare& r);
    // The goods item whose code, barcode, look-up code or part number is exactly the text, in
    // that order of preference (then the lowest Id); one indexed query.
    static bool FindByCode(const QString& code, RWare& r, TDatabase* db = nullptr);

    // Client-side filter over Name, Code, LookId, PartNo and Barcode; empty shows all.
    void QuickSearch(const QString& text);

    // The five filter pieces: 0 ClassId ("sys-all", "sys-classed", "sys-nulled" or a category
    // code, prefix match), 1 LookId, 2 WareName, 3 PartNo, 4 WareCode (contains match).
    // Applied at once when the set is open, otherwise with the next setter after opening.
    void SetFilterPiece(int index, const QString& value);
    void SetClassId(const QString& v) { SetFilterPiece(0, v); }
    void SetLookId(const QString& v) { SetFilterPiece(1, v); }
    void SetWareName(const QString& v) { SetFilterPiece(2, v); }
    void SetPartNo(const QString& v) { SetFilterPiece(3, v); }
    void SetWareCode(const QString& v) { SetFilterPiece(4, v); }
    QString FilterPiece(int index) const { return m_pieces[index]; }

    // Price figures of the current goods over the delivery lines; null reads as 0.
    double LowestInPrice() const;
    double HighestInPrice() const;
    double LastInPrice() const;
    double AvgInPrice() const;

    // How many quotation, order and delivery lines the current goods item has.
    struct TLineCounts {
        int Quotations = 0;
        int Orders = 0;
        int Deliveries = 0;
    };
    TLineCounts LineCounts() const;

    TField* IdFld() const { return m_id; }
    TField* ClassIdFld() const { return m_classId; }
    TField* CataCodeFld() const { return m_cataCode; }
    TField* CataNameFld() const { return m_cataName; }
    TField* CodeFld() const { return m_code; }
    TField* NameFld() const { return m_name; }
    TField* LookIdFld() const { return m_lookId; }
    TField* PartNoFld() const { return m_partNo; }
    TField* BrandFld() const { return m_brand; }
    TField* PackageFld() const { return m_package; }
    TField* BarcodeFld() const { return m_barcode; }
    TField* UnitFld() const { return m_unit; }
    TField* NoteFld() const { return m_note; }
    TField* CostPriceFld() const { return m_costPrice; }
    TField* InnerPriceFld() const { return m_innerPrice; }
    TField* SalePrice1Fld() const { return m_salePrice1; }
    TField* SalePrice2Fld() const { return m_salePrice2; }
    TField* SalePrice3Fld() const { return m_salePrice3; }
    TField* ProfitRateFld() const { return m_profitRate; }

    static const QString& SelectSql();

private:
    double PriceFigure(const QString& sql) const;
    static double RoundCurrency(double v);

    TField* m_id;
    TField* m_classId;
    TField* m_cataCode;
    TField* m_cataName;
    TField* m_code;
    TField* m_name;
    TField* m_lookId;
    TField* m_partNo;
    TField* m_brand;
    TField* m_package;
    TField* m_barcode;
    TField* m_unit;
    TField* m_note;
    TField* m_costPrice;
    TField* m_innerPrice;
    TField* m_salePrice1;
    TField* m_salePrice2;
    TField* m_salePrice3;
    TField* m_profitRate;
    QString m_pieces[5];
};
