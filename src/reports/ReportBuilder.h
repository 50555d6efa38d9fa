#pragma once
#include "reports/ReportTemplate.h"

// Helpers that build templates in code (the ready templates, the designer's new bands).
// A band is made on its own, filled, and then added to the template, which names it and
// its objects.
namespace RptBuild {

TRptBand MakeBand(TRptBandKind kind, double height, const QString& dataSet = QString());
// Appends the band; empty band and object names become unique ones ("DetailData1",
// "Text12"). Returns the band's index.
int AddBand(TRptTemplate& t, TRptBand band);

struct TTextOpts {
    TRptHAlign Align = TRptHAlign::Left;
    double Size = 9;
    bool Bold = false;
    int Borders = bdNone;
    QString Format;
    bool Wrap = false;
    TRptVAlign VAlign = TRptVAlign::Center;
};
TTextOpts Opts(TRptHAlign align, double size = 9, bool bold = false, int borders = bdNone,
               const QString& format = QString());

TRptObject& AddText(TRptBand& band, double left, double top, double width, double height,
                    const QString& text, const TTextOpts& opts = TTextOpts());
TRptObject& AddLine(TRptBand& band, double x1, double y1, double x2, double y2, double width = 0.3);
TRptObject& AddRect(TRptBand& band, double left, double top, double width, double height,
                    double lineWidth = 0.3);

// A column of a table.
struct TColumn {
    QString Caption;
    QString Expr; // inside the brackets: "d1.Qty"; empty for the row number
    double Width = 20;
    TRptHAlign Align = TRptHAlign::Left;
    QString Format; // "Qty", "Price", "Money", ",0.00", "yyyy-MM-dd"
    QString Total;  // expression of the totals row, "SUM(d1.Fund)"; empty: none
    bool Wrap = false;
};

TColumn Col(const QString& caption, const QString& expr, double width,
            TRptHAlign align = TRptHAlign::Left, const QString& format = QString(),
            const QString& total = QString(), bool wrap = false);

struct TTableOpts {
    double Left = 0;
    double RowHeight = 6.5;
    double HeaderHeight = 7.5;
    double FontSize = 9;
    QString TotalCaption = QStringLiteral("合计");
    bool Totals = true;
    bool Repeat = true;
};

// A column header, the data band over the data set, and (when a column has a total and
// totals are on) a detail footer. Columns are framed; wrapped columns grow the row and the
// other cells of the row grow with them. Returns the index of the data band.
int AddTable(TRptTemplate& t, const QString& dataSet, const QList<TColumn>& columns,
             const TTableOpts& opts = TTableOpts());
double TableWidth(const QList<TColumn>& columns);

} // namespace RptBuild
