/*
 * Defines in code the ready-made report templates and registers them by report group and title.
 * Small helpers lay out bands in millimetres: the title block, rows of labelled fields, column
 * widths fitted to the page, and the page footer. Document and Voucher turn a spec into a form for
 * one stored document, and List turns one into a tabular report over d0. The per-group builders
 * fill these specs with field expressions over the data sets d0 and d1 and the u_ variables.
 * BuildAll pairs each group id and title with a builder that runs only when a template is
 * requested; ReadyTemplate builds one, and InstallReadyTemplates stores in the report table those
 * it lacks.
 */
#include "reports/ReadyTemplates.h"

#include "data/BillNumber.h"
#include "data/Database.h"
#include "reports/ReportBuilder.h"

#include <cmath>
#include <tuple>

using namespace RptBuild;

namespace {

// These are short names for the alignments used by the many Opts calls below.
const TRptHAlign L = TRptHAlign::Left;
const TRptHAlign C = TRptHAlign::Center;
const TRptHAlign R = TRptHAlign::Right;

enum class TPaper { Portrait, Landscape, Half };

TRptTemplate NewTemplate(TPaper paper) {
    TRptTemplate t;
    switch (paper) {
    // Portrait only narrows the side margins to 12 mm; every other page setting keeps the
    // template's default.
    case TPaper::Portrait:
        t.Page.MarginLeft = t.Page.MarginRight = 12;
        break;
    case TPaper::Landscape:
        // Landscape only turns the paper; its margins stay at the defaults.
        t.Page.Landscape = true;
        break;
    case TPaper::Half:
        // half an A4 sheet, the usual size of a voucher
        t.Page.PaperHeight = 148.5;
        t.Page.MarginLeft = t.Page.MarginRight = 12;
        t.Page.MarginTop = t.Page.MarginBottom = 8;
        break;
    }
    return t;
}

// "销售发货单" -> "销 售 发 货 单": a form's title is set spaced out
QString Spaced(const QString& title) {
    // Titles longer than six characters come back unchanged; a five-character title gets four
    // single spaces between its characters.
    if (title.size() > 6) {
        return title;
    }
    QStringList chars;
    for (QChar c : title) {
        chars << QString(c);
    }
    return chars.join(QLatin1Char(' '));
}

// The company's contact line; parts the company has not filled in are left out.
const QString kCompanyLine =
    QStringLiteral("[IIF(Trim(u_Address) = '', '', '地址: ' + u_Address + '    ')]"
                   "[IIF(Trim(u_Tel) = '', '', '电话: ' + u_Tel + '    ')]"
                   "[IIF(Trim(u_Fax) = '', '', '传真: ' + u_Fax)]");

// Who printed when; the command line has no operator.
const QString kPrinted =
    QStringLiteral("打印: [IIF(Trim(u_Operator) = '', '', u_Operator + ' ')][Date]");

// Company name, contact line, and the title with a double rule under it. Returns the height.
double AddTitleBlock(TRptBand& b, double width, const QString& title, double y = 0) {
    AddText(b, 0, y, width, 8, QStringLiteral("[u_Company]"), Opts(C, 15, true));
    y += 8;
    AddText(b, 0, y, width, 4.5, kCompanyLine, Opts(C, 8));
    y += 5;
    AddText(b, 0, y, width, 9, Spaced(title), Opts(C, 16, true));
    y += 9;
    // The rule grows with the unspaced title length but never exceeds the band width. Five
    // characters give 14 + 37.5 = 51.5 mm, drawn from (width - 51.5) / 2 so that it is centred.
    const double rule = qMin(width, 14.0 + 7.5 * title.size());
    AddLine(b, (width - rule) / 2, y, (width + rule) / 2, y, 0.5);
    AddLine(b, (width - rule) / 2, y + 0.9, (width + rule) / 2, y + 0.9, 0.2);
    return y + 2.5;
}

// A field of a header row: "客户: [d0.ClientName]".
struct TF {
    QString Label;
    QString Expr;
    // The width is in millimetres; the fields of a row sit side by side in list order.
    double Width = 60;
    // The format is set on the whole text object that the field becomes.
    QString Format;
    TRptHAlign Align = TRptHAlign::Left;
};

TF F(const QString& label, const QString& expr, double width, const QString& format = QString(),
     TRptHAlign align = TRptHAlign::Left) {
    return {label, expr, width, format, align};
}

// Nothing here scales the widths to the page. The head and After rows of the document specs each
// add up to 186 mm, for example 112 + 37 + 37.
void AddFieldRow(TRptBand& b, double y, const QList<TF>& fields, double h = 6, double size = 9.5) {
    double x = 0;
    for (const TF& f : fields) {
        // An empty label leaves only the bracketed expression. F("", "d0.Code", 37) gives
        // "[d0.Code]", and F("客户", "d0.ClientName", 112) gives "客户: [d0.ClientName]".
        const QString text = f.Label.isEmpty()
                                 ? QLatin1Char('[') + f.Expr + QLatin1Char(']')
                                 : f.Label + QStringLiteral(": [") + f.Expr + QLatin1Char(']');
        TRptObject& o = AddText(b, x, y, f.Width, h, text, Opts(f.Align, size));
        o.Format = f.Format;
        o.Padding = 0.5;
        x += f.Width;
    }
}

// Column widths scaled to fill the width exactly.
QList<TColumn> Fit(QList<TColumn> cols, double width) {
    // The total comes from TableWidth over the given widths, so only their proportions matter to
    // the result.
    const double total = TableWidth(cols);
    double used = 0;
    // Every column but the last is scaled and rounded to 0.1 mm, and the last takes what remains,
    // so rounding never makes the sum miss the width. For example, 9, 24 and 36 fitted into 186 mm
    // give 24.3 and 64.7, and then 186 - 89 = 97.
    for (int i = 0; i < cols.size(); ++i) {
        if (i + 1 == cols.size()) {
            cols[i].Width = width - used;
        } else {
            cols[i].Width = std::round(cols[i].Width * width / total * 10) / 10;
            used += cols[i].Width;
        }
    }
    return cols;
}

// The footer is a 7 mm band. The page count is centred across the full width, and with printDate
// the printed-by line is right-aligned in the last 60 mm of the same row.
void AddPageFooter(TRptTemplate& t, bool printDate = true) {
    const double w = t.Page.ContentWidth();
    TRptBand f = MakeBand(TRptBandKind::PageFooter, 7);
    AddText(f, 0, 1.5, w, 5, QStringLiteral("第 [Page] 页  共 [TotalPages] 页"), Opts(C, 8.5));
    if (printDate) {
        AddText(f, w - 60, 1.5, 60, 5, kPrinted, Opts(R, 8));
    }
    AddBand(t, f);
}

// ---------------------------------------------------------------- documents

struct TDocSpec {
    QString Title;
    TPaper Paper = TPaper::Portrait;
    QList<QList<TF>> Head; // rows of fields under the title
    // This names the data set that feeds the lines table; no document spec here changes it from
    // d1.
    QString Lines = QStringLiteral("d1");
    QList<TColumn> Columns;
    QString Amount;         // the money that changes hands, for the capitals line
    QList<QList<TF>> After; // rows below the capitals line
    // An empty Note drops the note line. Likewise an empty Amount drops the capitals line, and an
    // empty Signatures drops the signature row.
    QString Note = QStringLiteral("d0.Note");
    QStringList Signatures;                      // "制单: [d0.Billman]"
    QString Barcode = QStringLiteral("d0.Code"); // printed as a barcode at the top right
};

// The bands start at height 0 and get their height once their objects are placed, so each band is
// exactly as tall as the rows its spec asks for.
TRptTemplate Document(const TDocSpec& s) {
    TRptTemplate t = NewTemplate(s.Paper);
    const double w = t.Page.ContentWidth();
    TRptBand head = MakeBand(TRptBandKind::PageHeader, 0);
    // The head rows start 1 mm below the title block, at 25.5 mm for the default y.
    double y = AddTitleBlock(head, w, s.Title) + 1;
    if (!s.Barcode.isEmpty()) {
        // the bill number as a Code 128 symbol, for scanners at the warehouse and counter
        TRptObject bar;
        bar.Kind = TRptObjectKind::Barcode;
        // beside the title, clear of the company's contact line above it
        bar.Left = w - 44;
        // The contact line ends at 8 + 4.5 = 12.5 mm, so the 9 mm symbol starting at 13.5 mm sits
        // level with the title, which runs from 13 to 22 mm.
        bar.Top = 13.5;
        bar.Width = 44;
        bar.Height = 9;
        bar.Text = QLatin1Char('[') + s.Barcode + QLatin1Char(']');
        // Only the bars are drawn; every document spec here also shows d0.Code as a head field.
        bar.ShowText = false;
        head.Objects << bar;
    }
    for (const QList<TF>& row : s.Head) {
        AddFieldRow(head, y, row);
        y += 6;
    }
    // The extra 1.5 mm under the last head row separates the head from the table.
    head.Height = y + 1.5;
    AddBand(t, head);

    TTableOpts opts;
    opts.RowHeight = 6.5;
    opts.HeaderHeight = 7.5;
    // Fit turns a spec's widths into proportions: the delivery's goods columns add up to 197 mm
    // and are shrunk to the content width.
    AddTable(t, s.Lines, Fit(s.Columns, w), opts);

    TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 0);
    y = 0;
    if (!s.Amount.isEmpty()) {
        // The capitals line is a shaded 32 mm label, the amount in words, and a 48 mm box with the
        // figure. All three are framed and share one 7.5 mm row.
        TRptObject& cap = AddText(sum, 0, y, 32, 7.5, QStringLiteral("合计金额(大写)"),
                                  Opts(C, 9.5, true, bdAll));
        cap.Fill = QColor(0xF0, 0xF0, 0xF0);
        // s.Amount is pasted into both fields as an expression, so a sum such as the receipt's
        // three funds works as well as a single field.
        AddText(sum, 32, y, w - 32 - 48, 7.5, QStringLiteral("[AmountInWords(%1)]").arg(s.Amount),
                Opts(L, 10.5, true, bdAll));
        AddText(sum, w - 48, y, 48, 7.5, QStringLiteral("¥[%1]").arg(s.Amount),
                Opts(R, 10.5, true, bdAll, QStringLiteral(",0.00")));
        y += 7.5 + 1.5;
    }
    for (const QList<TF>& row : s.After) {
        AddFieldRow(sum, y, row);
        y += 6;
    }
    if (!s.Note.isEmpty()) {
        TRptObject& note =
            AddText(sum, 0, y, w, 6, QStringLiteral("备注: [%1]").arg(s.Note), Opts(L, 9.5));
        note.Padding = 0.5;
        y += 6;
    }
    if (!s.Signatures.isEmpty()) {
        y += 3;
        // Signatures share the width equally; for example, four signatures across 186 mm get 46.5
        // mm each.
        const double cw = w / s.Signatures.size();
        for (int i = 0; i < s.Signatures.size(); ++i) {
            TRptObject& o = AddText(sum, i * cw, y, cw, 6, s.Signatures[i], Opts(L, 9.5));
            o.Padding = 0.5;
        }
        y += 6;
    }
    // The summary's height is whatever was stacked, which is 0 when the spec asks for none of its
    // parts.
    sum.Height = y;
    AddBand(t, sum);
    AddPageFooter(t);
    return t;
}

