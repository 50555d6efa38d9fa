#include "sales/BillListFields.h"

#include "data/ClientDataSet.h"
#include "data/DataSet.h"
#include "sales/SalesOptions.h"

namespace {
using K = TFieldKind;
}

void TDocumentFields::AddDocumentFields(TDataSet& set) {
    CodeFld = set.AddField(K::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    OldCodeFld =
        set.AddField(K::WideString, QStringLiteral("OldCode"), 30, true, QStringLiteral("单号"));
    BizDateFld =
        set.AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
}

void THouseClientFields::AddHouseClientFields(TDataSet& set) {
    HouseIdFld = set.AddField(K::Integer, QStringLiteral("HouseId"), -1, false, QString());
    HouseNameFld =
        set.AddField(K::WideString, QStringLiteral("HouseName"), 50, true, QStringLiteral("部门"));
    ClientIdFld = set.AddField(K::Integer, QStringLiteral("ClientId"), -1, false, QString());
    ClientNameFld = set.AddField(K::WideString, QStringLiteral("ClientName"), 50, true,
                                 QStringLiteral("客户名称"));
}

void THouseClientFields::AddHouseClientFieldDefs(TQzClientDataSet& where) {
    HouseIdFld = where.AddFieldDef(K::Integer, QStringLiteral("HouseId"), QString(), false, 0);
    HouseNameFld = where.AddFieldDef(K::WideString, QStringLiteral("HouseName"),
                                     QStringLiteral("部门"), true, 50);
    ClientIdFld = where.AddFieldDef(K::Integer, QStringLiteral("ClientId"), QString(), false, 0);
    ClientNameFld = where.AddFieldDef(K::WideString, QStringLiteral("ClientName"),
                                      QStringLiteral("客户名称"), true, 50);
}

void TWareFields::AddWareFields(TDataSet& set) {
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

void TGoodsWhereFields::AddGoodsWhereFields(TQzClientDataSet& where) {
    WareClassIdFld =
        where.AddFieldDef(K::WideString, QStringLiteral("WarecataCode"), QString(), false, 50);
    WarecataNameFld =
        where.AddFieldDef(K::WideString, QStringLiteral("WarecataName"), QString(), true, 50);
    AddWareFieldDefs(where, 50);
}
