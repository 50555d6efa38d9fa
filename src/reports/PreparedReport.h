#pragma once
#include "reports/ReportTemplate.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector>

class QPainter;

// A report laid out over its data: pages of drawing primitives in millimetres from the top
// left corner of the paper. One painting routine serves the preview, the printer, PDF and
// picture files; the spreadsheet and HTML exports read the same primitives.

enum class TRptPrimKind { Text, Line, Rect, Picture, Barcode };

struct TRptPrim {
    TRptPrimKind Kind = TRptPrimKind::Text;
    QRectF Rect; // a line runs from Rect.topLeft() to Rect.bottomRight()
    QString Text;
    TRptFont Font;
    TRptHAlign HAlign = TRptHAlign::Left;
    TRptVAlign VAlign = TRptVAlign::Center;
    bool WordWrap = false;
    double Padding = 1.0;
    int Borders = bdNone;
    double LineWidth = 0.2;
    QColor Color = Qt::black;
    QColor Fill;
    QImage Image;
    bool KeepAspect = true;
    QString Bars; // barcode modules: '1' black, '0' white
    // The value behind a text that shows exactly one number or date, for spreadsheets;
    // invalid for anything else. NumberFormat is the format it was shown with.
    QVariant Value;
    QString NumberFormat;
};

// The primitive of a template object at `rect`: the object's kind, font, alignment, frame and
// colours; the caller adds what the kind shows (text, line end, picture, bars).
TRptPrim StyledPrim(const TRptObject& o, const QRectF& rect);

// Where a band was printed, and which primitives it produced.
struct TRptPreparedBand {
    TRptBandKind Kind = TRptBandKind::DetailData;
    QString Name;
    double Top = 0;
    double Height = 0;
    int First = 0; // index of its first primitive on the page
    int Count = 0;
    bool Repeated = false; // a column or group header printed again on a new page
};

struct TRptPreparedPage {
    double Width = 210;
    double Height = 297;
    QVector<TRptPrim> Prims;
    QVector<TRptPreparedBand> Bands;
};

class TPreparedReport {
public:
    QVector<TRptPreparedPage> Pages;

    int PageCount() const { return int(Pages.size()); }
    // Every page, band and primitive with its position and text, one per line; used by the
    // tests to compare layouts with expected dumps.
    QString Dump(bool withBands = true) const;
    // Only the texts of a page, in printing order.
    QStringList Texts(int page) const;
};

// Painting and measuring, the same on every device.
class TRptPaint {
public:
    // Paints the page with the paper's top left corner at the painter's origin, at the
    // given number of device pixels per millimetre.
    static void PaintPage(QPainter& painter, const TRptPreparedPage& page, double dotsPerMm);
    // Height in millimetres of a text in a box of the given width (padding already taken).
    static double TextHeight(const QString& text, const TRptFont& font, double widthMm,
                             bool wordWrap);
    static double TextWidth(const QString& text, const TRptFont& font);
    // The font in the painting units (1/100 mm).
    static QFont MakeFont(const TRptFont& font);
    static constexpr double kUnitsPerMm = 100.0;
};