// A one-record voucher: label and value cells in a frame.
struct TCell {
    QString Text;
    double Width;
    // Label cells are centred, bold and shaded. Value cells are left aligned unless they carry a
    // Format, which right-aligns them.
    bool Label = false;
    QString Format;
};

TCell Lb(const QString& text, double width) {
    return TCell{text, width, true, QString()};
}
TCell Vl(const QString& text, double width, const QString& format = QString()) {
    return TCell{text, width, false, format};
}

// A voucher is a half-sheet page: the title block sits in the page header, and a KeepTogether
// master band over d0 holds the framed cell rows and the signatures. The 5 mm footer has only the
// printed-by line, with no page count.
TRptTemplate Voucher(const QString& title, const QList<QList<TCell>>& rows,
                     const QStringList& signatures) {
    TRptTemplate t = NewTemplate(TPaper::Half);
    const double w = t.Page.ContentWidth();
    TRptBand head = MakeBand(TRptBandKind::PageHeader, 0);
    head.Height = AddTitleBlock(head, w, title) + 2;
    AddBand(t, head);
    TRptBand data = MakeBand(TRptBandKind::MasterData, 0, QStringLiteral("d0"));
    data.KeepTogether = true;
    double y = 0;
    const double h = 8.5;
    for (const QList<TCell>& row : rows) {
        double x = 0;
        double total = 0;
        // Each row is scaled by its own total, so rows with different numbers of cells still span
        // the full width.
        for (const TCell& c : row) {
            total += c.Width;
        }
        for (int i = 0; i < row.size(); ++i) {
            const TCell& c = row[i];
            // Take cells of 22, 78, 16 and 30 (a total of 146). The first three become 22w/146,
            // 78w/146 and 16w/146 rounded to 0.1 mm, and the last takes w minus their sum, so the
            // frame's right edge falls at w on every row.
            const double cw =
                i + 1 == row.size() ? w - x : std::round(c.Width * w / total * 10) / 10;
            TRptObject& o = AddText(data, x, y, cw, h, c.Text,
                                    Opts(c.Label ? C : L, 10, c.Label, bdAll, c.Format));
            if (c.Label) {
                o.Fill = QColor(0xF0, 0xF0, 0xF0);
            }
            if (!c.Format.isEmpty()) {
                o.HAlign = R;
            }
            x += cw;
        }
        y += h;
    }
    y += 3;
    // qMax keeps the division defined when there are no signatures; the loop below then adds
    // nothing.
    const double cw = w / qMax(1, int(signatures.size()));
    for (int i = 0; i < signatures.size(); ++i) {
        AddText(data, i * cw, y, cw, 6, signatures[i], Opts(L, 9.5)).Padding = 0.5;
    }
    // The band ends 6 mm below the top of the signatures; with no signatures, those 3 + 6 mm
    // remain as space under the frame.
    data.Height = y + 6;
    AddBand(t, data);
    TRptBand f = MakeBand(TRptBandKind::PageFooter, 5);
    AddText(f, 0, 0, w, 5, kPrinted, Opts(R, 8));
    AddBand(t, f);
    return t;
}

