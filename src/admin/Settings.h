#pragma once
#include <QString>

class TKeyValue2;

// Display formats and goods captions of the whole program, loaded from the numbered settings
// at start-up and changed by the options window.

// Setting numbers.
enum TSettingKey {
    skFeedbackPrompt = 0,
    skDailyTipPrompt = 1,
    skGetStartPrompt = 2,
    skQtyDecimals = 6,
    skPriceDecimals = 7,
    skWareNameCaption = 10, // 10 to 18: the nine goods captions
    skOrderPriceSource = 19,
    skSalePriceSource = 20,
};

extern QString QtyFormat;   // "0." and as many "0" as setting 6 says
extern QString PriceFormat; // the same from setting 7
extern QString MoneyFormat; // always "0.00"

extern QString WareCodeCaption; // fixed "货号"
extern QString WareNameCaption;
extern QString WarePartNoCaption;
extern QString WareBrandCaption;
extern QString WarePackageCaption;
extern QString WareColorCaption;
extern QString WareSizeCaption;
extern QString WarePropCaption;
extern QString WareBarcodeCaption;
extern QString WareUnitCaption;

// Price proposed for a new order / delivery line: 0 the goods' suggested price, 1 the last
// quoted price.
extern int OrderPriceSource;
extern int SalePriceSource;

// "0." followed by the number of zeros.
QString DecimalFormat(int decimals);

// The caption variable of setting 10 + index (index 0 to 8).
QString& WareCaption(int index);
// Sets it, also for the sales objects (SalesOptions). An empty caption stays empty wherever
// the column is shown; it never falls back to the column's name.
void SetWareCaption(int index, const QString& caption);
// The defaults: "品名", "规格", "品牌", "封装", "颜色", "材料", "图号", "条码", "基本单位".
QString DefaultWareCaption(int index);
constexpr int kWareCaptionCount = 9;

// Formats from settings 6 and 7, the nine captions from 10 to 18, the price sources from 19
// and 20. A setting that has never been stored starts from its default (two decimals, the
// default caption) and is stored with it, so that a new database shows sensible values.
void LoadSettings(TKeyValue2& settings);
// The values before loading.
void ResetSettings();
