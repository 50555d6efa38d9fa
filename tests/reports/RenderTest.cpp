/*
 * Exercises the report layout engine end to end. Helper functions in the anonymous namespace build
 * templates in code, either as bands of positioned text objects or as tables from a column list.
 * The RenderTest slots feed these templates with in-memory data sets and named values through a
 * TMapSource, render them with RenderFixed and inspect the resulting TPreparedReport. Each
 * prepared band's First and Count mark a span of its page's Prims, which is how the helpers pull
 * out the texts a band printed. Results are checked against stored golden dumps, against totals
 * traced by hand, and against the messages of thrown EQzError for templates that must be refused;
 * the JSON storage format and the Code 128 encoder are covered too.
 */
#include "DataRows.h"
#include "ReportFixture.h"
#include "TestRegistry.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "reports/Barcode.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportRender.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>

using namespace RptBuild;

namespace {

// Centre-aligned text options; the defaults give size 9, not bold, which the page footer uses.
TTextOpts Centered(double size = 9, bool bold = false) {
    return Opts(TRptHAlign::Center, size, bold);
}

// Appends an 8-high page footer whose [Page] and [TotalPages] resolve per page; the tests that
// subtract 8 from the printable bottom depend on this height.
void AddPageFooter(TRptTemplate& t) {
    TRptBand f = MakeBand(TRptBandKind::PageFooter, 8);
    AddText(f, 0, 1, 190, 6, QStringLiteral("第 [Page] 页 共 [TotalPages] 页"), Centered());
    AddBand(t, f);
}

// Seven columns of d1 whose widths add up to 190 (12+22+56+14+24+26+36), the width the other
// objects span; the line-number column has no field, and the quantity and amount columns carry SUM
// totals, which the long-delivery test expects in one DetailFooter band on the last page.
QList<TColumn> LineColumns() {
    return {
        Col("序号", QString(), 12, TRptHAlign::Center),
        Col("货号", "d1.WareCode", 22),
        Col("品名", "d1.WareName", 56, TRptHAlign::Left, {}, {}, true),
        Col("单位", "d1.UnitName", 14, TRptHAlign::Center),
        Col("数量", "d1.Qty", 24, TRptHAlign::Right, "0.##", "SUM(d1.Qty)"),
        Col("单价", "d1.Price", 26, TRptHAlign::Right, "0.00"),
        Col("金额", "d1.Fund", 36, TRptHAlign::Right, ",0.00", "SUM(d1.Fund)"),
    };
}

// A delivery note as the ready templates lay it out: head on every page, lines with their
// column header, totals and the amount in capitals once, page numbers.
TRptTemplate DeliveryTemplate() {
    // Page header 24 high: the company from the u_Company value, the title, then client and bill
    // number from d0 side by side in two 95-wide halves.
    TRptTemplate t;
    TRptBand head = MakeBand(TRptBandKind::PageHeader, 24);
    AddText(head, 0, 0, 190, 8, QStringLiteral("[u_Company]"), Centered(15, true));
    AddText(head, 0, 8, 190, 7, QStringLiteral("销售发货单"), Centered(13, true));
    AddText(head, 0, 16, 95, 6, QStringLiteral("客户: [d0.ClientName]"));
    AddText(head, 95, 16, 95, 6, QStringLiteral("单号: [d0.Code]"), Opts(TRptHAlign::Right));
    AddBand(t, head);
    AddTable(t, QStringLiteral("d1"), LineColumns());
    TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 16);
    // AmountInWords takes the aggregate, so the capitals are computed from the whole d1 total;
    // bdAll frames the text.
    AddText(sum, 0, 0, 190, 7, QStringLiteral("合计金额(大写): [AmountInWords(SUM(d1.Fund))]"),
            Opts(TRptHAlign::Left, 9, false, bdAll));
    AddText(sum, 0, 9, 95, 6, QStringLiteral("制单: [d0.Billman]"));
    AddText(sum, 95, 9, 95, 6, QStringLiteral("审核: [d0.Checkman]"));
    AddBand(t, sum);
    AddPageFooter(t);
    return t;
}

// Rows of d0 grouped by client.
std::unique_ptr<TQzClientDataSet> GroupRows() {
    // Six rows already ordered by client, so grouping on the client sees three runs: A with 10+20
    // = 30, B with 5, C with 1+2+3.5 = 6.5; the ":m" suffix makes Fund a money field.
    return MakeTable({"Client", "Code", "Fund:m"}, {{"A公司", "X1", 10.0},
                                                    {"A公司", "X2", 20.0},
                                                    {"B公司", "X3", 5.0},
                                                    {"C公司", "X4", 1.0},
                                                    {"C公司", "X5", 2.0},
                                                    {"C公司", "X6", 3.5}});
}