// ---------------------------------------------------------------- lists

struct TListSpec {
    QString Title;
    TPaper Paper = TPaper::Portrait;
    QString Criteria; // a line under the title, e.g. the period of the query
    QList<TColumn> Columns;
    double FontSize = 9;
};

// A list puts the title block, an optional criteria line and the print date in a ReportTitle band,
// then a table over d0. Its footer leaves out the printed-by line, since the title band already
// shows the date.
TRptTemplate List(const TListSpec& s) {
    TRptTemplate t = NewTemplate(s.Paper);
    const double w = t.Page.ContentWidth();
    TRptBand title = MakeBand(TRptBandKind::ReportTitle, 0);
    double y = AddTitleBlock(title, w, s.Title) + 1;
    if (!s.Criteria.isEmpty()) {
        // The criteria line stops 60 mm short of the right edge, leaving the box for the print
        // date.
        AddText(title, 0, y, w - 60, 6, s.Criteria, Opts(L, 9)).Padding = 0.5;
    }
    AddText(title, w - 60, y, 60, 6, QStringLiteral("打印日期: [Date]"), Opts(R, 9)).Padding = 0.5;
    // The height is one 6 mm row plus 1.5 mm below it.
    title.Height = y + 7.5;
    AddBand(t, title);
    TTableOpts opts;
    opts.RowHeight = 6;
    opts.HeaderHeight = 7;
    opts.FontSize = s.FontSize;
    AddTable(t, QStringLiteral("d0"), Fit(s.Columns, w), opts);
    AddPageFooter(t, false);
    return t;
}

TColumn No() {
    // This is a narrow, centred column with an empty expression.
    return Col(QStringLiteral("序号"), QString(), 9, C);
}
TColumn Txt(const QString& caption, const QString& expr, double width, bool wrap = false) {
    return Col(caption, expr, width, L, QString(), QString(), wrap);
}
TColumn Ctr(const QString& caption, const QString& expr, double width) {
    return Col(caption, expr, width, C);
}
TColumn Date(const QString& caption, const QString& expr, double width = 20) {
    // Dates default to a 20 mm, centred column in year-month-day form.
    return Col(caption, expr, width, C, QStringLiteral("yyyy-MM-dd"));
}
// Numbers right aligned, with a total when sum is set.
TColumn Num(const QString& caption, const QString& expr, double width, const QString& format,
            bool sum = false) {
    // With sum set, the column's total is SUM over the same expression: Num("数量", "d1.Qty", 17,
    // "Qty", true) totals SUM(d1.Qty).
    return Col(caption, expr, width, R, format,
               sum ? QStringLiteral("SUM(%1)").arg(expr) : QString());
}
TColumn Money(const QString& caption, const QString& expr, double width, bool sum = true) {
    // Money columns are totalled unless sum is false, which the balance and whole-bill amount
    // columns below pass.
    return Num(caption, expr, width, QStringLiteral("Money"), sum);
}
// A line's unit: its packing unit, or the goods' own unit when it is sold in that.
TColumn Unit(const QString& set) {
    // Trim makes a blank UnitName count as missing, in which case the goods' own WareUnit is
    // shown.
    return Ctr(QStringLiteral("单位"),
               QStringLiteral("IIF(Trim(%1.UnitName) = '', %1.WareUnit, %1.UnitName)").arg(set),
               11);
}

// ---------------------------------------------------------------- the documents

// The goods columns of the three goods documents: code, name, part number (wider without a
// discount column, or the brand in its place), unit, quantity, price, discount, amount, note.
QList<TColumn> GoodsColumns(double nameWidth, double partWidth, bool discount, bool brand) {
    QList<TColumn> c{No(), Txt("货号", "d1.WareCode", 24),
                     Txt("品名", "d1.WareName", nameWidth, true),
                     Txt("规格", "d1.WarePartNo", partWidth, true)};
    if (brand) {
        c << Txt("品牌", "d1.WareBrand", 16);
    }
    // The price column is 1 mm wider when there is no discount column.
    c << Unit(QStringLiteral("d1")) << Num("数量", "d1.Qty", 17, "Qty", true)
      << Num("单价", "d1.Price", discount ? 17 : 18, "Price");
    if (discount) {
        // no discount (1) prints nothing
        c << Num("折扣", "IIF(d1.Discount = 1, '', d1.Discount)", 11, "0.##");
    }
    c << Money("金额", "d1.Fund", 24) << Txt("备注", "d1.dlNote", 18, true);
    return c;
}

// The first head row of a document to a client, and the client's contact row.
QList<TF> ClientRow(const char* caption) {
    // The three widths add up to 112 + 37 + 37 = 186 mm, like ContactRow's 56 + 56 + 74.
    return {F(caption, "d0.ClientName", 112), F("日期", "d0.BizDate", 37, "yyyy-MM-dd"),
            F("单号", "d0.Code", 37)};
}
QList<TF> ContactRow() {
    return {F("联系人", "d0.ClientLinkman", 56), F("电话", "d0.ClientTel", 56),
            F("传真", "d0.ClientFax", 74)};
}

// The maker and the checker, then the document's own signature lines.
QStringList MakerAndChecker(const QStringList& more) {
    // The maker and the checker always come first, followed by the given lines in order.
    return QStringList{QStringLiteral("制单: [d0.Billman]"),
                       QStringLiteral("审核: [d0.Checkman]")} +
           more;
}

TRptTemplate Delivery() {
    TDocSpec s;
    s.Title = QStringLiteral("销售发货单");
    s.Head = {ClientRow("客户"),
              {F("业务员", "d0.SalemanName", 56), F("部门", "d0.HouseName", 56),
               F("类型", "d0.TypeName", 37), F("原单号", "d0.OldCode", 37)}};
    s.Columns = GoodsColumns(36, 30, true, false);
    s.Amount = QStringLiteral("d0.TotalFund");
    // The goods total is a SUM over the lines, while the capitals line shows d0.TotalFund.
    s.After = {{F("货款合计", "SUM(d1.Fund)", 62, ",0.00"),
                F("折让", "d0.DiscountFund", 40, ",0.00"), F("运费", "d0.Transcosts", 40, ",0.00"),
                F("运输商", "d0.Conveyancer", 44)}};
    s.Signatures = MakerAndChecker(
        {QStringLiteral("业务员: [d0.SalemanName]"), QStringLiteral("收货人(签字):")});
    return Document(s);
}

