/*
 * Holds the process-wide number formats, goods column captions and price sources. They start with
 * defaults and take their values from the keyvalue settings in LoadSettings. Captions are reached
 * by index 0 to kWareCaptionCount-1 through WareCaption, which maps each index to a caption global
 * in a fixed order and clamps indexes out of range. LoadSettings first writes defaults for the
 * decimal and caption settings that are missing, then reads every value.
 */
#include "admin/Settings.h"

#include "admin/KeyValue2.h"
#include "sales/SalesOptions.h"

using namespace Qt::StringLiterals;

QString QtyFormat;
QString PriceFormat;
QString MoneyFormat = QStringLiteral("0.00");

QString WareCodeCaption = QStringLiteral("货号");
QString WareNameCaption = QStringLiteral("品名");
QString WarePartNoCaption = QStringLiteral("规格");
QString WareBrandCaption = QStringLiteral("品牌");
QString WarePackageCaption = QStringLiteral("封装");
QString WareColorCaption = QStringLiteral("颜色");
QString WareSizeCaption = QStringLiteral("材料");
QString WarePropCaption = QStringLiteral("图号");
QString WareBarcodeCaption = QStringLiteral("条码");
QString WareUnitCaption = QStringLiteral("基本单位");

int OrderPriceSource = 0;
int SalePriceSource = 0;

namespace {
constexpr int kDefaultDecimals = 2;
}

QString DecimalFormat(int decimals) {
    // For example, 3 gives "0.000", and 0 or a negative count gives "0.".
    return QStringLiteral("0.") + QString(qMax(0, decimals), QLatin1Char('0'));
}

QString& WareCaption(int index) {
    // WareCodeCaption is not among the indexed captions, so index 0 is the name caption.
    static QString* const captions[kWareCaptionCount] = {
        &WareNameCaption,    &WarePartNoCaption,  &WareBrandCaption,
        &WarePackageCaption, &WareColorCaption,   &WareSizeCaption,
        &WarePropCaption,    &WareBarcodeCaption, &WareUnitCaption};
    // Indexes are clamped: -1 reaches the name caption and 99 the unit caption.
    return *captions[qBound(0, index, kWareCaptionCount - 1)];
}

void SetWareCaption(int index, const QString& caption) {
    // never a null text: a field given a null caption keeps its column name
    const QString text = caption.isNull() ? QString(u""_s) : caption;
    WareCaption(index) = text;
    // the sales objects read the captions from here whenever they declare their fields
}

QString DefaultWareCaption(int index) {
    static const char16_t* const defaults[kWareCaptionCount] = {
        u"品名", u"规格", u"品牌", u"封装", u"颜色", u"材料", u"图号", u"条码", u"基本单位"};
    return QString::fromUtf16(defaults[qBound(0, index, kWareCaptionCount - 1)]);
}

void ResetSettings() {
    QtyFormat.clear();
    PriceFormat.clear();
    MoneyFormat = QStringLiteral("0.00");
    for (int i = 0; i < kWareCaptionCount; ++i) {
        SetWareCaption(i, DefaultWareCaption(i));
    }
    OrderPriceSource = 0;
    SalePriceSource = 0;
}

void LoadSettings(TKeyValue2& settings) {
    // a new database has none of these rows: without a default, prices would show no
    // decimals and every goods column would lose its caption
    for (int key : {int(skQtyDecimals), int(skPriceDecimals)}) {
        // Exists checks without creating the row. GetInt would create it with all values Null
        // instead of the default.
        if (!settings.Exists(key)) {
            settings.SetInt(key, kDefaultDecimals);
        }
    }
    for (int i = 0; i < kWareCaptionCount; ++i) {
        // Caption keys run consecutively from skWareNameCaption, in the same order as
        // WareCaption's indexes.
        if (!settings.Exists(skWareNameCaption + i)) {
            settings.SetStr(skWareNameCaption + i, DefaultWareCaption(i));
        }
    }
    QtyFormat = DecimalFormat(settings.GetInt(skQtyDecimals));
    PriceFormat = DecimalFormat(settings.GetInt(skPriceDecimals));
    // The money format is fixed at two decimals and is not read from the settings.
    MoneyFormat = QStringLiteral("0.00");
    for (int i = 0; i < kWareCaptionCount; ++i) {
        SetWareCaption(i, settings.GetStr(skWareNameCaption + i));
    }
    // The price sources get no default written. A missing row is created by GetInt, and its Null
    // value is read.
    OrderPriceSource = settings.GetInt(skOrderPriceSource);
    SalePriceSource = settings.GetInt(skSalePriceSource);
}
