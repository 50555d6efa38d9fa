#pragma once
#include <QString>

// Display options the sales objects read when they declare their fields and round their
// lines: the renamable goods captions (settings 10 to 18) and the quantity and price decimals
// (settings 6 and 7), as the settings store last loaded them (admin/Settings.h); the
// defaults below apply until the settings are loaded.
struct TSalesOptions {
    QString WareCodeCaption = QStringLiteral("货号");
    QString WareNameCaption = QStringLiteral("品名");
    QString WarePartNoCaption = QStringLiteral("规格");
    QString WareBrandCaption = QStringLiteral("品牌");
    QString WarePackageCaption = QStringLiteral("封装");
    QString WareUnitCaption = QStringLiteral("基本单位");
    QString WareColorCaption = QStringLiteral("颜色");
    QString WareSizeCaption = QStringLiteral("材料");
    QString WarePropCaption = QStringLiteral("图号");
    // decimals of QtyFormat / PriceFormat ("0." followed by that many zeros)
    int QtyDecimals = 2;
    int PriceDecimals = 2;
};

// The options as the settings store holds them now.
const TSalesOptions& SalesOptions();

// A quantity rounded to the quantity decimals, as QtyFormat would show and store it.
double RoundQty(double value);
// A price rounded to the price decimals.
double RoundPrice(double value);
// An amount rounded to two decimals ("0.00").
double RoundMoney(double value);