TRptTemplate Order() {
    TDocSpec s;
    s.Title = QStringLiteral("销售订单");
    s.Head = {ClientRow("客户"),
              ContactRow(),
              {F("业务员", "d0.SalemanName", 56), F("部门", "d0.HouseName", 56),
               F("交货期限", "d0.TimeLimit", 74, "yyyy-MM-dd")}};
    s.Columns = GoodsColumns(38, 32, true, false);
    s.Amount = QStringLiteral("d0.TotalFund");
    s.Signatures = MakerAndChecker({QStringLiteral("供方(签章):"), QStringLiteral("需方(签章):")});
    return Document(s);
}

TRptTemplate Quotation() {
    TDocSpec s;
    s.Title = QStringLiteral("报价单");
    s.Head = {ClientRow("致"),
              ContactRow(),
              {F("报价人", "d0.SalemanName", 56), F("部门", "d0.HouseName", 56),
               F("有效期至", "d0.TimeLimit", 74, "yyyy-MM-dd")}};
    s.Columns = GoodsColumns(38, 32, false, true);
    s.Amount = QStringLiteral("d0.TotalFund");
    s.Signatures = MakerAndChecker({QStringLiteral("报价单位(签章):")});
    return Document(s);
}

TRptTemplate Receipt() {
    TDocSpec s;
    s.Title = QStringLiteral("收款单");
    s.Head = {{F("付款单位", "d0.ClientName", 112), F("日期", "d0.BizDate", 37, "yyyy-MM-dd"),
               F("单号", "d0.Code", 37)},
              {F("方向", "IIF(d0.Sign < 0, '退回', '收入')", 37), F("账户", "d0.BankName", 75),
               F("经手人", "d0.HandmanName", 37), F("部门", "d0.DeptName", 37)}};
    s.Columns = {No(),
                 Txt("销货单号", "d1.SaleCode", 30),
                 Date("销货日期", "d1.SaleDate", 24),
                 Txt("业务员", "d1.Saleman", 22),
                 Money("总金额", "d1.ShldFund", 26, false),
                 Money("本次结算", "d1.dlPayFund", 26),
                 Money("本次折让", "d1.dlDisFund", 24),
                 Txt("备注", "d1.dlNote", 25, true)};
    // The capitals line shows the settled, prepaid and other money together; the After row lists
    // them one by one, alongside the discount.
    s.Amount = QStringLiteral("d0.PayFund + d0.Prefund + d0.OtherFund");
    s.After = {{F("结算", "d0.PayFund", 47, ",0.00"), F("预收", "d0.Prefund", 47, ",0.00"),
                F("其他", "d0.OtherFund", 46, ",0.00"), F("折扣", "d0.DisFund", 46, ",0.00")}};
    s.Signatures = MakerAndChecker(
        {QStringLiteral("经手人: [d0.HandmanName]"), QStringLiteral("交款人(签字):")});
    return Document(s);
}

TRptTemplate Invoice() {
    TDocSpec s;
    s.Title = QStringLiteral("销售发票");
    s.Head = {
        {F("客户", "d0.ClientName", 112), F("开票日期", "d0.InvDate", 74, "yyyy-MM-dd")},
        {F("发票代码", "d0.InvCode", 56), F("发票号码", "d0.InvNo", 56), F("编号", "d0.Code", 74)}};
    // The invoice lists its own columns instead of GoodsColumns, with the tax rate and order
    // number where the discount and note would be.
    s.Columns = {No(),
                 Txt("货号", "d1.WareCode", 24),
                 Txt("品名", "d1.WareName", 36, true),
                 Txt("规格", "d1.WarePartNo", 30, true),
                 Unit(QStringLiteral("d1")),
                 Num("数量", "d1.Qty", 17, "Qty", true),
                 Num("单价", "d1.Price", 17, "Price"),
                 Money("金额", "d1.Fund", 24),
                 Num("税率", "d1.Tax", 11, "0.##"),
                 Txt("订单号", "d1.OrderCode", 20)};
    s.Amount = QStringLiteral("d0.TotalFund");
    s.Signatures = MakerAndChecker({QStringLiteral("经手人: [d0.HandmanName]")});
    return Document(s);
}

TRptTemplate OtherReceivable() {
    // Each row adds up to 146, and a value width of 78 in one row is split as 30 + 16 + 32 in
    // another, so the cells fall onto a shared grid of column edges.
    return Voucher(
        QStringLiteral("其他应收单"),
        {{Lb("对方单位", 22), Vl("[d0.ClientName]", 78), Lb("编号", 16), Vl("[d0.Code]", 30)},
         {Lb("应收项目", 22), Vl("[d0.ItemName]", 78), Lb("日期", 16), Vl("[d0.BizDate]", 30)},
         {Lb("金额(大写)", 22), Vl("[AmountInWords(d0.Fund)]", 78), Lb("金额", 16),
          Vl("¥[d0.Fund]", 30, QStringLiteral(",0.00"))},
         {Lb("方向", 22), Vl("[IIF(d0.Sign < 0, '减少', '增加')]", 30), Lb("经手人", 16),
          Vl("[d0.HandmanName]", 32), Lb("部门", 16), Vl("[d0.DeptName]", 30)},
         {Lb("备注", 22), Vl("[d0.Note]", 124)}},
        MakerAndChecker({QStringLiteral("客户确认:")}));
}

TRptTemplate Outlay() {
    // This uses the same 146-wide grid as OtherReceivable, with one more row of cells.
    return Voucher(
        QStringLiteral("费用单"),
        {{Lb("费用项目", 22), Vl("[d0.ItemName]", 78), Lb("单号", 16), Vl("[d0.Code]", 30)},
         {Lb("账户", 22), Vl("[d0.BankName]", 78), Lb("日期", 16), Vl("[d0.BizDate]", 30)},
         {Lb("金额(大写)", 22), Vl("[AmountInWords(d0.Fund)]", 78), Lb("金额", 16),
          Vl("¥[d0.Fund]", 30, QStringLiteral(",0.00"))},
         {Lb("方向", 22), Vl("[IIF(d0.Sign < 0, '减少', '增加')]", 30), Lb("单位", 16),
          Vl("[d0.ClientName]", 78)},
         {Lb("部门", 22), Vl("[d0.HouseName]", 30), Lb("业务员", 16), Vl("[d0.SalemanName]", 32),
          Lb("经手人", 16), Vl("[d0.HandmanName]", 30)},
         {Lb("备注", 22), Vl("[d0.Note]", 124)}},
        MakerAndChecker({QStringLiteral("领款人(签字):")}));
}

