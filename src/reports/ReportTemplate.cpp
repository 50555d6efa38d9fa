/*
 * Turns a report template (page setup, ordered bands and the objects inside each band) into
 * indented JSON text and back, and supplies the tables that map band and object kinds to their
 * stored names and on-screen captions. Writing descends template, band, object and font through
 * one helper per level. Each writer leaves out members equal to their defaults, and the matching
 * reader puts those same defaults back, so a default changed on one side must change on the other.
 * Reading raises EQzError on a foreign format, an unacceptable version, paper under 20 mm or any
 * unknown kind, and otherwise tolerates missing members. The template can also find bands by name
 * and invent names that no band or object uses.
 */
#include "reports/ReportTemplate.h"

#include "core/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <utility>

namespace {

// One row of the band-kind table: the name stored in files and the caption shown to users.
// KindName, KindCaption and ParseKind search these rows in order.
struct TKindNames {
    TRptBandKind Kind;
    const char* Name;
    const char* Caption;
};

// The row order is the order BandKinds returns. The Name column is what template files contain, so
// renaming one stops older files from loading.
const TKindNames kBandKinds[] = {
    {TRptBandKind::ReportTitle, "ReportTitle", "报表标题"},
    {TRptBandKind::PageHeader, "PageHeader", "页头"},
    {TRptBandKind::ColumnHeader, "ColumnHeader", "栏头"},
    {TRptBandKind::MasterData, "MasterData", "主数据"},
    {TRptBandKind::DetailData, "DetailData", "明细数据"},
    {TRptBandKind::GroupHeader, "GroupHeader", "分组页眉"},
    {TRptBandKind::GroupFooter, "GroupFooter", "分组页脚"},
    {TRptBandKind::DetailFooter, "DetailFooter", "数据脚"},
    {TRptBandKind::ReportSummary, "ReportSummary", "报表合计"},
    {TRptBandKind::PageFooter, "PageFooter", "页脚"},
};

// Object-kind counterpart of TKindNames, searched the same way by the object overloads of
// KindName, KindCaption and ParseKind.
struct TObjectKindNames {
    TRptObjectKind Kind;
    const char* Name;
    const char* Caption;
};

const TObjectKindNames kObjectKinds[] = {
    {TRptObjectKind::Text, "Text", "文本"},       {TRptObjectKind::Line, "Line", "直线"},
    {TRptObjectKind::Rect, "Rect", "矩形"},       {TRptObjectKind::Picture, "Picture", "图片"},
    {TRptObjectKind::Barcode, "Barcode", "条码"},
};

// The position of each word equals the value of the matching TRptHAlign or TRptVAlign enumerator.
// ObjectToJson indexes by int(enum) and ObjectFromJson maps back through IndexOf, so the order
// must follow the enums.
const char* const kHAlign[] = {"left", "center", "right"};
const char* const kVAlign[] = {"top", "center", "bottom"};

// Millimetres with at most two decimals keep the files short and stable.
QJsonValue Mm(double v) {
    // Rounds to the nearest hundredth: 12.345 becomes 1234.5, rounds to 1235 and is divided back
    // to 12.35.
    return QJsonValue(std::round(v * 100.0) / 100.0);
}

// A set of all four lines is written as "all", and any other set as letters; e.g. bdLeft |
// bdBottom (9) gives "LB". ParseBorders reads both forms.
QString BordersText(int b) {
    return b == bdAll ? QStringLiteral("all") : BorderLetters(b);
}

int ParseBorders(const QString& s) {
    if (s == QLatin1String("all")) {
        return bdAll;
    }
    // Letters are matched case-insensitively and anything else is skipped, so "lb" and "L-B" both
    // give 9. A repeated letter changes nothing because the bits are ORed, and an empty or missing
    // member gives bdNone.
    int b = 0;
    for (QChar c : s) {
        switch (c.toUpper().toLatin1()) {
        case 'L':
            b |= bdLeft;
            break;
        case 'T':
            b |= bdTop;
            break;
        case 'R':
            b |= bdRight;
            break;
        case 'B':
            b |= bdBottom;
            break;
        default:
            break;
        }
    }
    return b;
}

// Size is always written. Family and the three style flags are written only when they differ from
// the defaults that FontFromJson assumes when they are absent.
QJsonObject FontToJson(const TRptFont& f) {
    QJsonObject o;
    if (!f.Family.isEmpty()) {
        o[QStringLiteral("family")] = f.Family;
    }
    o[QStringLiteral("size")] = f.Size;
    if (f.Bold) {
        o[QStringLiteral("bold")] = true;
    }
    if (f.Italic) {
        o[QStringLiteral("italic")] = true;
    }
    if (f.Underline) {
        o[QStringLiteral("underline")] = true;
    }
    return o;
}

TRptFont FontFromJson(const QJsonObject& o) {
    TRptFont f;
    f.Family = o.value(QStringLiteral("family")).toString();
    // The fallback of 9 applies only when "size" is missing or not a number. An explicit 0 or
    // negative size gets through here and is replaced below.
    f.Size = o.value(QStringLiteral("size")).toDouble(9);
    if (f.Size <= 0) {
        f.Size = 9;
    }
    f.Bold = o.value(QStringLiteral("bold")).toBool();
    f.Italic = o.value(QStringLiteral("italic")).toBool();
    f.Underline = o.value(QStringLiteral("underline")).toBool();
    return f;
}

QJsonObject ObjectToJson(const TRptObject& ob) {
    // A default-constructed object whose values decide which members may be left out; reading
    // fills in the same values from a fresh TRptObject.
    const TRptObject def;
    QJsonObject o;
    // Kind, name and rectangle are always written. The rectangle is [left, top, width, height] in
    // millimetres, each rounded to hundredths by Mm.
    o[QStringLiteral("kind")] = TRptTemplate::KindName(ob.Kind);
    o[QStringLiteral("name")] = ob.Name;
    o[QStringLiteral("rect")] = QJsonArray{Mm(ob.Left), Mm(ob.Top), Mm(ob.Width), Mm(ob.Height)};
    if (!ob.Text.isEmpty()) {
        o[QStringLiteral("text")] = ob.Text;
    }
    if (!ob.Format.isEmpty()) {
        o[QStringLiteral("format")] = ob.Format;
    }
    if (ob.HAlign != def.HAlign) {
        o[QStringLiteral("align")] = QLatin1String(kHAlign[int(ob.HAlign)]);
    }
    if (ob.VAlign != def.VAlign) {
        o[QStringLiteral("valign")] = QLatin1String(kVAlign[int(ob.VAlign)]);
    }
    if (ob.WordWrap) {
        o[QStringLiteral("wordWrap")] = true;
    }
    if (ob.AutoHeight) {
        o[QStringLiteral("autoHeight")] = true;
    }
    if (ob.StretchToBand) {
        o[QStringLiteral("stretchToBand")] = true;
    }
    if (ob.HideZeros) {
        o[QStringLiteral("hideZeros")] = true;
    }
    if (ob.Borders != bdNone) {
        o[QStringLiteral("borders")] = BordersText(ob.Borders);
    }
    if (ob.LineWidth != def.LineWidth) {
        o[QStringLiteral("lineWidth")] = Mm(ob.LineWidth);
    }
    if (ob.Padding != def.Padding) {
        o[QStringLiteral("padding")] = Mm(ob.Padding);
    }
    // Text and barcode objects always carry a font, even the default one, while the other kinds
    // carry none. ObjectFromJson leaves the default font on an object without the member.
    if (ob.Kind == TRptObjectKind::Text || ob.Kind == TRptObjectKind::Barcode) {
        o[QStringLiteral("font")] = FontToJson(ob.Font);
    }
    if (ob.Color != def.Color) {
        o[QStringLiteral("color")] = ob.Color.name();
    }
    // An invalid fill is left out, and reading leaves Fill invalid when the member is missing.
    if (ob.Fill.isValid()) {
        o[QStringLiteral("fill")] = ob.Fill.name();
    }
    // Picture bytes travel as base64 text. ObjectFromJson decodes them back, and a missing member
    // decodes to no bytes.
    if (!ob.Picture.isEmpty()) {
        o[QStringLiteral("picture")] = QString::fromLatin1(ob.Picture.toBase64());
    }
    // These two default to true, so they are written only when false and are read back with a
    // fallback of true.
    if (ob.KeepAspect != def.KeepAspect) {
        o[QStringLiteral("keepAspect")] = ob.KeepAspect;
    }
    if (ob.ShowText != def.ShowText) {
        o[QStringLiteral("showText")] = ob.ShowText;
    }
    return o;
}

// Returns the index of value among the first count names, or fallback when the value is missing or
// unknown.
int IndexOf(const char* const* names, int count, const QString& value, int fallback) {
    for (int i = 0; i < count; ++i) {
        if (value == QLatin1String(names[i])) {
            return i;
        }
    }
    return fallback;
}

TRptObject ObjectFromJson(const QJsonObject& o) {
    TRptObject ob;
    // An unknown or missing kind aborts the whole template read.
    if (!TRptTemplate::ParseKind(o.value(QStringLiteral("kind")).toString(), ob.Kind)) {
        throw EQzError(QStringLiteral("报表对象的类型不认识: %1")
                           .arg(o.value(QStringLiteral("kind")).toString()));
    }
    ob.Name = o.value(QStringLiteral("name")).toString();
    const QJsonArray r = o.value(QStringLiteral("rect")).toArray();
    // A rectangle that is not exactly four numbers keeps the defaults of a new object.
    if (r.size() == 4) {
        ob.Left = r[0].toDouble();
        ob.Top = r[1].toDouble();
        ob.Width = r[2].toDouble();
        ob.Height = r[3].toDouble();
    }
    ob.Text = o.value(QStringLiteral("text")).toString();
    ob.Format = o.value(QStringLiteral("format")).toString();
    // The fallbacks 0 and 1 are Left and Center, the defaults of a new object, so an alignment
    // omitted by ObjectToJson comes back as it was.
    ob.HAlign = TRptHAlign(IndexOf(kHAlign, 3, o.value(QStringLiteral("align")).toString(), 0));
    ob.VAlign = TRptVAlign(IndexOf(kVAlign, 3, o.value(QStringLiteral("valign")).toString(), 1));
    ob.WordWrap = o.value(QStringLiteral("wordWrap")).toBool();
    ob.AutoHeight = o.value(QStringLiteral("autoHeight")).toBool();
    ob.StretchToBand = o.value(QStringLiteral("stretchToBand")).toBool();
    ob.HideZeros = o.value(QStringLiteral("hideZeros")).toBool();
    ob.Borders = ParseBorders(o.value(QStringLiteral("borders")).toString());
    // The fallback is the new object's own default, which is the value ObjectToJson compares
    // against before omitting.
    ob.LineWidth = o.value(QStringLiteral("lineWidth")).toDouble(ob.LineWidth);
    ob.Padding = o.value(QStringLiteral("padding")).toDouble(ob.Padding);
    if (o.contains(QStringLiteral("font"))) {
        ob.Font = FontFromJson(o.value(QStringLiteral("font")).toObject());
    }
    if (o.contains(QStringLiteral("color"))) {
        // An unparsable colour name gives an invalid QColor rather than an error.
        ob.Color = QColor(o.value(QStringLiteral("color")).toString());
    }
    if (o.contains(QStringLiteral("fill"))) {
        ob.Fill = QColor(o.value(QStringLiteral("fill")).toString());
    }
    ob.Picture = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1());
    ob.KeepAspect = o.value(QStringLiteral("keepAspect")).toBool(true);
    ob.ShowText = o.value(QStringLiteral("showText")).toBool(true);
    return ob;
}