TRptTemplate GroupTemplate() {
    TRptTemplate t;
    TRptBand gh = MakeBand(TRptBandKind::GroupHeader, 7);
    // Written bare here and in brackets in keepTogetherMovesWholeGroups; both forms group the rows
    // by client.
    gh.Condition = QStringLiteral("d0.Client");
    gh.Repeat = false;
    AddText(gh, 0, 0, 190, 7, QStringLiteral("[d0.Client] ([COUNT()] 笔, 共 [SUM(d0.Fund)])"),
            Opts(TRptHAlign::Left, 10, true));
    AddBand(t, gh);
    TRptBand data = MakeBand(TRptBandKind::DetailData, 6, QStringLiteral("d0"));
    AddText(data, 5, 0, 15, 6, QStringLiteral("[Line]"));
    AddText(data, 20, 0, 40, 6, QStringLiteral("[d0.Code]"));
    AddText(data, 60, 0, 40, 6, QStringLiteral("[d0.Fund]"), Opts(TRptHAlign::Right));
    AddBand(t, data);
    TRptBand gf = MakeBand(TRptBandKind::GroupFooter, 7);
    // The ",0.00" format turns the C subtotal 6.5 into "6.50", while the unformatted header prints
    // "6.5".
    TTextOpts money = Opts(TRptHAlign::Right, 9, false, bdNone, QStringLiteral(",0.00"));
    AddText(gf, 20, 0, 80, 7, QStringLiteral("小计: [SUM(d0.Fund)]"), money);
    AddBand(t, gf);
    TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 7);
    // Plain aggregates print without trailing zeros: total 41.5, MAX 20, MIN 1; AVG is 41.5 / 6 =
    // 6.9166…, which FormatFloat with '0.00' shows as 6.92; COUNT over the band named DetailData1
    // gives 6.
    AddText(
        sum, 0, 0, 190, 7,
        QStringLiteral(
            "总计 [SUM(d0.Fund)] 平均 [FormatFloat('0.00', AVG(d0.Fund))] 最大 [MAX(d0.Fund)] 最小 "
            "[MIN(d0.Fund)] 共 [COUNT(DetailData1)] 笔"));
    AddBand(t, sum);
    return t;
}

// Counts the bands of one kind on a prepared page, e.g. to prove that exactly one column header
// appears on each page.
int BandCount(const TRptPreparedPage& page, TRptBandKind kind) {
    int n = 0;
    for (const TRptPreparedBand& b : page.Bands) {
        n += b.Kind == kind ? 1 : 0;
    }
    return n;
}

// The texts a band printed.
QStringList BandTexts(const TRptPreparedPage& page, const TRptPreparedBand& b) {
    // Walks the band's slice [First, First + Count) of the page's primitives and keeps only the
    // text ones; primitives of any other kind are skipped.
    QStringList out;
    for (int i = b.First; i < b.First + b.Count; ++i) {
        if (page.Prims[i].Kind == TRptPrimKind::Text) {
            out << page.Prims[i].Text;
        }
    }
    return out;
}

// Joins every page's texts with newlines so a test can count occurrences across the whole report,
// e.g. that the amount in capitals prints only once.
QString AllText(const TPreparedReport& r) {
    QStringList all;
    for (int p = 0; p < r.PageCount(); ++p) {
        all << r.Texts(p);
    }
    return all.join(QLatin1Char('\n'));
}

} // namespace