// ---------------------------------------------------------------- receivables

TRptTemplate ReceivableSummary() {
    // Eleven columns go on a landscape page at 8.5 pt.
    TListSpec s;
    s.Title = QStringLiteral("应收款汇总表");
    s.Paper = TPaper::Landscape;
    s.FontSize = 8.5;
    s.Columns = {No(),
                 Txt("客户名称", "d0.ClientName", 52, true),
                 Txt("联系人", "d0.ClientLinkman", 16),
                 Txt("联系电话", "d0.ClientTel", 26),
                 Money("期初应收", "d0.ShldinFundA", 22),
                 Money("本期应收", "d0.ShldinFund1", 22),
                 Money("本期收款", "d0.PayFund1", 22),
                 Money("本期预收", "d0.PreoutFund1", 22),
                 Money("已开发票", "d0.InvFundZ", 22),
                 Money("未开发票", "d0.UinvFundZ", 22),
                 Money("结余", "d0.BalanceFund", 24)};
    return List(s);
}

// The statement's head uses the variables ClientName, BeginDate and EndDate rather than d0 fields,
// and its summary texts stand at fixed offsets.
TRptTemplate Statement() {
    TRptTemplate t = NewTemplate(TPaper::Portrait);
    const double w = t.Page.ContentWidth();
    TRptBand head = MakeBand(TRptBandKind::PageHeader, 0);
    double y = AddTitleBlock(head, w, QStringLiteral("应收对账单")) + 1;
    // The period is one expression that joins the two dates with " 至 ", right-aligned in the
    // second field.
    AddFieldRow(head, y,
                {F("客户", "ClientName", 110),
                 F("期间", "BeginDate + ' 至 ' + EndDate", 76, QString(), R)});
    head.Height = y + 7.5;
    AddBand(t, head);
    TTableOpts opts;
    opts.RowHeight = 6.5;
    AddTable(t, QStringLiteral("d0"),
             Fit({Date("日期", "d0.BizDate", 21), Txt("编号", "d0.BillCode", 27),
                  Txt("摘要", "d0.Brief", 30, true), Txt("部门", "d0.HouseName", 18),
                  Money("增加", "d0.InFund", 24), Money("减少", "d0.OutFund", 24),
                  Money("结余", "d0.BalanceFund", 24, false), Txt("备注", "d0.BillNote", 18, true)},
                 w),
             opts);
    TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 0);
    // the last row's balance: what the client owes at the end of the period (or is owed)
    AddText(sum, 0, 1.5, w, 7,
            QStringLiteral("截至 [EndDate] [IIF(d0.BalanceFund < 0, '我公司尚欠贵单位款项', "
                           "'贵单位尚欠我公司货款')]: ¥[Abs(d0.BalanceFund)]"),
            Opts(L, 10.5, true, bdNone, QStringLiteral(",0.00")))
        .Padding = 0.5;
    AddText(sum, 0, 8.5, w, 7,
            QStringLiteral("大写: [IIF(d0.BalanceFund = 0, '零元整', "
                           "AmountInWords(Abs(d0.BalanceFund)))]"),
            Opts(L, 10, true))
        .Padding = 0.5;
    AddText(sum, 0, 16, w, 6,
            QStringLiteral("请贵单位核对上述账目, 如有不符, 请于收到本对账单后七日内与我公司联系, "
                           "逾期视为确认无误."),
            Opts(L, 9))
        .Padding = 0.5;
    AddText(sum, 0, 25, w / 2, 6, QStringLiteral("对账单位(签章): [u_Company]"), Opts(L, 9.5))
        .Padding = 0.5;
    AddText(sum, w / 2, 25, w / 2, 6, QStringLiteral("客户确认(签章):"), Opts(L, 9.5)).Padding =
        0.5;
    AddText(sum, 0, 32, w / 2, 6, QStringLiteral("日期: [Date]"), Opts(L, 9.5)).Padding = 0.5;
    AddText(sum, w / 2, 32, w / 2, 6, QStringLiteral("日期:"), Opts(L, 9.5)).Padding = 0.5;
    // A height of 39 mm covers the last row, which ends at 32 + 6 = 38 mm.
    sum.Height = 39;
    AddBand(t, sum);
    AddPageFooter(t);
    return t;
}

TRptTemplate DetailedStatement() {
    TRptTemplate t = NewTemplate(TPaper::Landscape);
    const double w = t.Page.ContentWidth();
    TRptBand head = MakeBand(TRptBandKind::PageHeader, 0);
    double y = AddTitleBlock(head, w, QStringLiteral("应收明细账")) + 1;
    AddFieldRow(head, y,
                {F("客户", "ClientName", 160),
                 F("期间", "BeginDate + ' 至 ' + EndDate", w - 160, QString(), R)});
    head.Height = y + 7.5;
    AddBand(t, head);
    TTableOpts opts;
    opts.RowHeight = 6;
    opts.FontSize = 8.5;
    AddTable(t, QStringLiteral("d0"),
             Fit({Date("日期", "d0.BizDate", 20), Txt("编号", "d0.BillCode", 25),
                  Txt("摘要", "d0.Brief", 20), Txt("货号", "d0.WareCode", 22),
                  Txt("品名", "d0.WareName", 32, true), Txt("规格", "d0.WarePartNo", 26, true),
                  Ctr("单位", "d0.UnitName", 10), Num("数量", "d0.Qty", 15, "Qty", true),
                  Num("单价", "d0.Price", 16, "Price"), Money("增加", "d0.InFund", 22),
                  Money("减少", "d0.OutFund", 22), Money("结余", "d0.BalanceFund", 22, false),
                  Txt("发票号码", "d0.InvNo", 25)},
                 w),
             opts);
    // The band's 16 mm height is fixed, and the signature row ends at 9.5 + 6 = 15.5 mm.
    TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 16);
    AddText(sum, 0, 1.5, w, 7,
            QStringLiteral("期末结余: ¥[d0.BalanceFund]    大写: [AmountInWords(d0.BalanceFund)]"),
            Opts(L, 10, true, bdNone, QStringLiteral(",0.00")))
        .Padding = 0.5;
    AddText(sum, 0, 9.5, w / 2, 6, QStringLiteral("对账单位(签章): [u_Company]"), Opts(L, 9.5))
        .Padding = 0.5;
    AddText(sum, w / 2, 9.5, w / 2, 6, QStringLiteral("客户确认(签章):"), Opts(L, 9.5)).Padding =
        0.5;
    AddBand(t, sum);
    AddPageFooter(t);
    return t;
}

