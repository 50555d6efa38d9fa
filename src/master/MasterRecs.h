#pragma once
#include <QMetaType>
#include <QString>
#include <QVector>
#include <optional>

// Plain value records that carry one master row between the record sets, the editors and the
// lookup controls. Id 0 marks a new record; Id -1 means "nothing chosen" in a lookup and marks
// the special filter nodes of the trees.

struct RWare {
    int Id = 0;
    std::optional<int> ClassId;
    QString CataCode;
    QString CataName;
    QString Code;
    QString Name;
    QString LookId;
    QString PartNo;
    QString Brand;
    QString Package;
    QString Barcode;
    QString Unit;
    std::optional<double> CostPrice;
    std::optional<double> InnerPrice;
    std::optional<double> SalePrice1;
    std::optional<double> SalePrice2;
    std::optional<double> SalePrice3;
    std::optional<int> ProfitRate;
    QString Note;
};

// A node of a category or district tree; Code is the chain of node numbers ("3.7.8.").
struct RTreeRec {
    int Id = 0;
    QString Code;
    QString Name;
    QString Note;
    QString Path;
    int SlfId = 0;
    int PrtId = 0;
};
struct RWareCata : RTreeRec {};
struct RDistrict : RTreeRec {};
using RWareCatas = QVector<RWareCata>;
using RDistricts = QVector<RDistrict>;

struct RUnit {
    int Id = 0;
    QString Name;
    double Rate = 1.0;
    QString Note;
};

struct RClient {
    int Id = 0;
    QString Name;
    QString LookId;
    QString TaxId;
    QString LawMan;
    QString Bank;
    QString BankId;
    QString Linkman;
    QString Tel;
    QString Fax;
    QString Addr;
    QString Zip;
    QString Url;
    QString Email;
    QString Note;
    std::optional<int> DistId;
    QString DistCode;
    QString DistName;
};

struct REmployee {
    int Id = 0;
    QString Name;
    QString Tel;
    QString Sex;
    QString Addr;
    QString Note;
};

struct RHouse {
    int Id = 0;
    QString Name;
    QString Mgr;
    QString Tel;
    QString Addr;
    QString Note;
};

// Bank accounts, other-receivable items and expense items share one shape.
struct RNamedItem {
    int Id = 0;
    QString Name;
    QString Note;
};
struct RBank : RNamedItem {};
struct RShldinItem : RNamedItem {};
struct ROutlayItem : RNamedItem {};

struct ROrderType {
    int Id = 0;
    QString Name;
};
struct RSaleType {
    int Id = 0;
    QString Name;
};

// Fixed choices of the sign combos (增加 +1, 减少 -1).
struct RSign {
    int Id = -1;
    QString Name;
};

Q_DECLARE_METATYPE(RWare)
Q_DECLARE_METATYPE(RClient)
Q_DECLARE_METATYPE(REmployee)
Q_DECLARE_METATYPE(RHouse)
Q_DECLARE_METATYPE(RBank)
Q_DECLARE_METATYPE(RShldinItem)
Q_DECLARE_METATYPE(ROutlayItem)
Q_DECLARE_METATYPE(ROrderType)
Q_DECLARE_METATYPE(RSaleType)
Q_DECLARE_METATYPE(RSign)
Q_DECLARE_METATYPE(RWareCata)
Q_DECLARE_METATYPE(RDistrict)