// The layout engine: bands over data into pages, aggregates, expressions, the stored format.
class RenderTest : public QObject {
    Q_OBJECT

private slots:
    // Renders a four-line bill and compares its Dump with the stored "delivery_small" golden, so
    // any change in layout shows up as a difference in the message; rendering this template with
    // these sources must also give no warnings at all.
    void goldenSmallDelivery() {
        auto head = MakeBillHead();
        auto lines = MakeBillLines(4);
        TMapSource src;
        src.Sets = {{"d0", head.get()}, {"d1", lines.get()}};
        src.Values = {{"u_Company", QStringLiteral("澜拓商贸有限公司")}};
        QStringList warnings;
        const TPreparedReport r = RenderFixed(DeliveryTemplate(), src, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QString message;
        QVERIFY2(MatchesGolden(QStringLiteral("delivery_small"), r.Dump(), &message),
                 qPrintable(message));
    }

    // The same result is checked twice, through the "groups" golden dump and through explicit
    // texts, so updating the golden cannot silently change the totals.
    void goldenGroupsWithTotals() {
        auto rows = GroupRows();
        TMapSource src;
        src.Sets = {{"d0", rows.get()}};
        const TPreparedReport r = RenderFixed(GroupTemplate(), src);
        QString message;
        QVERIFY2(MatchesGolden(QStringLiteral("groups"), r.Dump(), &message), qPrintable(message));
        // the same facts, stated: totals above (read ahead) and below each group
        const QStringList texts = r.Texts(0);
        QVERIFY(texts.contains(QStringLiteral("A公司 (2 笔, 共 30)")));
        QVERIFY(texts.contains(QStringLiteral("B公司 (1 笔, 共 5)")));
        QVERIFY(texts.contains(QStringLiteral("C公司 (3 笔, 共 6.5)")));
        QCOMPARE(texts.filter(QStringLiteral("小计")),
                 QStringList({"小计: 30.00", "小计: 5.00", "小计: 6.50"}));
        // 10+20+5+1+2+3.5 = 41.5, and the six rows give the count 6.
        QVERIFY(texts.contains(QStringLiteral("总计 41.5 平均 6.92 最大 20 最小 1 共 6 笔")));
        // the line number runs through the whole band, not per group
        QCOMPARE(texts.filter(QRegularExpression(QStringLiteral("^\\d$"))),
                 QStringList({"1", "2", "3", "4", "5", "6"}));
    }

    // 200 lines make at least four pages; each page is then checked for band order, the bottom
    // limit, continuous line numbers and a correct page-of-pages footer.
    void longDeliveryBreaksAcrossPages() {
        auto head = MakeBillHead();
        auto lines = MakeBillLines(200);
        TMapSource src;
        src.Sets = {{"d0", head.get()}, {"d1", lines.get()}};
        src.Values = {{"u_Company", QStringLiteral("澜拓商贸有限公司")}};
        const TRptTemplate t = DeliveryTemplate();
        const TPreparedReport r = RenderFixed(t, src);
        const int n = r.PageCount();
        QVERIFY2(n >= 4, qPrintable(QString::number(n)));
        // 297 is the page height these tests assume; taking off the bottom margin and the 8-high
        // footer from AddPageFooter gives the lowest point any other band may reach.
        const double usableBottom = 297 - t.Page.MarginBottom - 8; // above the page footer
        int nextLine = 1;
        for (int p = 0; p < n; ++p) {
            const TRptPreparedPage& page = r.Pages[p];
            // head, then the column header (a repeat after the first page), then lines
            QVERIFY(page.Bands.size() > 3);
            QCOMPARE(page.Bands[0].Kind, TRptBandKind::PageHeader);
            QCOMPARE(page.Bands[1].Kind, TRptBandKind::ColumnHeader);
            // Repeated is set on a column header the engine reprints on a continuation page; only
            // the first page carries the original.
            QCOMPARE(page.Bands[1].Repeated, p > 0);
            QCOMPARE(BandTexts(page, page.Bands[1]).first(), QStringLiteral("序号"));
            QCOMPARE(BandTexts(page, page.Bands[0]).last(), QStringLiteral("单号: CG12030001"));
            QCOMPARE(BandCount(page, TRptBandKind::ColumnHeader), 1);
            for (const TRptPreparedBand& b : page.Bands) {
                if (b.Kind == TRptBandKind::PageFooter) {
                    QCOMPARE(BandTexts(page, b),
                             QStringList{QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(n)});
                    continue;
                }
                // The 0.01 tolerance absorbs rounding in the running sums of band heights.
                QVERIFY2(b.Top + b.Height <= usableBottom + 0.01,
                         qPrintable(QStringLiteral("page %1 band %2 ends at %3")
                                        .arg(p + 1)
                                        .arg(b.Name)
                                        .arg(b.Top + b.Height)));
                if (b.Kind == TRptBandKind::DetailData) {
                    // nextLine checks that the first text of each data band, the line-number cell,
                    // runs 1, 2, 3… across page breaks with no row lost or printed twice.
                    QCOMPARE(BandTexts(page, b).first(), QString::number(nextLine++));
                }
            }
            // totals only on the last page
            QCOMPARE(BandCount(page, TRptBandKind::DetailFooter), p == n - 1 ? 1 : 0);
            QCOMPARE(BandCount(page, TRptBandKind::ReportSummary), p == n - 1 ? 1 : 0);
        }
        // After 200 rows the counter has moved on to 201.
        QCOMPARE(nextLine, 201);
        const QString all = AllText(r);
        QCOMPARE(all.count(QStringLiteral("合计金额(大写)")), 1);
        // Each line's amount is line × 1.5 (as pageFooterSumsItsOwnPage also assumes), so the
        // total is 1.5 × (1+…+200) = 1.5 × 20100 = 30150, printed with ",0.00" as 30,150.00 and
        // spelled out by AmountInWords.
        QVERIFY(all.contains(QStringLiteral("合计金额(大写): ") + AmountInWords(30150)));
        QVERIFY(r.Texts(n - 1).contains(QStringLiteral("30,150.00")));
        // 20100 is 1+2+…+200.
        QVERIFY(r.Texts(n - 1).contains(QStringLiteral("20100")));
    }

    // A SUM placed in a page footer must total only the rows printed on that page; the expected
    // value is rebuilt from the DetailData bands each page actually holds.
    void pageFooterSumsItsOwnPage() {
        auto lines = MakeBillLines(120);
        TMapSource src;
        src.Sets = {{"d1", lines.get()}};
        TRptTemplate t;
        AddTable(t, QStringLiteral("d1"), LineColumns());
        TRptBand f = MakeBand(TRptBandKind::PageFooter, 8);
        TTextOpts o = Opts(TRptHAlign::Right, 9, false, bdNone, QStringLiteral("0.00"));
        AddText(f, 0, 0, 190, 8, QStringLiteral("本页小计: [SUM(d1.Fund)]"), o);
        AddBand(t, f);
        const TPreparedReport r = RenderFixed(t, src);
        QVERIFY(r.PageCount() > 1);
        int line = 0;
        for (const TRptPreparedPage& page : r.Pages) {
            double expected = 0;
            QString footer;
            for (const TRptPreparedBand& b : page.Bands) {
                if (b.Kind == TRptBandKind::DetailData) {
                    ++line;
                    expected += line * 1.5;
                } else if (b.Kind == TRptBandKind::PageFooter) {
                    footer = BandTexts(page, b).first();
                }
            }
            // QString::number with 'f' and 2 mirrors the footer's "0.00" format, which has no
            // thousands separator.
            QCOMPARE(footer, QStringLiteral("本页小计: ") + QString::number(expected, 'f', 2));
        }
        QCOMPARE(line, 120);
    }

    // A band taller than a page continues on the next pages: every object once, in order,
    // none below the page's printable bottom, an object never cut in two.
    void aBandTallerThanAPageGoesOnTheNextPages() {
        TMapSource src;
        TRptTemplate t;
        // 60 objects, each 7 high, stack into a 420-high summary band, far taller than one page;
        // object 30 is 13 high and overlaps object 31, so the band cannot simply be cut at every
        // 7.
        TRptBand sum = MakeBand(TRptBandKind::ReportSummary, 7 * 60);
        for (int i = 0; i < 60; ++i) {
            AddText(sum, 0, 7 * i, 190, i == 30 ? 13 : 7, QStringLiteral("第%1段").arg(i));
        }
        AddBand(t, sum);
        AddPageFooter(t);
        const TPreparedReport r = RenderFixed(t, src);
        QVERIFY(r.PageCount() >= 2);
        QStringList order;
        for (const TRptPreparedPage& page : r.Pages) {
            // Each page's printable bottom: the page height less the bottom margin less the 8-high
            // page footer.
            const double bottom = page.Height - t.Page.MarginBottom - 8;
            for (const TRptPreparedBand& b : page.Bands) {
                if (b.Kind != TRptBandKind::ReportSummary) {
                    continue;
                }
                for (int i = b.First; i < b.First + b.Count; ++i) {
                    const TRptPrim& prim = page.Prims[i];
                    QVERIFY2(prim.Rect.bottom() <= bottom + 0.01, qPrintable(prim.Text));
                    if (prim.Text == QStringLiteral("第30段")) {
                        QCOMPARE(prim.Rect.height(), 13.0);
                    }
                    order << prim.Text;
                }
            }
        }
        QStringList expected;
        for (int i = 0; i < 60; ++i) {
            expected << QStringLiteral("第%1段").arg(i);
        }
        QCOMPARE(order, expected);
        // TotalPages has to count the continuation pages that the tall band produced.
        QVERIFY(AllText(r).contains(QStringLiteral("共 %1 页").arg(r.PageCount())));
    }

    // Runs the test once with KeepTogether on and once with it off.
    void keepTogetherMovesWholeGroups_data() {
        QTest::addColumn<bool>("keep");
        AddRow("kept", true);
        AddRow("not kept", false);
    }
    void keepTogetherMovesWholeGroups() {
        QFETCH(bool, keep);
        // groups of 7 rows of 10 mm: a page (277 mm) holds 3.5 groups
        QList<QVariantList> rows;
        // 8 groups of 7 rows; each group needs 8 + 7 × 10 = 78, so a 277 page holds three whole
        // groups and part of a fourth, which forces the choice at the fourth group.
        for (int g = 0; g < 8; ++g) {
            for (int i = 0; i < 7; ++i) {
                rows << QVariantList{QStringLiteral("G%1").arg(g),
                                     QStringLiteral("R%1-%2").arg(g).arg(i), 1.0};
            }
        }
        auto data = MakeTable({"Client", "Code", "Fund:m"}, rows);
        TMapSource src;
        src.Sets = {{"d0", data.get()}};
        TRptTemplate t;
        TRptBand gh = MakeBand(TRptBandKind::GroupHeader, 8);
        gh.Condition = QStringLiteral("[d0.Client]");
        gh.KeepTogether = keep;
        // With Repeat off, a page that continues a group begins with a bare data row, which the
        // split check below relies on.
        gh.Repeat = false;
        AddText(gh, 0, 0, 100, 8, QStringLiteral("[d0.Client]"));
        AddBand(t, gh);
        TRptBand d = MakeBand(TRptBandKind::DetailData, 10, QStringLiteral("d0"));
        AddText(d, 0, 0, 100, 10, QStringLiteral("[d0.Code]"));
        AddBand(t, d);
        const TPreparedReport r = RenderFixed(t, src);
        bool split = false;
        for (const TRptPreparedPage& page : r.Pages) {
            // a page that starts with a row instead of its group's header continues a group
            split = split ||
                    (!page.Bands.isEmpty() && page.Bands.first().Kind == TRptBandKind::DetailData);
        }
        // With KeepTogether on, a group that does not fit moves whole to the next page; with it
        // off, some page begins in the middle of a group.
        QCOMPARE(split, !keep);
        // Every row code "R<g>-<i>" holds one R and the group names hold none, so 56 = 8 × 7 shows
        // that no row is lost or doubled when groups move.
        QCOMPARE(AllText(r).count(QStringLiteral("R")), 56);
    }

    // StartNewPage on the group header gives each client its own page; PrintOnBottom on the last
    // band, the summary, pins it to the foot of the last page.
    void startNewPageAndPrintOnBottom() {
        auto rows = GroupRows();
        TMapSource src;
        src.Sets = {{"d0", rows.get()}};
        TRptTemplate t = GroupTemplate();
        t.Bands[0].StartNewPage = true;
        t.Bands.last().PrintOnBottom = true;
        const TPreparedReport r = RenderFixed(t, src);
        QCOMPARE(r.PageCount(), 3); // one page per client
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(r.Pages[p].Bands.first().Kind, TRptBandKind::GroupHeader);
        }
        const TRptPreparedBand& summary = r.Pages[2].Bands.last();
        QCOMPARE(summary.Kind, TRptBandKind::ReportSummary);
        // The summary's bottom edge sits exactly on the bottom margin, because GroupTemplate has
        // no page footer to leave room for.
        QCOMPARE(summary.Top + summary.Height, 297.0 - t.Page.MarginBottom);
    }

