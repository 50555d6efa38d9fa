#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// A report template: a page and bands that hold objects, all positions in millimetres.
// Stored in report.Fr3File (and in files of the designer) as versioned UTF-8 JSON.

enum class TRptBandKind {
    ReportTitle,   // once, at the top of the first page
    PageHeader,    // every page
    ColumnHeader,  // before the data band that follows it; repeated on every page
    MasterData,    // one print per row of its data set
    DetailData,    // rows of its data set, for every row of the master before it
    GroupHeader,   // when the group condition changes (belongs to the next data band)
    GroupFooter,   // when a group ends (belongs to the data band before it)
    DetailFooter,  // after the rows of the data band before it
    ReportSummary, // once, after everything
    PageFooter     // the bottom of every page
};

enum class TRptObjectKind { Text, Line, Rect, Picture, Barcode };
enum class TRptHAlign { Left, Center, Right };
enum class TRptVAlign { Top, Center, Bottom };

// Frame lines of a text object.
enum TRptBorder { bdNone = 0, bdLeft = 1, bdTop = 2, bdRight = 4, bdBottom = 8, bdAll = 15 };
// The frame lines as letters L, T, R, B (in that order); empty for none.
QString BorderLetters(int borders);

struct TRptFont {
    QString Family;  // empty: the program's font
    double Size = 9; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TRptFont&) const = default;
};

struct TRptObject {
    TRptObjectKind Kind = TRptObjectKind::Text;
    QString Name;
    // Position in the band. A line runs from (Left, Top) to (Left + Width, Top + Height).
    double Left = 0;
    double Top = 0;
    double Width = 30;
    double Height = 6;
    // Text: literal text with expressions in brackets, "合计: [SUM(d1.Fund)]".
    // Barcode: the encoded data, with expressions as well.
    QString Text;
    // Format of numbers and dates: ",0.00", "0.##", "yyyy-MM-dd", or the program's
    // formats "Qty", "Price", "Money". Empty: the field's own display format.
    QString Format;
    TRptHAlign HAlign = TRptHAlign::Left;
    TRptVAlign VAlign = TRptVAlign::Center;
    bool WordWrap = false;
    bool AutoHeight = false;    // grows with its text (the band needs CanGrow)
    bool StretchToBand = false; // as high as the band finally is, so table rows stay even
    bool HideZeros = false;     // a value of 0 prints nothing
    int Borders = bdNone;
    double LineWidth = 0.2; // borders, lines and rectangles
    double Padding = 1.0;   // left and right of a text
    TRptFont Font;
    QColor Color = Qt::black;
    QColor Fill;        // invalid: transparent
    QByteArray Picture; // PNG or JPEG bytes
    bool KeepAspect = true;
    bool ShowText = true; // barcode: the text below the bars
};

struct TRptBand {
    TRptBandKind Kind = TRptBandKind::DetailData;
    QString Name;
    double Height = 6;
    QString DataSet;   // data bands: "d0", "d1", ... (empty: printed once)
    QString Condition; // group header: an expression; a new group starts when it changes
    bool CanGrow = false;
    bool KeepTogether = false; // group header: the whole group; master: with its details
    bool StartNewPage = false;
    bool PrintOnBottom = false; // footers and summary: at the bottom of the page
    bool Repeat = true;         // column and group headers: again on every new page
    QList<TRptObject> Objects;

    bool IsData() const {
        return Kind == TRptBandKind::MasterData || Kind == TRptBandKind::DetailData;
    }
};

struct TRptPage {
    double PaperWidth = 210; // portrait size
    double PaperHeight = 297;
    bool Landscape = false;
    double MarginLeft = 10;
    double MarginTop = 10;
    double MarginRight = 10;
    double MarginBottom = 10;

    double Width() const { return Landscape ? PaperHeight : PaperWidth; }
    double Height() const { return Landscape ? PaperWidth : PaperHeight; }
    double ContentWidth() const { return Width() - MarginLeft - MarginRight; }
    bool operator==(const TRptPage&) const = default;
};

class TRptTemplate {
public:
    static constexpr int kVersion = 1;
    // File name extension of templates saved by the designer, and its file dialog filter.
    static QString FileExtension(); // "qzr"
    static QString FileFilter();

    TRptPage Page;
    QList<TRptBand> Bands;

    bool IsEmpty() const { return Bands.isEmpty(); }
    TRptBand* FindBand(const QString& name);
    const TRptBand* FindBand(const QString& name) const;
    // A name of the form prefix + n that no band or object uses yet.
    QString UniqueName(const QString& prefix) const;

    // UTF-8 JSON whose first member is the format version.
    QByteArray ToJson() const;
    // An empty content gives an empty template. Content that is no template of ours, or of
    // a newer version, raises EQzError.
    static TRptTemplate FromJson(const QByteArray& json);

    static QString KindName(TRptBandKind kind);      // "PageHeader"
    static QString KindCaption(TRptBandKind kind);   // "页头"
    static QString KindName(TRptObjectKind kind);    // "Text"
    static QString KindCaption(TRptObjectKind kind); // "文本"
    static bool ParseKind(const QString& name, TRptBandKind& kind);
    static bool ParseKind(const QString& name, TRptObjectKind& kind);
    static const QList<TRptBandKind>& BandKinds();
};