// Kind, name, height and the objects array are always written, and the flags only when set. Repeat
// is the reverse: its default is true, so only false is stored, and BandFromJson reads it back
// with a fallback of true.
QJsonObject BandToJson(const TRptBand& b) {
    QJsonObject o;
    o[QStringLiteral("kind")] = TRptTemplate::KindName(b.Kind);
    o[QStringLiteral("name")] = b.Name;
    o[QStringLiteral("height")] = Mm(b.Height);
    if (!b.DataSet.isEmpty()) {
        o[QStringLiteral("dataSet")] = b.DataSet;
    }
    if (!b.Condition.isEmpty()) {
        o[QStringLiteral("condition")] = b.Condition;
    }
    if (b.CanGrow) {
        o[QStringLiteral("canGrow")] = true;
    }
    if (b.KeepTogether) {
        o[QStringLiteral("keepTogether")] = true;
    }
    if (b.StartNewPage) {
        o[QStringLiteral("startNewPage")] = true;
    }
    if (b.PrintOnBottom) {
        o[QStringLiteral("printOnBottom")] = true;
    }
    if (!b.Repeat) {
        o[QStringLiteral("repeat")] = false;
    }
    QJsonArray objects;
    for (const TRptObject& ob : b.Objects) {
        objects.append(ObjectToJson(ob));
    }
    o[QStringLiteral("objects")] = objects;
    return o;
}

