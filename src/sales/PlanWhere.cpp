/*
 * Builds the criteria fields of the sales plan report: a period, a due date, a warehouse, the bill
 * and batch codes, and the ware code, look id, name and class, and then creates the criteria over
 * them.
 */
#include "sales/PlanWhere.h"

namespace {
using K = TFieldKind;
}

TPlanWhere::TPlanWhere(QObject* parent) : TCustomWhere(parent) {
    BeginDateFld = AddFieldDef(K::DateTime, QStringLiteral("BeginDate"), QString(), true, 0);
    EndDateFld = AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QString(), true, 0);
    TimeLimitFld = AddFieldDef(K::DateTime, QStringLiteral("TimeLimit"), QString(), true, 0);
    HouseIdFld = AddFieldDef(K::Integer, QStringLiteral("HouseId"), QString(), true, 0);
    CodeFld = AddFieldDef(K::WideString, QStringLiteral("Code"), QString(), true, 50);
    BatchNoFld = AddFieldDef(K::WideString, QStringLiteral("BatchNo"), QString(), true, 50);
    WareCodeFld = AddFieldDef(K::WideString, QStringLiteral("WareCode"), QString(), true, 50);
    WareLookIdFld = AddFieldDef(K::WideString, QStringLiteral("WareLookId"), QString(), true, 50);
    WareNameFld = AddFieldDef(K::WideString, QStringLiteral("WareName"), QString(), true, 50);
    // The field named WarecataCode is held in WareClassIdFld. The fourth argument is false only
    // for this field and WarecataName.
    WareClassIdFld =
        AddFieldDef(K::WideString, QStringLiteral("WarecataCode"), QString(), false, 50);
    WarecataNameFld =
        AddFieldDef(K::WideString, QStringLiteral("WarecataName"), QString(), false, 50);
    CreateCriteria();
}