// ---------------------------------------------------------------- report windows

const QString kSalePeriod = QStringLiteral("期间: [d1.BeginDate] 至 [d1.EndDate]");

// The report windows' lists read their rows from d0 and the period in kSalePeriod from d1.
TRptTemplate SaleDetails() {
    // The braces fill TListSpec by position: title, paper, criteria, columns and font size, so the
    // order of these fields in the struct matters.
    return List({QStringLiteral("销售明细表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("客户", "d0.ClientName", 40, true), Txt("业务员", "d0.SalemanName", 16),
                  Txt("货号", "d0.WareCode", 22), Txt("品名", "d0.WareName", 32, true),
                  Txt("规格", "d0.WarePartNo", 26, true), Ctr("单位", "d0.UnitName", 10),
                  Num("数量", "d0.Qty", 16, "Qty", true), Num("单价", "d0.Price", 16, "Price"),
                  Money("金额", "d0.Fund", 22), Txt("订单号", "d0.OrdCode", 22)},
                 8.5});
}

TRptTemplate SaleBills() {
    return List({QStringLiteral("销售单据列表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {No(), Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("单号", "d0.OldCode", 20), Txt("客户", "d0.ClientName", 46, true),
                  Txt("部门", "d0.HouseName", 20), Txt("业务员", "d0.SalemanName", 16),
                  Ctr("类别", "d0.TypeName", 12), Money("金额", "d0.TotalFund", 24),
                  Txt("制单人", "d0.Billman", 16), Txt("审核人", "d0.Checkman", 16),
                  Txt("备注", "d0.Note", 30, true)},
                 8.5});
}

TRptTemplate SaleGathering() {
    return List({QStringLiteral("收款汇总表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {No(), Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("客户", "d0.ClientName", 50, true), Txt("业务员", "d0.SalemanName", 16),
                  Txt("部门", "d0.HouseName", 20), Ctr("类别", "d0.TypeName", 12),
                  Money("金额", "d0.TotalFund", 24), Money("收款", "d0.PaymentFund", 24),
                  Money("折扣", "d0.DiscountFund", 20), Money("结余", "d0.BalanceFund", 24)},
                 8.5});
}

TRptTemplate OrderProgress() {
    return List({QStringLiteral("订单执行明细表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("客户", "d0.ClientName", 36, true), Txt("货号", "d0.WareCode", 22),
                  Txt("品名", "d0.WareName", 30, true), Txt("规格", "d0.WarePartNo", 24, true),
                  Ctr("单位", "d0.UnitName", 10), Num("订货", "d0.OrderQty", 16, "Qty", true),
                  Num("已发", "d0.CompleteQty", 16, "Qty", true),
                  Num("未发", "d0.ResidualQty", 16, "Qty", true), Date("交货期限", "d0.TimeLimit"),
                  Money("金额", "d0.Fund", 22)},
                 8.5});
}

TRptTemplate OrderBills() {
    return List({QStringLiteral("订单列表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {No(), Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("单号", "d0.OldCode", 20), Txt("客户", "d0.ClientName", 46, true),
                  Txt("部门", "d0.HouseName", 20), Txt("业务员", "d0.SalemanName", 16),
                  Ctr("类别", "d0.TypeName", 14), Date("交货期限", "d0.TimeLimit"),
                  Money("金额", "d0.TotalFund", 24), Txt("制单人", "d0.Billman", 16),
                  Txt("审核人", "d0.Checkman", 16)},
                 8.5});
}

TRptTemplate OrderWareSums() {
    // An empty criteria string leaves only the print date on the title line.
    return List({QStringLiteral("订单执行汇总表"),
                 TPaper::Landscape,
                 QString(),
                 {No(), Txt("货号", "d0.WareCode", 24), Txt("品名", "d0.WareName", 40, true),
                  Txt("规格", "d0.WarePartNo", 30, true), Txt("单位", "d0.WareUnit", 12),
                  Num("订货数量", "d0.OrderQty", 19, "Qty", true),
                  Num("已发数量", "d0.SaleQty", 19, "Qty", true),
                  Num("中止数量", "d0.TerminateQty", 19, "Qty", true),
                  Num("未发数量", "d0.ResidualQty", 19, "Qty", true),
                  Num("超发数量", "d0.OverQty", 19, "Qty", true),
                  Money("订单金额", "d0.OrderFund", 24), Money("已发金额", "d0.SaleFund", 24)},
                 8.5});
}

TRptTemplate QuotDetails() {
    return List({QStringLiteral("报价明细表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("客户", "d0.ClientName", 40, true), Txt("货号", "d0.WareCode", 22),
                  Txt("品名", "d0.WareName", 32, true), Txt("规格", "d0.WarePartNo", 26, true),
                  Ctr("单位", "d0.UnitName", 10), Num("数量", "d0.Qty", 16, "Qty", true),
                  Num("单价", "d0.Price", 16, "Price"), Money("金额", "d0.Fund", 22),
                  Txt("报价人", "d0.QuotmanName", 16), Date("有效期限", "d0.TimeLimit")},
                 8.5});
}

TRptTemplate QuotBills() {
    return List({QStringLiteral("报价列表"),
                 TPaper::Landscape,
                 kSalePeriod,
                 {No(), Date("日期", "d0.BizDate"), Txt("编号", "d0.Code", 24),
                  Txt("单号", "d0.OldCode", 20), Txt("客户", "d0.ClientName", 46, true),
                  Txt("联系人", "d0.ClientLinkman", 16), Txt("部门", "d0.HouseName", 20),
                  Txt("业务员", "d0.SalemanName", 16), Date("有效期限", "d0.TimeLimit"),
                  Money("金额", "d0.TotalFund", 24), Txt("制单人", "d0.Billman", 16)},
                 8.5});
}

TRptTemplate OutlayList() {
    // The expense query keeps its period in d1.BizDate1 and d1.BizDate2, so it has its own
    // criteria line.
    return List({QStringLiteral("费用查询表"),
                 TPaper::Landscape,
                 QStringLiteral("期间: [d1.BizDate1] 至 [d1.BizDate2]"),
                 {No(), Date("日期", "d0.BizDate"), Txt("单号", "d0.Code", 24),
                  Ctr("方向", "IIF(d0.Sign < 0, '减少', '增加')", 11),
                  Txt("项目", "d0.ItemName", 26), Txt("账户", "d0.BankName", 26),
                  Money("金额", "d0.Fund", 24), Txt("部门", "d0.HouseName", 20),
                  Txt("业务员", "d0.SalemanName", 16), Txt("单位名称", "d0.ClientName", 40, true),
                  Txt("经手人", "d0.HandmanName", 16), Txt("备注", "d0.Note", 30, true)},
                 8.5});
}