    // A long product name makes one row taller; every cell in that row must take the row's height
    // so the cells stay even, while the other rows keep the base height of 6.5.
    void grownRowKeepsItsCellsEven() {
        auto lines = MakeBillLines(3);
        // SetRecNo(2) selects the second record, whose band is heights[1] below.
        lines->SetRecNo(2);
        lines->Edit();
        lines->FieldByName("WareName")
            ->SetValue(QStringLiteral(
                "贴片电阻 0805 1%精度 10K 欧姆 编带包装 每盘五千只 适用于回流焊工艺"));
        lines->Post();
        TMapSource src;
        src.Sets = {{"d1", lines.get()}};
        TRptTemplate t;
        AddTable(t, QStringLiteral("d1"), LineColumns());
        const TPreparedReport r = RenderFixed(t, src);
        const TRptPreparedPage& page = r.Pages[0];
        QVector<double> heights;
        for (const TRptPreparedBand& b : page.Bands) {
            if (b.Kind != TRptBandKind::DetailData) {
                continue;
            }
            heights << b.Height;
            for (int i = b.First; i < b.First + b.Count; ++i) {
                QCOMPARE(page.Prims[i].Rect.height(), b.Height);
            }
        }
        QCOMPARE(heights.size(), 3);
        QCOMPARE(heights[0], 6.5);
        QVERIFY2(heights[1] > 10, qPrintable(QString::number(heights[1])));
        QCOMPARE(heights[2], 6.5);
    }

