#pragma once

class TDataSet;
class TField;
class TQzClientDataSet;

// Column groups the goods documents' lists share, each added where it stands among the list's
// columns.

// Code 编号 (20), OldCode 单号 (30), BizDate 日期: the bill's number, reference and date.
struct TDocumentFields {
    TField* CodeFld = nullptr;
    TField* OldCodeFld = nullptr;
    TField* BizDateFld = nullptr;

    void AddDocumentFields(TDataSet& set);
};

// HouseId, HouseName 部门 (50), ClientId, ClientName 客户名称 (50).
struct THouseClientFields {
    TField* HouseIdFld = nullptr;
    TField* HouseNameFld = nullptr;
    TField* ClientIdFld = nullptr;
    TField* ClientNameFld = nullptr;

    void AddHouseClientFields(TDataSet& set);
    // The same as criteria of a where row.
    void AddHouseClientFieldDefs(TQzClientDataSet& where);
};

// WareId, WareLookId 助查码, WareCode, WareName, WarePartNo, WareBrand, WarePackage and
// WareUnit with the captions the goods options give.
struct TWareFields {
    TField* WareIdFld = nullptr;
    TField* WareLookIdFld = nullptr;
    TField* WareCodeFld = nullptr;
    TField* WareNameFld = nullptr;
    TField* WarePartNoFld = nullptr;
    TField* WareBrandFld = nullptr;
    TField* WarePackageFld = nullptr;
    TField* WareUnitFld = nullptr;

    // As the goods table holds them (part number 250).
    void AddWareFields(TDataSet& set);
    // Computed tables: 30 wide, the name nameSize, the part number 250.
    void AddWareFieldDefs(TQzClientDataSet& set, int nameSize = 30);
};

// The goods fields of the goods documents' criteria: category code (WarecataCode: the category
// and its children) and name, then the goods fields with the name 50 wide.
struct TGoodsWhereFields : TWareFields {
    TField* WareClassIdFld = nullptr;
    TField* WarecataNameFld = nullptr;

    void AddGoodsWhereFields(TQzClientDataSet& where);
};