// Profit summaries: the naming columns, then the six figures.
TRptTemplate Profit(const QString& by, const QList<TColumn>& naming) {
    QList<TColumn> cols{No()};
    cols << naming;
    cols << Num("销售数量", "d0.Qty", 20, "Qty", true) << Money("销售金额", "d0.SaleFund", 26)
         << Num("销售比%", "d0.SalePercent", 16, "0.00") << Money("内部金额", "d0.InnerFund", 24)
         << Money("成本金额", "d0.CostFund", 24) << Money("产生费用", "d0.OutlayFund", 22)
         << Money("利润", "d0.ProfitFund", 24);
    // Profit("部门", ...) gives the title 销售利润汇总表(按部门), which is the same text that BuildAll
    // registers for group 61.
    return List({QStringLiteral("销售利润汇总表(按%1)").arg(by), TPaper::Landscape, kSalePeriod,
                 cols, 8.5});
}

// Period summaries: the naming columns, then months, quarters or weekdays and the total.
enum class TPeriod { Month, Quarter, Week };

TRptTemplate PeriodSum(const QString& object, TPeriod period, const QList<TColumn>& naming) {
    QList<TColumn> cols{No()};
    cols << naming;
    QStringList fields, captions;
    QString name;
    switch (period) {
    case TPeriod::Month:
        fields = {"JanFund", "FebFund", "MarFund", "AprFund", "MayFund", "JunFund",
                  "JulFund", "AugFund", "SepFund", "OctFund", "NovFund", "DecFund"};
        captions = {"一月", "二月", "三月", "四月", "五月",   "六月",
                    "七月", "八月", "九月", "十月", "十一月", "十二月"};
        name = QStringLiteral("月度汇总");
        break;
    case TPeriod::Quarter:
        fields = {"SprFund", "SumFund", "AutFund", "WinFund"};
        captions = {"一季度", "二季度", "三季度", "四季度"};
        name = QStringLiteral("季度汇总");
        break;
    case TPeriod::Week:
        fields = {"MonFund", "TueFund", "WedFund", "ThuFund", "FriFund", "SatFund", "SunFund"};
        captions = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
        name = QStringLiteral("周汇总");
        break;
    }
    // Twelve month columns get 17 mm each, against 26 mm for four quarters or seven weekdays; Fit
    // still scales them all to the page, and the month list also drops to 7.5 pt.
    const double width = period == TPeriod::Month ? 17 : 26;
    for (int i = 0; i < fields.size(); ++i) {
        // Each period column is totalled; for example, the first month reads d0.JanFund and sums
        // it.
        cols << Num(captions[i], QStringLiteral("d0.") + fields[i], width, ",0.00", true);
    }
    cols << Money("合计", "d0.TotFund", 24);
    // The title joins the object and name with 表, for example 客户 + 月度汇总 + 表, which is the title
    // that BuildAll pairs with this builder.
    return List({object + name + QStringLiteral("表"), TPaper::Landscape, kSalePeriod, cols,
                 period == TPeriod::Month ? 7.5 : 8.5});
}

// ---------------------------------------------------------------- master lists

TRptTemplate Goods() {
    // The master lists have no criteria line.
    return List({QStringLiteral("货物清单"),
                 TPaper::Landscape,
                 QString(),
                 {No(), Txt("类别", "d0.CataName", 24), Txt("货号", "d0.Code", 24),
                  Txt("品名", "d0.Name", 36, true), Txt("规格", "d0.PartNo", 36, true),
                  Txt("品牌", "d0.Brand", 18), Txt("封装", "d0.Package", 16),
                  Ctr("单位", "d0.Unit", 12), Num("建议价1", "d0.SalePrice1", 18, "Price"),
                  Num("建议价2", "d0.SalePrice2", 18, "Price"),
                  Num("建议价3", "d0.SalePrice3", 18, "Price"), Txt("备注", "d0.Note", 30, true)},
                 8.5});
}

TRptTemplate Clients() {
    return List({QStringLiteral("客户清单"),
                 TPaper::Landscape,
                 QString(),
                 {No(), Txt("客户名称", "d0.Name", 50, true), Txt("区域", "d0.DistName", 18),
                  Txt("联系人", "d0.Linkman", 16), Txt("联系电话", "d0.Tel", 28, true),
                  Txt("传真号码", "d0.Fax", 26), Txt("联系地址", "d0.Addr", 50, true),
                  Ctr("邮编", "d0.Zip", 13), Txt("开户银行", "d0.Bank", 30, true),
                  Txt("银行帐号", "d0.BankId", 30)},
                 8.5});
}

TRptTemplate Employees() {
    return List({QStringLiteral("职员清单"),
                 TPaper::Portrait,
                 QString(),
                 {No(), Txt("姓名", "d0.Name", 30), Ctr("性别", "d0.Sex", 12),
                  Txt("联系电话", "d0.Tel", 40), Txt("联系地址", "d0.Addr", 95, true)},
                 9});
}

TRptTemplate Departments() {
    return List(
        {QStringLiteral("部门清单"),
         TPaper::Portrait,
         QString(),
         {No(), Txt("名称", "d0.Name", 34), Txt("负责人", "d0.Mgr", 22), Txt("电话", "d0.Tel", 32),
          Txt("地址", "d0.Addr", 56, true), Txt("备注", "d0.Note", 32, true)},
         9});
}

TRptTemplate Banks() {
    return List({QStringLiteral("账户清单"),
                 TPaper::Portrait,
                 QString(),
                 {No(), Txt("帐户名称", "d0.Name", 70), Txt("备注", "d0.Note", 107, true)},
                 9});
}

TRptTemplate Items() {
    return List({QStringLiteral("项目清单"),
                 TPaper::Portrait,
                 QString(),
                 {No(), Txt("名称", "d0.Name", 70), Txt("备注", "d0.Note", 107, true)},
                 9});
}

TRptTemplate Units() {
    return List({QStringLiteral("包装单位清单"),
                 TPaper::Portrait,
                 QString(),
                 {No(), Txt("名称", "d0.Name", 50), Num("换算率", "d0.Rate", 30, "0.####"),
                  Txt("备注", "d0.NoteX", 97, true)},
                 9});
}

TRptTemplate OrderTypes() {
    return List({QStringLiteral("订单类别清单"),
                 TPaper::Portrait,
                 QString(),
                 {No(), Txt("类别", "d0.Name", 177)},
                 9});
}