TRptBand BandFromJson(const QJsonObject& o) {
    TRptBand b;
    if (!TRptTemplate::ParseKind(o.value(QStringLiteral("kind")).toString(), b.Kind)) {
        throw EQzError(QStringLiteral("报表区的类型不认识: %1")
                           .arg(o.value(QStringLiteral("kind")).toString()));
    }
    b.Name = o.value(QStringLiteral("name")).toString();
    // A missing height keeps the band default, and a negative one is clamped, so -3 becomes 0.
    b.Height = qMax(0.0, o.value(QStringLiteral("height")).toDouble(b.Height));
    b.DataSet = o.value(QStringLiteral("dataSet")).toString();
    b.Condition = o.value(QStringLiteral("condition")).toString();
    b.CanGrow = o.value(QStringLiteral("canGrow")).toBool();
    b.KeepTogether = o.value(QStringLiteral("keepTogether")).toBool();
    b.StartNewPage = o.value(QStringLiteral("startNewPage")).toBool();
    b.PrintOnBottom = o.value(QStringLiteral("printOnBottom")).toBool();
    b.Repeat = o.value(QStringLiteral("repeat")).toBool(true);
    // Objects keep their file order, which is also their drawing order. One bad object throws, and
    // no band is returned.
    for (const QJsonValue& v : o.value(QStringLiteral("objects")).toArray()) {
        b.Objects << ObjectFromJson(v.toObject());
    }
    return b;
}

} // namespace

