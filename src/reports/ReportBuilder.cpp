/*
 * Builds report templates in code: single bands, text, line and rectangle objects, and whole
 * tables made of header, detail and footer bands. Objects are copied into a band's list, and a
 * reference to the stored copy is returned so callers can adjust it. AddBand names unnamed bands,
 * and the objects already inside them, from the template, so objects should be placed in a band
 * before it is added. AddTable lays columns left to right from opts.Left and returns the detail
 * band's index.
 */
#include "reports/ReportBuilder.h"

namespace RptBuild {

TRptBand MakeBand(TRptBandKind kind, double height, const QString& dataSet) {
    TRptBand b;
    b.Kind = kind;
    b.Height = height;
    b.DataSet = dataSet;
    return b;
}

int AddBand(TRptTemplate& t, TRptBand band) {
    if (band.Name.isEmpty()) {
        // A kind-based name is made unique within the template.
        band.Name = t.UniqueName(TRptTemplate::KindName(band.Kind));
    }
    t.Bands << band;
    // Names are set on the copy held in t, not on the argument.
    TRptBand& added = t.Bands.last();
    for (TRptObject& o : added.Objects) {
        if (o.Name.isEmpty()) {
            o.Name = t.UniqueName(TRptTemplate::KindName(o.Kind));
        }
    }
    // The index of the band just added.
    return int(t.Bands.size()) - 1;
}

TTextOpts Opts(TRptHAlign align, double size, bool bold, int borders, const QString& format) {
    return {align, size, bold, borders, format};
}

TColumn Col(const QString& caption, const QString& expr, double width, TRptHAlign align,
            const QString& format, const QString& total, bool wrap) {
    return {caption, expr, width, align, format, total, wrap};
}

namespace {
// An object of the kind at its place, in millimetres from the band's top left corner.
TRptObject ObjectAt(TRptObjectKind kind, double left, double top, double width, double height) {
    TRptObject o;
    o.Kind = kind;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    return o;
}
} // namespace

TRptObject& AddText(TRptBand& band, double left, double top, double width, double height,
                    const QString& text, const TTextOpts& opts) {
    TRptObject o = ObjectAt(TRptObjectKind::Text, left, top, width, height);
    o.Text = text;
    o.HAlign = opts.Align;
    o.VAlign = opts.VAlign;
    o.Font.Size = opts.Size;
    o.Font.Bold = opts.Bold;
    o.Borders = opts.Borders;
    o.Format = opts.Format;
    o.WordWrap = opts.Wrap;
    band.Objects << o;
    // The reference points into band.Objects and may be invalidated by the next append, so use it
    // before adding another object.
    return band.Objects.last();
}

TRptObject& AddLine(TRptBand& band, double x1, double y1, double x2, double y2, double width) {
    // A line is stored as its start point plus signed extents. (10,5) to (4,5) gives Left 10 and
    // Width -6.
    TRptObject o = ObjectAt(TRptObjectKind::Line, x1, y1, x2 - x1, y2 - y1);
    o.LineWidth = width;
    band.Objects << o;
    return band.Objects.last();
}

TRptObject& AddRect(TRptBand& band, double left, double top, double width, double height,
                    double lineWidth) {
    TRptObject o = ObjectAt(TRptObjectKind::Rect, left, top, width, height);
    o.LineWidth = lineWidth;
    band.Objects << o;
    return band.Objects.last();
}

// The sum of the column widths; an empty list gives 0.
double TableWidth(const QList<TColumn>& columns) {
    double w = 0;
    for (const TColumn& c : columns) {
        w += c.Width;
    }
    return w;
}

int AddTable(TRptTemplate& t, const QString& dataSet, const QList<TColumn>& columns,
             const TTableOpts& opts) {
    TRptBand header = MakeBand(TRptBandKind::ColumnHeader, opts.HeaderHeight);
    header.Repeat = opts.Repeat;
    TRptBand data = MakeBand(TRptBandKind::DetailData, opts.RowHeight, dataSet);
    data.CanGrow = true;
    // The totals row is half a millimetre taller than a data row.
    TRptBand footer = MakeBand(TRptBandKind::DetailFooter, opts.RowHeight + 0.5);
    bool anyTotal = false;
    double x = opts.Left;
    for (int i = 0; i < columns.size(); ++i) {
        const TColumn& c = columns[i];
        TTextOpts head;
        head.Align = TRptHAlign::Center;
        head.Size = opts.FontSize;
        head.Bold = true;
        head.Borders = bdAll;
        TRptObject& h = AddText(header, x, 0, c.Width, opts.HeaderHeight, c.Caption, head);
        // Header cells always get the grey fill and wrapping, whatever the column options.
        h.Fill = QColor(0xF0, 0xF0, 0xF0);
        h.WordWrap = true;

        TTextOpts cell;
        cell.Align = c.Align;
        cell.Size = opts.FontSize;
        cell.Borders = bdAll;
        cell.Format = c.Format;
        cell.Wrap = c.Wrap;
        // Expr "Qty" gives "[Qty]". An empty Expr gives "[Line]", centred below.
        const QString text = c.Expr.isEmpty() ? QStringLiteral("[Line]")
                                              : QLatin1Char('[') + c.Expr + QLatin1Char(']');
        TRptObject& d = AddText(data, x, 0, c.Width, opts.RowHeight, text, cell);
        d.StretchToBand = true;
        if (c.Wrap) {
            // Only wrapping columns get AutoHeight; the data band itself can grow.
            d.AutoHeight = true;
        }
        if (c.Expr.isEmpty()) {
            d.HAlign = TRptHAlign::Center;
        }

        TTextOpts tot = cell;
        tot.Wrap = false;
        tot.Bold = true;
        if (!c.Total.isEmpty()) {
            anyTotal = true;
            AddText(footer, x, 0, c.Width, footer.Height,
                    QLatin1Char('[') + c.Total + QLatin1Char(']'), tot);
        } else {
            // Columns without a total still get an empty bordered cell, so the footer row spans
            // the whole table.
            AddText(footer, x, 0, c.Width, footer.Height, QString(), tot);
        }
        x += c.Width;
    }
    // the caption of the totals row over the cells before the first total
    if (anyTotal && !opts.TotalCaption.isEmpty()) {
        double w = 0;
        int first = 0;
        // Example: A (20) and B (30) have no total and C has one. Then first is 2 and w is 50, so
        // the first two footer cells are replaced by one 50 mm caption at opts.Left. If the first
        // column has a total, first stays 0 and no caption is made.
        while (first < columns.size() && columns[first].Total.isEmpty()) {
            w += columns[first].Width;
            ++first;
        }
        if (first > 0) {
            footer.Objects.remove(0, first);
            TRptObject o = ObjectAt(TRptObjectKind::Text, opts.Left, 0, w, footer.Height);
            o.Text = opts.TotalCaption;
            o.HAlign = TRptHAlign::Center;
            o.Font.Size = opts.FontSize;
            o.Font.Bold = true;
            o.Borders = bdAll;
            footer.Objects.prepend(o);
        }
    }
    AddBand(t, header);
    const int dataIndex = AddBand(t, data);
    // The footer is always built but is added only when some column has a total and opts.Totals is
    // set.
    if (anyTotal && opts.Totals) {
        AddBand(t, footer);
    }
    return dataIndex;
}

} // namespace RptBuild