// Templates are registered as builders and not built here; each std::function runs only when
// ReadyTemplate or AddReadyTemplates calls Build.
QList<TReadyTemplate> BuildAll() {
    QList<TReadyTemplate> out;
    auto add = [&](int group, const QString& title, std::function<TRptTemplate()> build) {
        out << TReadyTemplate{group, title, std::move(build)};
    };
    // documents
    add(1, QStringLiteral("销售发货单"), Delivery);
    add(48, QStringLiteral("销售订单"), Order);
    add(55, QStringLiteral("报价单"), Quotation);
    add(5, QStringLiteral("收款单"), Receipt);
    add(6, QStringLiteral("其他应收单"), OtherReceivable);
    add(59, QStringLiteral("费用单"), Outlay);
    add(66, QStringLiteral("销售发票"), Invoice);
    // receivables
    add(11, QStringLiteral("应收款汇总表"), ReceivableSummary);
    add(12, QStringLiteral("应收对账单"), Statement);
    add(50, QStringLiteral("应收明细账"), DetailedStatement);
    // report windows
    add(7, QStringLiteral("销售明细表"), SaleDetails);
    add(41, QStringLiteral("销售单据列表"), SaleBills);
    add(47, QStringLiteral("收款汇总表"), SaleGathering);
    add(51, QStringLiteral("订单执行明细表"), OrderProgress);
    add(53, QStringLiteral("订单列表"), OrderBills);
    add(52, QStringLiteral("订单执行汇总表"), OrderWareSums);
    add(62, QStringLiteral("报价明细表"), QuotDetails);
    add(63, QStringLiteral("报价列表"), QuotBills);
    add(67, QStringLiteral("费用查询表"), OutlayList);
    add(10, QStringLiteral("销售利润汇总表(按销售员)"),
        [] { return Profit(QStringLiteral("销售员"), {Txt("销售员", "d0.SalemanName", 40)}); });
    add(61, QStringLiteral("销售利润汇总表(按部门)"),
        [] { return Profit(QStringLiteral("部门"), {Txt("部门", "d0.HouseName", 40)}); });
    add(9, QStringLiteral("销售利润汇总表(按客户)"), [] {
        return Profit(QStringLiteral("客户"), {Txt("客户名称", "d0.ClientName", 50, true),
                                               Txt("联系人", "d0.ClientLinkman", 18)});
    });
    add(8, QStringLiteral("销售利润汇总表(按产品)"), [] {
        return Profit(QStringLiteral("产品"),
                      {Txt("货号", "d0.WareCode", 24), Txt("品名", "d0.WareName", 36, true),
                       Txt("规格", "d0.WarePartNo", 28, true)});
    });
    add(35, QStringLiteral("销售利润汇总表(按产品类别)"),
        [] { return Profit(QStringLiteral("产品类别"), {Txt("类别", "d0.CataName", 40)}); });
    // period summaries: object, groups month / quarter / week, naming columns
    const QList<std::tuple<QString, int, QList<TColumn>>> objects{
        {QStringLiteral("客户"), 71, {Txt("客户名称", "d0.ClientName", 50, true)}},
        {QStringLiteral("业务员"), 74, {Txt("业务员", "d0.SalemanName", 30)}},
        {QStringLiteral("货物"),
         68,
         {Txt("货号", "d0.WareCode", 24), Txt("品名", "d0.WareName", 36, true)}},
        {QStringLiteral("货物类别"), 77, {Txt("类别", "d0.WarecataName", 36)}},
        {QStringLiteral("销售区域"), 80, {Txt("地区", "d0.DistName", 36)}},
        {QStringLiteral("仓库"), 83, {Txt("仓库", "d0.HouseName", 36)}},
    };
    // An entry's index is its offset from the object's first group: month +0, quarter +1, week +2,
    // so clients get 71, 72 and 73. Reordering this list would renumber the groups.
    const QList<std::pair<TPeriod, QString>> periods{
        {TPeriod::Month, QStringLiteral("月度汇总表")},
        {TPeriod::Quarter, QStringLiteral("季度汇总表")},
        {TPeriod::Week, QStringLiteral("周汇总表")}};
    for (const auto& [object, first, naming] : objects) {
        for (int p = 0; p < periods.size(); ++p) {
            const TPeriod period = periods[p].first;
            // These are copies for the lambda. The loop names refer into objects and periods,
            // which are local and gone once BuildAll returns, while the stored builder lives on in
            // the static list.
            const QString obj = object;
            const QList<TColumn> cols = naming;
            add(first + p, object + periods[p].second,
                [obj, period, cols] { return PeriodSum(obj, period, cols); });
        }
    }
    // master lists
    add(27, QStringLiteral("货物清单"), Goods);
    add(28, QStringLiteral("客户清单"), Clients);
    add(29, QStringLiteral("职员清单"), Employees);
    add(30, QStringLiteral("部门清单"), Departments);
    add(45, QStringLiteral("账户清单"), Banks);
    add(57, QStringLiteral("项目清单"), Items);
    add(58, QStringLiteral("包装单位清单"), Units);
    add(64, QStringLiteral("订单类别清单"), OrderTypes);
    return out;
}

} // namespace

const QList<TReadyTemplate>& ReadyTemplates() {
    // The list is built on the first call and kept for the rest of the program.
    static const QList<TReadyTemplate> all = BuildAll();
    return all;
}

TRptTemplate ReadyTemplate(int groupId, const QString& title) {
    for (const TReadyTemplate& r : ReadyTemplates()) {
        // An empty title matches the first template of the group, in the order BuildAll registered
        // them.
        if (r.GroupId == groupId && (title.isEmpty() || r.Title == title)) {
            return r.Build();
        }
    }
    // With no match, a default-constructed template is returned.
    return TRptTemplate();
}

// Inserts every ready template whose group and title the report table does not hold yet. Rows
// already there, edited or not, are left unchanged, and the return value is the number of rows
// inserted.
int AddReadyTemplates(TDatabase& db) {
    int added = 0;
    for (const TReadyTemplate& r : ReadyTemplates()) {
        const QVariant exists = db.ScalarValue(
            QStringLiteral("select 1 from report where GrpId=:GrpId and Title=:Title"),
            {DBParam(QStringLiteral("GrpId"), r.GroupId),
             DBParam(QStringLiteral("Title"), r.Title)});
        // Any valid scalar means a matching row exists; no row yields an invalid QVariant.
        if (exists.isValid()) {
            continue;
        }
        const int id = NextKey(db, QStringLiteral("report"));
        // The template is built only now, and its JSON goes into Fr3File through the separate
        // value list, not among the named scalar parameters.
        db.Execute(QStringLiteral("insert into report(Id,GrpId,Title,Fr3File)values(:Id,:GrpId,"
                                  ":Title,:Fr3File)"),
                   {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GrpId"), r.GroupId),
                    DBParam(QStringLiteral("Title"), r.Title)},
                   {{QStringLiteral("Fr3File"), r.Build().ToJson()}});
        ++added;
    }
    return added;
}

int InstallReadyTemplates(TDatabase& db) {
    // The lock on report is taken before the first existence check, and Commit comes only after
    // the last insert has returned.
    TTransaction tr(db);
    db.LockTable(QStringLiteral("report"));
    const int added = AddReadyTemplates(db);
    tr.Commit();
    return added;
}