// Letters always come out in the order L, T, R, B whatever the bits: 15 gives "LTRB" and 0 gives
// an empty string.
QString BorderLetters(int borders) {
    QString s;
    for (const auto& [line, letter] : {std::pair{bdLeft, 'L'}, std::pair{bdTop, 'T'},
                                       std::pair{bdRight, 'R'}, std::pair{bdBottom, 'B'}}) {
        if (borders & line) {
            s += QLatin1Char(letter);
        }
    }
    return s;
}

QString TRptTemplate::FileExtension() {
    return QStringLiteral("qzr");
}

QString TRptTemplate::FileFilter() {
    return QStringLiteral("报表模板文件 (*.qzr);;所有文件 (*)");
}

// Names are compared case-insensitively and the first match wins. The pointer points into Bands,
// so it is valid only until the list changes.
TRptBand* TRptTemplate::FindBand(const QString& name) {
    for (TRptBand& b : Bands) {
        if (b.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &b;
        }
    }
    return nullptr;
}

const TRptBand* TRptTemplate::FindBand(const QString& name) const {
    // Reuses the non-const search, which changes nothing.
    return const_cast<TRptTemplate*>(this)->FindBand(name);
}

// Collects every band and object name in lower case, then tries prefix1, prefix2 and so on,
// returning the first one not taken. With a band "Text1" and an object "text2", UniqueName("Text")
// returns "Text3". The loop ends because the set of names is finite.
QString TRptTemplate::UniqueName(const QString& prefix) const {
    QSet<QString> used;
    for (const TRptBand& b : Bands) {
        used << b.Name.toLower();
        for (const TRptObject& o : b.Objects) {
            used << o.Name.toLower();
        }
    }
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower())) {
            return name;
        }
    }
}

QByteArray TRptTemplate::ToJson() const {
    QJsonObject page;
    // Width and height are stored as the portrait paper size, and Landscape goes into
    // "orientation", so the two sizes are never swapped in the file.
    page[QStringLiteral("width")] = Mm(Page.PaperWidth);
    page[QStringLiteral("height")] = Mm(Page.PaperHeight);
    page[QStringLiteral("orientation")] =
        Page.Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    // Margins are stored in the order left, top, right, bottom, which is the order FromJson reads
    // them.
    page[QStringLiteral("margins")] = QJsonArray{Mm(Page.MarginLeft), Mm(Page.MarginTop),
                                                 Mm(Page.MarginRight), Mm(Page.MarginBottom)};
    QJsonArray bands;
    for (const TRptBand& b : Bands) {
        bands.append(BandToJson(b));
    }
    QJsonObject root;
    root[QStringLiteral("format")] = QStringLiteral("qzreport");
    root[QStringLiteral("page")] = page;
    root[QStringLiteral("bands")] = bands;
    // QJsonObject orders its members by name; the version goes in front by hand so that a
    // reader sees it before anything else
    QByteArray body = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // Indented output starts with the root's opening brace, so the first '{' is the root. The
    // inserted text uses the same four-space indent and makes the file begin "{\n    \"version\":
    // 1,". The trailing comma is correct because the root always has "bands", "format" and "page"
    // after it.
    const qsizetype brace = body.indexOf('{');
    body.insert(brace + 1, QByteArray("\n    \"version\": ") + QByteArray::number(kVersion) + ',');
    return body;
}

