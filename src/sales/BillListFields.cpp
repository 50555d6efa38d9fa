/*
 * Builds the column groups that the goods documents' lists share, on one of two paths: AddField on
 * a TDataSet for columns read from stored tables, and AddFieldDef on a TQzClientDataSet for
 * computed tables and where rows. Each Add method keeps the fields it creates in its struct's
 * pointers. The Read methods later copy the current row's values out through those same pointers,
 * so a Read call needs one of its struct's Add methods to have run first on the set being read.
 * The goods and spec captions are taken from SalesOptions() at the moment the fields are added.
 */
#include "sales/BillListFields.h"

#include "data/ClientDataSet.h"
#include "data/DataSet.h"
#include "data/StampFields.h"
#include "sales/BillStore.h"
#include "sales/SalesOptions.h"

#include <utility>

namespace {
using K = TFieldKind;
}

void TDocumentFields::AddDocumentFields(TDataSet& set) {
    // AddField takes kind, name, size, a flag and caption in that order, while AddFieldDef takes
    // caption before the flag and the size last, so a call cannot be moved from one path to the
    // other unchanged.
    CodeFld = set.AddField(K::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    OldCodeFld =
        set.AddField(K::WideString, QStringLiteral("OldCode"), 30, true, QStringLiteral("单号"));
    BizDateFld =
        set.AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
}

void THouseClientFields::AddHouseClientFields(TDataSet& set) {
    // The house pair is added before the client pair, each handed to AddKeyName with its base name
    // and width 50.
    AddKeyName(set, HouseIdFld, HouseNameFld, QStringLiteral("House"), 50, QStringLiteral("部门"));
    AddKeyName(set, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
               QStringLiteral("客户名称"));
}

void THouseClientFields::AddHouseClientFieldDefs(TQzClientDataSet& where) {
    // This mirrors AddHouseClientFields name for name and width for width, so the criteria use the
    // same base names House and Client as the list columns.
    AddKeyNameDefs(where, HouseIdFld, HouseNameFld, QStringLiteral("House"), 50,
                   QStringLiteral("部门"));
    AddKeyNameDefs(where, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
}

void TWareFields::AddWareFields(TDataSet& set) {
    // Captions are read from the options when this runs. Every width except the part number's 250
    // is passed as -1, and WareId alone gets the flag false and no caption.
    const TSalesOptions& o = SalesOptions();
    WareIdFld = set.AddField(K::Integer, QStringLiteral("WareId"), -1, false, QString());
    WareLookIdFld = set.AddField(K::WideString, QStringLiteral("WareLookId"), -1, true,
                                 QStringLiteral("助查码"));
    WareCodeFld =
        set.AddField(K::WideString, QStringLiteral("WareCode"), -1, true, o.WareCodeCaption);
    WareNameFld =
        set.AddField(K::WideString, QStringLiteral("WareName"), -1, true, o.WareNameCaption);
    WarePartNoFld =
        set.AddField(K::WideString, QStringLiteral("WarePartNo"), 250, true, o.WarePartNoCaption);
    WareBrandFld =
        set.AddField(K::WideString, QStringLiteral("WareBrand"), -1, true, o.WareBrandCaption);
    WarePackageFld =
        set.AddField(K::WideString, QStringLiteral("WarePackage"), -1, true, o.WarePackageCaption);
    WareUnitFld =
        set.AddField(K::WideString, QStringLiteral("WareUnit"), -1, true, o.WareUnitCaption);
}

void TWareFields::AddWareFieldDefs(TQzClientDataSet& set, int nameSize) {
    const TSalesOptions& o = SalesOptions();
    // WareId gets size 0 and no caption. AddGoodsWhereFields passes 50 for nameSize, and other
    // callers get the default.
    WareIdFld = set.AddFieldDef(K::Integer, QStringLiteral("WareId"), QString(), false, 0);
    WareLookIdFld = set.AddFieldDef(K::WideString, QStringLiteral("WareLookId"),
                                    QStringLiteral("助查码"), true, 30);
    WareCodeFld =
        set.AddFieldDef(K::WideString, QStringLiteral("WareCode"), o.WareCodeCaption, true, 30);
    WareNameFld = set.AddFieldDef(K::WideString, QStringLiteral("WareName"), o.WareNameCaption,
                                  true, nameSize);
    WarePartNoFld = set.AddFieldDef(K::WideString, QStringLiteral("WarePartNo"),
                                    o.WarePartNoCaption, true, 250);
    WareBrandFld =
        set.AddFieldDef(K::WideString, QStringLiteral("WareBrand"), o.WareBrandCaption, true, 30);
    WarePackageFld = set.AddFieldDef(K::WideString, QStringLiteral("WarePackage"),
                                     o.WarePackageCaption, true, 30);
    WareUnitFld =
        set.AddFieldDef(K::WideString, QStringLiteral("WareUnit"), o.WareUnitCaption, true, 30);
}

void TWareFields::ReadWare(RWareText& w) const {
    // Member pointers pair each text member of RWareText with its field, so one loop fills the six
    // texts, while WareId is read separately as an integer. Every pointer is dereferenced, so each
    // must have been set by an Add call on this set.
    const std::pair<QString RWareText::*, const TField*> texts[] = {
        {&RWareText::WareCode, WareCodeFld},       {&RWareText::WareName, WareNameFld},
        {&RWareText::WarePartNo, WarePartNoFld},   {&RWareText::WareBrand, WareBrandFld},
        {&RWareText::WarePackage, WarePackageFld}, {&RWareText::WareUnit, WareUnitFld}};
    w.WareId = WareIdFld->AsInteger();
    for (const auto& [member, field] : texts) {
        w.*member = field->AsString();
    }
}

void TWareSpecFields::ReadWareSpec(RWareSpec& w) const {
    // All three pointers are dereferenced, so call this only after AddWareSpecFields or
    // AddWareSpecFieldDefs.
    w.WareColor = WareColorFld->AsString();
    w.WareSize = WareSizeFld->AsString();
    w.WareProp = WarePropFld->AsString();
}

void TWareSpecFields::AddWareSpecFields(TDataSet& set) {
    const TSalesOptions& o = SalesOptions();
    // Each line column is passed with width -1 and the caption the options give.
    WareColorFld =
        set.AddField(K::WideString, QStringLiteral("WareColor"), -1, true, o.WareColorCaption);
    WareSizeFld =
        set.AddField(K::WideString, QStringLiteral("WareSize"), -1, true, o.WareSizeCaption);
    WarePropFld =
        set.AddField(K::WideString, QStringLiteral("WareProp"), -1, true, o.WarePropCaption);
}

void TWareSpecFields::AddWareSpecFieldDefs(TQzClientDataSet& set, int size) {
    const TSalesOptions& o = SalesOptions();
    // All three share the single size the caller passes, unlike the fixed widths of the ware defs.
    WareColorFld =
        set.AddFieldDef(K::WideString, QStringLiteral("WareColor"), o.WareColorCaption, true, size);
    WareSizeFld =
        set.AddFieldDef(K::WideString, QStringLiteral("WareSize"), o.WareSizeCaption, true, size);
    WarePropFld =
        set.AddFieldDef(K::WideString, QStringLiteral("WareProp"), o.WarePropCaption, true, size);
}

void TClientContactFields::AddClientContactFields(TDataSet& set) {
    ClientLinkmanFld = set.AddField(K::WideString, QStringLiteral("ClientLinkman"), 30, true,
                                    QStringLiteral("联系人"));
    ClientTelFld = set.AddField(K::WideString, QStringLiteral("ClientTel"), 50, true,
                                QStringLiteral("联系电话"));
    ClientFaxFld = set.AddField(K::WideString, QStringLiteral("ClientFax"), 50, true,
                                QStringLiteral("传真号码"));
    ClientAddrFld = set.AddField(K::WideString, QStringLiteral("ClientAddr"), 50, true,
                                 QStringLiteral("联系地址"));
}

void TClientContactFields::AddClientContactFieldDefs(TQzClientDataSet& set) {
    // These use the same widths as AddClientContactFields, only with AddFieldDef's argument order,
    // so list and criteria agree.
    ClientLinkmanFld = set.AddFieldDef(K::WideString, QStringLiteral("ClientLinkman"),
                                       QStringLiteral("联系人"), true, 30);
    ClientTelFld = set.AddFieldDef(K::WideString, QStringLiteral("ClientTel"),
                                   QStringLiteral("联系电话"), true, 50);
    ClientFaxFld = set.AddFieldDef(K::WideString, QStringLiteral("ClientFax"),
                                   QStringLiteral("传真号码"), true, 50);
    ClientAddrFld = set.AddFieldDef(K::WideString, QStringLiteral("ClientAddr"),
                                    QStringLiteral("联系地址"), true, 50);
}

void TGoodsWhereFields::AddGoodsWhereFields(TQzClientDataSet& where) {
    // WareClassIdFld is created under the column name WarecataCode, with the flag false and no
    // caption. The category name and then the ware defs follow, with the ware name 50 wide.
    WareClassIdFld =
        where.AddFieldDef(K::WideString, QStringLiteral("WarecataCode"), QString(), false, 50);
    WarecataNameFld =
        where.AddFieldDef(K::WideString, QStringLiteral("WarecataName"), QString(), true, 50);
    AddWareFieldDefs(where, 50);
}
