#pragma once
#include <QString>

// Display options the sales objects read when they declare their fields: the renamable goods
// captions and the quantity decimals. The options window and the start-up overwrite them from
// the settings store; until then the defaults below apply.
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
    // decimals of QtyFormat ("0." followed by that many zeros)
    int QtyDecimals = 2;
};

TSalesOptions& SalesOptions();

// A quantity rounded to the quantity decimals, as QtyFormat would show and store it.
double RoundQty(double value);
// An amount rounded to two decimals ("0.00").
double RoundMoney(double value);