    // A template is data from the shared database: whatever it holds ends in a clear
    // template error, never in a crash or a layout without end.
    void hostileTemplatesAreRefused_data() {
        // Each row gives the text of one object, its band height, an optional data set for a
        // MasterData band, and a fragment the error message must contain.
        AddColumns<QString, double, QString, QString>({"text", "bandHeight", "dataSet", "message"});
        // Deep brackets, long operator chains, and long runs of signs or nots all hit the same
        // nesting limit; a band 1e7 high (10 km) is refused by a page limit whose message names
        // 10000 pages, and a data set absent from TMapSource is refused by name.
        const QString deep = "[" + QString(10000, '(') + "1" + QString(10000, ')') + "]";
        QString chain = "[1";
        for (int i = 0; i < 10000; ++i) {
            chain += "+1";
        }
        chain += "]";
        AddRow("10,000 brackets deep", deep, 10.0, "", "表达式嵌套太深");
        AddRow("10,000 terms in a row", chain, 10.0, "", "表达式嵌套太深");
        AddRow("10,000 signs", "[" + QString(10000, '-') + "1]", 10.0, "", "表达式嵌套太深");
        AddRow("10,000 nots", "[" + QString("not ").repeated(10000) + "1]", 10.0, "",
               "表达式嵌套太深");
        AddRow("a band 10 km tall", "x", 1e7, "", "10000 页");
        AddRow("a data set nobody passed", "[d9.Code]", 10.0, "d9", "数据集 d9");
    }
    void hostileTemplatesAreRefused() {
        QFETCH(QString, text);
        QFETCH(double, bandHeight);
        QFETCH(QString, dataSet);
        QFETCH(QString, message);
        TMapSource src;
        auto head = MakeBillHead();
        src.Sets = {{"d0", head.get()}};
        TRptTemplate t;
        // Rows without a data set use a summary band; a row with one uses a MasterData band bound
        // to that set, so the unknown d9 is looked up when that band runs.
        TRptBand b =
            MakeBand(dataSet.isEmpty() ? TRptBandKind::ReportSummary : TRptBandKind::MasterData,
                     bandHeight, dataSet);
        AddText(b, 0, 0, 190, bandHeight, text);
        AddBand(t, b);
        // A render that succeeds fails the test, and only EQzError is caught here, so an exception
        // of any other type is not accepted.
        try {
            RenderFixed(t, src);
            QFAIL("rendered");
        } catch (const EQzError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // Nesting within the limit still works.
    void nestingWithinTheLimitEvaluates() {
        // 60 levels of brackets stay under the limit the hostile rows exceed; (2*3)+1 evaluates to
        // 7 through every bracket.
        TMapSource src;
        TRptTemplate t;
        TRptBand b = MakeBand(TRptBandKind::ReportTitle, 10);
        AddText(b, 0, 0, 190, 10, "[" + QString(60, '(') + "2*3" + QString(60, ')') + "+1]");
        AddBand(t, b);
        QCOMPARE(RenderFixed(t, src).Texts(0), QStringList{"7"});
    }

    void emptyTemplateGivesEmptyReport() {
        // Empty bytes yield an empty template rather than the EQzError that foreign content
        // raises; rendering it still gives one blank page.
        const TRptTemplate t = TRptTemplate::FromJson(QByteArray());
        QVERIFY(t.IsEmpty());
        TMapSource src;
        const TPreparedReport r = RenderFixed(t, src);
        QCOMPARE(r.PageCount(), 1);
        QVERIFY(r.Pages[0].Prims.isEmpty());
    }

    // With zero rows no data band prints, but the column header and the totals still do; the
    // amount SUM over no rows is formatted ",0.00" to "0.00".
    void dataBandWithoutRowsStillFramesTheTable() {
        auto lines = MakeBillLines(0);
        TMapSource src;
        src.Sets = {{"d1", lines.get()}};
        TRptTemplate t;
        AddTable(t, QStringLiteral("d1"), LineColumns());
        const TPreparedReport r = RenderFixed(t, src);
        QCOMPARE(BandCount(r.Pages[0], TRptBandKind::ColumnHeader), 1);
        QCOMPARE(BandCount(r.Pages[0], TRptBandKind::DetailData), 0);
        QVERIFY(r.Texts(0).contains(QStringLiteral("0.00")));
    }

    void expressions_data() {
        AddColumns<QString, QString, bool, QString>({"text", "format", "hideZeros", "expected"});
        // Each row renders one ReportTitle object over a single d0 row: Code A01, Qty 5, Price
        // 1.5, Fund 1234.5, BizDate 2012-02-29, Note null, Zero 0; here 5 × 1.5 = 7.5.
        AddRow("product", "[d0.Qty * d0.Price]", "", false, "7.5");
        AddRow("product formatted", "[d0.Qty * d0.Price]", ",0.00", false, "7.50");
        // A money field without a format gets the thousands separator and two decimals; an
        // explicit format replaces that default, and "Money" names the same default.
        AddRow("money field", "合计: [d0.Fund]", "", false, "合计: 1,234.50");
        AddRow("money field, own format", "[d0.Fund]", "0.0", false, "1234.5");
        AddRow("named format", "[d0.Fund]", "Money", false, "1,234.50");
        AddRow("capitals", "[AmountInWords(d0.Fund)]", "", false, "壹仟贰佰叁拾肆元伍角");
        AddRow("iif", "[IIF(d0.Qty > 3, '多', '少')]", "", false, "多");
        AddRow("concatenation", "[d0.Code + '-' + d0.Qty]", "", false, "A01-5");
        // A name without a data-set prefix is taken from TMapSource.Values.
        AddRow("variable", "[u_Company]", "", false, "澜拓商贸");
        AddRow("pages", "[Page]/[TotalPages]", "", false, "1/1");
        // The expected [Date] text is constant, so RenderFixed supplies a fixed current date;
        // [Page]/[TotalPages] gives 1/1 for a one-page report.
        AddRow("date", "[Date]", "", false, "2012-03-05");
        AddRow("date formatted", "[Date]", "yyyy年M月d日", false, "2012年3月5日");
        AddRow("date field", "[d0.BizDate]", "", false, "2012-02-29");
        AddRow("date field formatted", "[d0.BizDate]", "yyyy/MM/dd", false, "2012/02/29");
        // Multiplication binds before addition, 10 / 4 gives 2.5, and division by zero yields 0
        // instead of an error.
        AddRow("precedence", "[1 + 2 * 3] [(1 + 2) * 3] [10 / 4] [7 / 0]", "", false, "7 9 2.5 0");
        // The first test is true and the second false, so true prints as 是 and false as 否.
        AddRow("logic", "[d0.Code = 'A01' and d0.Qty >= 5] [not (d0.Qty = 5)]", "", false, "是 否");
        AddRow("functions", "[Abs(-3)] [Round(2.5, 0)] [FormatFloat('0.0', d0.Price)]", "", false,
               "3 3 1.5");
        AddRow("null text", "<[d0.Note]>", "", false, "<>");
        // HideZeros blanks the text of a zero value even when a format is set; with it off the
        // same value prints 0.00.
        AddRow("hide zeros", "[d0.Zero]", "0.00", true, "");
        AddRow("zero shown", "[d0.Zero]", "0.00", false, "0.00");
        AddRow("bracket in quotes", "[IIF(1 = 1, 'a]b', 'c')]", "", false, "a]b");
        // References that cannot be resolved and malformed brackets stay as written, and a ']'
        // inside quotes does not close an expression.
        AddRow("unknown field kept", "[d0.Missing]", "", false, "[d0.Missing]");
        AddRow("unknown name kept", "[备注]", "", false, "[备注]");
        AddRow("not an expression", "[1 +] [abc", "", false, "[1 +] [abc");
    }
    void expressions() {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(bool, hideZeros);
        QFETCH(QString, expected);
        // The ":f", ":m" and ":d" suffixes type the columns; a column without a suffix is text.
        auto row = MakeTable({"Code", "Qty:f", "Price:f", "Fund:m", "BizDate:d", "Note", "Zero:f"},
                             {{"A01", 5.0, 1.5, 1234.5, QDateTime(QDate(2012, 2, 29), QTime(0, 0)),
                               QVariant(), 0.0}});
        TMapSource src;
        src.Sets = {{"d0", row.get()}};
        src.Values = {{"u_Company", QStringLiteral("澜拓商贸")}};
        TRptTemplate t;
        TRptBand b = MakeBand(TRptBandKind::ReportTitle, 10);
        TRptObject& o = AddText(b, 0, 0, 190, 10, text);
        o.Format = format;
        o.HideZeros = hideZeros;
        AddBand(t, b);
        const TPreparedReport r = RenderFixed(t, src);
        QCOMPARE(r.Pages[0].Prims.size(), 1);
        QCOMPARE(r.Pages[0].Prims[0].Text, expected);
    }

    // A text that is exactly one expression keeps its value and number format on the primitive;
    // "007" stays text with its leading zeros, and an expression inside other words yields only a
    // string.
    void singleValueKeepsItsType() {
        auto row = MakeTable({"Fund:m", "Code"}, {{1234.5, "007"}});
        TMapSource src;
        src.Sets = {{"d0", row.get()}};
        TRptTemplate t;
        TRptBand b = MakeBand(TRptBandKind::ReportTitle, 10);
        AddText(b, 0, 0, 50, 10, QStringLiteral("[d0.Fund]"));
        AddText(b, 50, 0, 50, 10, QStringLiteral("[d0.Code]"));
        AddText(b, 100, 0, 50, 10, QStringLiteral("共 [d0.Fund] 元"));
        AddBand(t, b);
        const QVector<TRptPrim> p = RenderFixed(t, src).Pages[0].Prims;
        QCOMPARE(p[0].Value.toDouble(), 1234.5);
        // ",0.00" is the default a money field receives, matching the "money field" expression
        // row.
        QCOMPARE(p[0].NumberFormat, QStringLiteral(",0.00"));
        QVERIFY(!p[1].Value.isValid()); // a code stays text
        QVERIFY(!p[2].Value.isValid()); // a number inside a sentence is text
    }

    // Serialises a template with a landscape page, a custom margin, an embedded PNG, a barcode and
    // a page-break flag, then checks that reading it back and writing again gives the same bytes.
    void jsonRoundTrip() {
        TRptTemplate t = DeliveryTemplate();
        t.Page.Landscape = true;
        t.Page.MarginLeft = 12.5;
        TRptBand pic = MakeBand(TRptBandKind::ReportTitle, 20);
        TRptObject logo;
        logo.Kind = TRptObjectKind::Picture;
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        logo.Picture = png;
        logo.KeepAspect = false;
        pic.Objects << logo;
        TRptObject bar;
        bar.Kind = TRptObjectKind::Barcode;
        bar.Text = QStringLiteral("[d0.Code]");
        bar.ShowText = false;
        pic.Objects << bar;
        pic.StartNewPage = true;
        AddBand(t, pic);
        const QByteArray json = t.ToJson();
        // The output is indented JSON whose first key is the version, the key
        // foreignOrNewerContentIsRefused also depends on.
        QVERIFY(json.trimmed().startsWith("{\n    \"version\": 1,"));
        const TRptTemplate back = TRptTemplate::FromJson(json);
        QCOMPARE(back.ToJson(), json);
        QCOMPARE(back.Page, t.Page);
        QCOMPARE(back.Bands.last().Objects[0].Picture, png);
        QCOMPARE(back.Bands.last().Objects[1].ShowText, false);
        QCOMPARE(back.Bands.last().StartNewPage, true);
        // Bands[1] is the column header AddTable added after the page header; its light grey cell
        // fill must survive the round trip.
        QCOMPARE(back.Bands[1].Objects[0].Fill, QColor(0xF0, 0xF0, 0xF0));
    }

    void foreignOrNewerContentIsRefused_data() {
        QTest::addColumn<QByteArray>("content");
        AddRow("another engine", QByteArray("<?xml version=\"1.0\"?><TfrxReport/>"));
        AddRow("newer version",
               QByteArray("{\"version\": 99, \"format\": \"qzreport\", \"bands\": []}"));
        // JSON without the format marker is refused even at version 1, as is any version above the
        // supported one.
        AddRow("someone's json", QByteArray("{\"version\": 1, \"bands\": []}"));
    }
    void foreignOrNewerContentIsRefused() {
        QFETCH(QByteArray, content);
        QVERIFY_THROWS_EXCEPTION(EQzError, TRptTemplate::FromJson(content));
    }

    void code128Symbols() {
        // start B, stop, and every symbol eleven modules wide
        const QString bars = TCode128::Encode(QStringLiteral("CG-1201"));
        // The Code 128 start B pattern comes first and the stop pattern last.
        QVERIFY(bars.startsWith(QStringLiteral("11010010000")));
        QVERIFY(bars.endsWith(QStringLiteral("1100011101011")));
        // The stop pattern is 13 modules wide and every other symbol is 11, so what remains after
        // taking off the stop divides by 11.
        QCOMPARE((bars.size() - 13) % 11, 0);
        // values: start B, the characters, the check symbol
        QCOMPARE(TCode128::Values(QStringLiteral("AB")),
                 (QList<int>{104, 33, 34, (104 + 33 + 2 * 34) % 103}));
        // an all-digit number packs two digits a symbol in code set C
        QCOMPARE(TCode128::Values(QStringLiteral("123456")),
                 (QList<int>{105, 12, 34, 56, (105 + 12 + 2 * 34 + 3 * 56) % 103}));
        // a long digit run inside text switches to C and back
        const QList<int> mixed = TCode128::Values(QStringLiteral("CG12010042X"));
        // In code set B a character's value is its code minus 32 (C is 35, G is 39); 99 switches
        // to set C, where "12" becomes one symbol.
        QCOMPARE(mixed.mid(0, 5), (QList<int>{104, 35, 39, 99, 12}));
        // After 12, 01, 00 and 42 at positions 4 to 7, 100 switches back to set B for X, value 56.
        QCOMPARE(mixed.mid(8, 2), (QList<int>{100, 56}));
        // Empty input produces no bars at all rather than a bare start and stop.
        QVERIFY(TCode128::Encode(QString()).isEmpty());
        // The pattern of every value from 0 to 105 (data and start symbols) must sum to eleven
        // module widths, each digit being the width of one bar or space.
        for (int v = 0; v <= 105; ++v) {
            int w = 0;
            for (const char* p = TCode128::Pattern(v); *p; ++p) {
                w += *p - '0';
            }
            QCOMPARE(w, 11);
        }
    }
};

// Registers RenderTest with the project's test registry; the moc include provides the Q_OBJECT
// code for a class defined in a .cpp file.
QZ_REGISTER_TEST(RenderTest)
#include "RenderTest.moc"
