#pragma once

class TDataSet;
class TField;
class TQzClientDataSet;
struct RWareSpec;
struct RWareText;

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
    // The current row's values (all but the help code).
    void ReadWare(RWareText& w) const;
};

// WareColor, WareSize and WareProp with the captions the goods options give.
struct TWareSpecFields {
    TField* WareColorFld = nullptr;
    TField* WareSizeFld = nullptr;
    TField* WarePropFld = nullptr;

    // As the lines hold them.
    void AddWareSpecFields(TDataSet& set);
    // Computed tables, each size wide.
    void AddWareSpecFieldDefs(TQzClientDataSet& set, int size);
    // The current row's values.
    void ReadWareSpec(RWareSpec& w) const;
};

// ClientLinkman 联系人 (30), ClientTel 联系电话, ClientFax 传真号码 and ClientAddr 联系地址 (50):
// the client's contact columns beside its name.
struct TClientContactFields {
    TField* ClientLinkmanFld = nullptr;
    TField* ClientTelFld = nullptr;
    TField* ClientFaxFld = nullptr;
    TField* ClientAddrFld = nullptr;

    void AddClientContactFields(TDataSet& set);
    void AddClientContactFieldDefs(TQzClientDataSet& set);
};

// The goods fields of the goods documents' criteria: category code (WarecataCode: the category
// and its children) and name, then the goods fields with the name 50 wide.
struct TGoodsWhereFields : TWareFields {
    TField* WareClassIdFld = nullptr;
    TField* WarecataNameFld = nullptr;

    void AddGoodsWhereFields(TQzClientDataSet& where);
};