TRptTemplate TRptTemplate::FromJson(const QByteArray& json) {
    TRptTemplate t;
    // Blank or whitespace-only content yields the default page with no bands instead of an error.
    if (json.trimmed().isEmpty()) {
        return t;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // object() of a document that is not an object is empty, so the format check below also
    // rejects arrays and broken text.
    const QJsonObject root = doc.object();
    if (err.error != QJsonParseError::NoError || !doc.isObject() ||
        root.value(QStringLiteral("format")).toString() != QLatin1String("qzreport")) {
        throw EQzError(QStringLiteral("不是本系统的报表模板格式."));
    }
    // A missing version reads as 0 and is refused just like one above kVersion.
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kVersion) {
        throw EQzError(
            QStringLiteral("报表模板的版本(%1)比本程序新, 请升级程序后再打开.").arg(version));
    }
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    // Missing sizes fall back to 210 by 297, the same as TRptPage.
    t.Page.PaperWidth = page.value(QStringLiteral("width")).toDouble(210);
    t.Page.PaperHeight = page.value(QStringLiteral("height")).toDouble(297);
    t.Page.Landscape =
        page.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    // Margins that are not exactly four numbers keep the TRptPage defaults of 10 mm.
    if (m.size() == 4) {
        t.Page.MarginLeft = m[0].toDouble();
        t.Page.MarginTop = m[1].toDouble();
        t.Page.MarginRight = m[2].toDouble();
        t.Page.MarginBottom = m[3].toDouble();
    }
    // Checked after reading, so missing sizes pass with their defaults, while a width of 15, for
    // example, throws before any band is read.
    if (t.Page.PaperWidth < 20 || t.Page.PaperHeight < 20) {
        throw EQzError(QStringLiteral("报表模板的纸张大小不正确."));
    }
    // Bands keep their file order. An entry that is not an object becomes an empty object, whose
    // kind fails and throws.
    for (const QJsonValue& v : root.value(QStringLiteral("bands")).toArray()) {
        t.Bands << BandFromJson(v.toObject());
    }
    return t;
}

// A linear search of the table; a value that is not in it gives an empty string.
QString TRptTemplate::KindName(TRptBandKind kind) {
    for (const TKindNames& k : kBandKinds) {
        if (k.Kind == kind) {
            return QLatin1String(k.Name);
        }
    }
    return QString();
}

QString TRptTemplate::KindCaption(TRptBandKind kind) {
    for (const TKindNames& k : kBandKinds) {
        if (k.Kind == kind) {
            // Captions are UTF-8 literals, hence fromUtf8, while the stored names are plain ASCII.
            return QString::fromUtf8(k.Caption);
        }
    }
    return QString();
}

QString TRptTemplate::KindName(TRptObjectKind kind) {
    for (const TObjectKindNames& k : kObjectKinds) {
        if (k.Kind == kind) {
            return QLatin1String(k.Name);
        }
    }
    return QString();
}

QString TRptTemplate::KindCaption(TRptObjectKind kind) {
    for (const TObjectKindNames& k : kObjectKinds) {
        if (k.Kind == kind) {
            return QString::fromUtf8(k.Caption);
        }
    }
    return QString();
}

// An exact, case-sensitive match against the stored names. On failure, kind is left untouched and
// false is returned.
bool TRptTemplate::ParseKind(const QString& name, TRptBandKind& kind) {
    for (const TKindNames& k : kBandKinds) {
        if (name == QLatin1String(k.Name)) {
            kind = k.Kind;
            return true;
        }
    }
    return false;
}

bool TRptTemplate::ParseKind(const QString& name, TRptObjectKind& kind) {
    for (const TObjectKindNames& k : kObjectKinds) {
        if (name == QLatin1String(k.Name)) {
            kind = k.Kind;
            return true;
        }
    }
    return false;
}

const QList<TRptBandKind>& TRptTemplate::BandKinds() {
    // Built once from kBandKinds on the first call, as a function-local static whose
    // initialisation C++ makes thread-safe, and returned by reference afterwards.
    static const QList<TRptBandKind> kinds = [] {
        QList<TRptBandKind> out;
        for (const TKindNames& k : kBandKinds) {
            out << k.Kind;
        }
        return out;
    }();
    return kinds;
}
