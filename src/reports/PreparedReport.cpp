/*
 * Paints and describes prepared report pages whose primitives hold their geometry in millimetres.
 * Painting scales the QPainter to U units per millimetre and converts each primitive's rectangle,
 * so fonts, pens and measurements all use one fixed unit and do not depend on the device
 * resolution. MakeFont builds and caches fonts for those units, and TextHeight and TextWidth
 * measure with the same fonts so that layout and painting agree. Dump writes each page, its bands
 * and its primitives as text with one-decimal numbers for checking a layout, and Texts lists the
 * text contents of one page.
 */
#include "reports/PreparedReport.h"

#include "core/AppInfo.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextStream>
#include <cmath>

namespace {

// Rounds to one decimal. For example, -0.04 rounds to -0.0, which equals 0 and is printed as
// "0.0".
QString Num(double v) {
    // one decimal is what a layout check needs; "-0.0" never appears
    const double r = std::round(v * 10.0) / 10.0;
    return QString::number(r == 0 ? 0.0 : r, 'f', 1);
}

QString Quote(const QString& s) {
    QString out = s;
    // Backslashes are escaped first, so the backslashes added for quotes and line breaks are not
    // doubled.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// For example, size 10, bold and italic with family "Serif" gives "10bi/Serif". With no family,
// only the size and letters remain.
QString FontText(const TRptFont& f) {
    QString s = QString::number(f.Size);
    if (f.Bold) {
        s += QLatin1Char('b');
    }
    if (f.Italic) {
        s += QLatin1Char('i');
    }
    if (f.Underline) {
        s += QLatin1Char('u');
    }
    if (!f.Family.isEmpty()) {
        s += QLatin1Char('/') + f.Family;
    }
    return s;
}

char AlignChar(TRptHAlign a) {
    switch (a) {
    case TRptHAlign::Center:
        return 'C';
    case TRptHAlign::Right:
        return 'R';
    default:
        return 'L';
    }
}

int TextFlags(const TRptPrim& p) {
    // in the order of TRptHAlign and TRptVAlign
    static const int horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const int vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The enum values index these arrays directly, so reordering TRptHAlign or TRptVAlign changes
    // the alignment.
    int flags = horizontal[int(p.HAlign)] | vertical[int(p.VAlign)];
    if (p.WordWrap) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

constexpr double U = TRptPaint::kUnitsPerMm;

QRectF Units(const QRectF& mm) {
    return QRectF(mm.x() * U, mm.y() * U, mm.width() * U, mm.height() * U);
}

QPen LinePen(const QColor& color, double widthMm) {
    QPen pen(color);
    // Widths below 0.05 mm are raised to 0.05 mm so that thin lines still print. Square caps and
    // miter joins close the corners where border lines meet.
    pen.setWidthF(qMax(0.05, widthMm) * U);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void PaintBorders(QPainter& p, const TRptPrim& prim) {
    if (prim.Borders == bdNone) {
        return;
    }
    p.setPen(LinePen(QColor(Qt::black), prim.LineWidth));
    const QRectF r = Units(prim.Rect);
    // A full border is drawn as one rectangle, so its corners join. Any other combination is drawn
    // as separate edges.
    if (prim.Borders == bdAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (prim.Borders & bdLeft) {
        p.drawLine(r.topLeft(), r.bottomLeft());
    }
    if (prim.Borders & bdTop) {
        p.drawLine(r.topLeft(), r.topRight());
    }
    if (prim.Borders & bdRight) {
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (prim.Borders & bdBottom) {
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void PaintText(QPainter& p, const TRptPrim& prim) {
    const QRectF r = Units(prim.Rect);
    // The fill goes under the text, and the borders are painted last, on top of both.
    if (prim.Fill.isValid() && prim.Fill.alpha() > 0) {
        p.fillRect(r, prim.Fill);
    }
    if (!prim.Text.isEmpty()) {
        p.setFont(TRptPaint::MakeFont(prim.Font));
        p.setPen(prim.Color.isValid() ? prim.Color : QColor(Qt::black));
        const double pad = prim.Padding * U;
        // Padding narrows the text box on the left and right only.
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        p.drawText(inner, TextFlags(prim), prim.Text);
    }
    PaintBorders(p, prim);
}

void PaintBarcode(QPainter& p, const TRptPrim& prim) {
    const QRectF r = Units(prim.Rect);
    if (prim.Bars.isEmpty()) {
        return;
    }
    double textH = 0;
    if (!prim.Text.isEmpty()) {
        // A width of 1000 mm without wrapping measures the label as one line.
        textH = TRptPaint::TextHeight(prim.Text, prim.Font, 1000, false) * U;
    }
    // ten modules of quiet zone on either side, inside the object's box
    const double modules = double(prim.Bars.size()) + 20.0;
    // For example, a 60 mm wide box holding 80 modules gives 60 / 100 = 0.6 mm per module.
    const double mw = r.width() / modules;
    // The bars keep at least half the box height even when the label is taller.
    const double barH = qMax(r.height() - textH, r.height() * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(prim.Color.isValid() ? prim.Color : QColor(Qt::black));
    double x = r.left() + 10 * mw;
    int i = 0;
    const int n = int(prim.Bars.size());
    while (i < n) {
        int j = i;
        // A run of equal modules is drawn as one rectangle, so neighbouring bars leave no seams
        // between them.
        while (j < n && prim.Bars[j] == prim.Bars[i]) {
            ++j;
        }
        if (prim.Bars[i] == QLatin1Char('1')) {
            p.drawRect(QRectF(x + i * mw, r.top(), (j - i) * mw, barH));
        }
        i = j;
    }
    if (textH > 0) {
        p.setFont(TRptPaint::MakeFont(prim.Font));
        p.setPen(prim.Color.isValid() ? prim.Color : QColor(Qt::black));
        p.drawText(QRectF(r.left(), r.top() + barH, r.width(), r.height() - barH),
                   Qt::AlignHCenter | Qt::AlignVCenter, prim.Text);
    }
}

void PaintPicture(QPainter& p, const TRptPrim& prim) {
    const QRectF r = Units(prim.Rect);
    if (!prim.Image.isNull()) {
        QRectF target = r;
        if (prim.KeepAspect) {
            // With aspect kept, a 400 by 200 image in a 50 by 50 mm box becomes 50 by 25 mm, moved
            // down 12.5 mm to sit centred.
            QSizeF s = QSizeF(prim.Image.size());
            s.scale(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.left() + (r.width() - s.width()) / 2,
                            r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
        }
        p.drawImage(target, prim.Image);
    }
    PaintBorders(p, prim);
}

} // namespace

// Copies the object's styling and kind into a primitive for the given rectangle. KeepAspect is
// copied only for pictures, and Text, Bars and Image are not set here.
TRptPrim StyledPrim(const TRptObject& o, const QRectF& rect) {
    TRptPrim p;
    p.Rect = rect;
    p.Font = o.Font;
    p.HAlign = o.HAlign;
    p.VAlign = o.VAlign;
    p.WordWrap = o.WordWrap;
    p.Padding = o.Padding;
    p.Borders = o.Borders;
    p.LineWidth = o.LineWidth;
    p.Color = o.Color;
    p.Fill = o.Fill;
    switch (o.Kind) {
    case TRptObjectKind::Text:
        p.Kind = TRptPrimKind::Text;
        break;
    case TRptObjectKind::Line:
        p.Kind = TRptPrimKind::Line;
        break;
    case TRptObjectKind::Rect:
        p.Kind = TRptPrimKind::Rect;
        break;
    case TRptObjectKind::Picture:
        p.Kind = TRptPrimKind::Picture;
        p.KeepAspect = o.KeepAspect;
        break;
    case TRptObjectKind::Barcode:
        p.Kind = TRptPrimKind::Barcode;
        break;
    }
    return p;
}

QString TPreparedReport::Dump(bool withBands) const {
    QString out;
    QTextStream s(&out);
    for (int pi = 0; pi < Pages.size(); ++pi) {
        const TRptPreparedPage& page = Pages[pi];
        s << "page " << pi + 1 << ' ' << Num(page.Width) << 'x' << Num(page.Height) << '\n';
        int bandIx = 0;
        for (int i = 0; i < page.Prims.size(); ++i) {
            // A band is printed before the first primitive at or after its First index. Bands that
            // start after the page's last primitive are printed at the end.
            while (withBands && bandIx < page.Bands.size() && page.Bands[bandIx].First <= i) {
                const TRptPreparedBand& b = page.Bands[bandIx++];
                s << "  band " << TRptTemplate::KindName(b.Kind) << ' ' << b.Name
                  << " y=" << Num(b.Top) << " h=" << Num(b.Height)
                  << (b.Repeated ? " repeated" : "") << '\n';
            }
            const TRptPrim& p = page.Prims[i];
            const QRectF& r = p.Rect;
            s << "    ";
            switch (p.Kind) {
            case TRptPrimKind::Text:
                // For example: "    text 10.0,20.0 50.0x5.0 L 10b "Total"".
                s << "text " << Num(r.x()) << ',' << Num(r.y()) << ' ' << Num(r.width()) << 'x'
                  << Num(r.height()) << ' ' << AlignChar(p.HAlign) << ' ' << FontText(p.Font);
                if (p.Borders) {
                    s << " [" << BorderLetters(p.Borders) << ']';
                }
                s << ' ' << Quote(p.Text);
                break;
            case TRptPrimKind::Line:
                // A line's rectangle holds its two end points, top-left and bottom-right, just as
                // PaintPage draws it.
                s << "line " << Num(r.left()) << ',' << Num(r.top()) << ' ' << Num(r.right()) << ','
                  << Num(r.bottom()) << " w=" << Num(p.LineWidth);
                break;
            case TRptPrimKind::Rect:
                s << "rect " << Num(r.x()) << ',' << Num(r.y()) << ' ' << Num(r.width()) << 'x'
                  << Num(r.height()) << " w=" << Num(p.LineWidth);
                break;
            case TRptPrimKind::Picture:
                s << "picture " << Num(r.x()) << ',' << Num(r.y()) << ' ' << Num(r.width()) << 'x'
                  << Num(r.height()) << ' ' << p.Image.width() << 'x' << p.Image.height();
                break;
            case TRptPrimKind::Barcode:
                s << "barcode " << Num(r.x()) << ',' << Num(r.y()) << ' ' << Num(r.width()) << 'x'
                  << Num(r.height()) << ' ' << Quote(p.Text) << " modules=" << p.Bars.size();
                break;
            }
            s << '\n';
        }
        while (withBands && bandIx < page.Bands.size()) {
            const TRptPreparedBand& b = page.Bands[bandIx++];
            s << "  band " << TRptTemplate::KindName(b.Kind) << ' ' << b.Name << " y=" << Num(b.Top)
              << " h=" << Num(b.Height) << (b.Repeated ? " repeated" : "") << '\n';
        }
    }
    return out;
}

QStringList TPreparedReport::Texts(int page) const {
    QStringList out;
    // A page number outside the list gives an empty list. Pages are counted from 0 here, but Dump
    // numbers them from 1.
    if (page < 0 || page >= Pages.size()) {
        return out;
    }
    for (const TRptPrim& p : Pages[page].Prims) {
        // Only non-empty text primitives are listed, in painting order. Barcode labels are left
        // out.
        if (p.Kind == TRptPrimKind::Text && !p.Text.isEmpty()) {
            out << p.Text;
        }
    }
    return out;
}

QFont TRptPaint::MakeFont(const TRptFont& f) {
    static QHash<QString, QFont> cache;
    // The key holds every field that affects the font, so equal requests share one cached QFont.
    const QString key = f.Family + QLatin1Char('|') + QString::number(f.Size) +
                        QLatin1Char(f.Bold ? 'b' : '-') + QLatin1Char(f.Italic ? 'i' : '-') +
                        QLatin1Char(f.Underline ? 'u' : '-');
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    QFont font = ProgramFont(12);
    if (!f.Family.isEmpty()) {
        // The requested family comes first, and the program font's families follow as fallbacks.
        QStringList families{f.Family};
        families << font.families();
        font.setFamilies(families);
    }
    // points to 1/100 mm; a pixel size, so that no device resolution enters the layout
    font.setPixelSize(qMax(1, int(std::lround(f.Size * 25.4 / 72.0 * U))));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    // glyph positions must not snap to device pixels, or texts measure differently on
    // screen and paper
    font.setHintingPreference(QFont::PreferNoHinting);
    // no shaping: a digit after a Latin letter would otherwise come out as an alternate glyph
    // that the PDF writer cannot map back to its character, and "W001" would read "W"
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    cache.insert(key, font);
    return font;
}

double TRptPaint::TextHeight(const QString& text, const TRptFont& font, double widthMm,
                             bool wordWrap) {
    const QFontMetricsF fm(MakeFont(font));
    if (text.isEmpty()) {
        // Empty text still measures one line of the font, so an empty field keeps its height.
        return fm.height() / U;
    }
    const int flags = wordWrap ? int(Qt::TextWordWrap) : 0;
    // The box is at least one unit wide, and its height of 1e7 does not limit wrapping. The result
    // is converted back to millimetres.
    const QRectF box(0, 0, qMax(1.0, widthMm * U), 1e7);
    return fm.boundingRect(box, flags, text).height() / U;
}

double TRptPaint::TextWidth(const QString& text, const TRptFont& font) {
    const QFontMetricsF fm(MakeFont(font));
    return fm.horizontalAdvance(text) / U;
}

void TRptPaint::PaintPage(QPainter& p, const TRptPreparedPage& page, double dotsPerMm) {
    p.save();
    // After this, one unit is 1/U mm. For example, at dotsPerMm 10 each unit maps to 10 / U device
    // pixels.
    p.scale(dotsPerMm / U, dotsPerMm / U);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const TRptPrim& prim : page.Prims) {
        switch (prim.Kind) {
        case TRptPrimKind::Text:
            PaintText(p, prim);
            break;
        case TRptPrimKind::Line:
            p.setPen(LinePen(prim.Color, prim.LineWidth));
            // The rectangle's two corners are the line's end points, so a line can run diagonally.
            p.drawLine(Units(prim.Rect).topLeft(), Units(prim.Rect).bottomRight());
            break;
        case TRptPrimKind::Rect: {
            const QRectF r = Units(prim.Rect);
            if (prim.Fill.isValid() && prim.Fill.alpha() > 0) {
                p.fillRect(r, prim.Fill);
            }
            p.setPen(LinePen(prim.Color, prim.LineWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case TRptPrimKind::Picture:
            PaintPicture(p, prim);
            break;
        case TRptPrimKind::Barcode:
            PaintBarcode(p, prim);
            break;
        }
    }
    // save and restore return the caller's painter with its scale, pen and hints unchanged.
    p.restore();
}
