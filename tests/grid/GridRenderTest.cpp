/*
 * Renders grids and checks their pixels and geometry. The checks cover two-level titles made from
 * "group|title" captions, a footer placed right under the rows with formatted sums, and a bill
 * grid that shows a footer before any sum is set. They also check that cell text stays inside the
 * grid lines and that a changed cell repaints with its new text. When QZ_SCREENSHOT_DIR is set,
 * the rendered grids are also saved there as PNG images.
 */
#include "GridFixture.h"
#include "TestRegistry.h"
#include "grid/GridModel.h"
#include "grid/ui/GridHeaders.h"
#include "grid/ui/qzDBGrids.h"

#include <QDir>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// Purchases and sales per goods: two two-level groups and money columns.
class TWareSums : public TQzClientDataSet {
public:
    // A caption with "|" puts the column under a group title on the upper level. InQty and InFund
    // share one group, and OutQty and OutFund share the other.
    TWareSums() {
        CodeFld = AddFieldDef(TFieldKind::WideString, "Code", "货号", true, 12);
        NameFld = AddFieldDef(TFieldKind::WideString, "Name", "品名", true, 16);
        InQtyFld = AddFieldDef(TFieldKind::Float, "InQty", "进货|数量", true, 0);
        InFundFld = AddFieldDef(TFieldKind::Currency, "InFund", "进货|金额", true, 0);
        OutQtyFld = AddFieldDef(TFieldKind::Float, "OutQty", "销售|数量", true, 0);
        OutFundFld = AddFieldDef(TFieldKind::Currency, "OutFund", "销售|金额", true, 0);
        ProfitFld = AddFieldDef(TFieldKind::Currency, "Profit", "毛利", true, 0);
        InQtyFld->SetDisplayFormat("0.##");
        OutQtyFld->SetDisplayFormat("0.##");
        CreateDataSet();
    }
    void Add(const QString& code, const QString& name, double inQty, double inFund, double outQty,
             double outFund) {
        Append();
        CodeFld->SetValue(code);
        NameFld->SetValue(name);
        InQtyFld->SetValue(inQty);
        InFundFld->SetValue(inFund);
        OutQtyFld->SetValue(outQty);
        OutFundFld->SetValue(outFund);
        // Profit is sales minus the sold quantity costed at the average purchase price. For 0101
        // that is 2280.5 - 1800 × 95 / 120 = 855.5. inQty must not be zero.
        ProfitFld->SetValue(outFund - inFund * outQty / inQty);
        Post();
    }
    TField* CodeFld;
    TField* NameFld;
    TField* InQtyFld;
    TField* InFundFld;
    TField* OutQtyFld;
    TField* OutFundFld;
    TField* ProfitFld;
};

} // namespace

class GridRenderTest : public QObject {
    Q_OBJECT
private slots:
    void twoLevelTitlesMoneyAndFooter() {
        TWareSums sums;
        sums.Add("0101", "白瓷茶杯", 120, 1800, 95, 2280.5);
        sums.Add("0102", "青花碗 12cm", 300, 2550, 288, 3744);
        sums.Add("0203", "不锈钢汤锅", 40, 6400, 12, 2520);
        sums.Add("0204", "玻璃保鲜盒套装", 64, 3132.8, 60, 4188);
        sums.Add("0305", "竹制砧板", 150, 2100, 149.5, 3139.5);
        sums.Add("0306", "陶瓷刀", 35, 1225, 31, 1779.4);
        TqzDBGrid grid;
        grid.setFont(ProgramFont(12));
        grid.resize(880, 260);
        grid.SetDataSet(&sums);
        for (const TField* f :
             {sums.InQtyFld, sums.InFundFld, sums.OutQtyFld, sums.OutFundFld, sums.ProfitFld}) {
            grid.SetFooterSum(f);
        }
        // Clicking the same title twice sorts descending. The row for 4188 therefore comes first,
        // which gives 玻璃保鲜盒套装 with InFund 3,132.80.
        grid.TitleClick(grid.FindColumn(sums.OutFundFld));
        grid.TitleClick(grid.FindColumn(sums.OutFundFld)); // 销售 金额 descending
        sums.First();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const TqzTitleHeader* titles = grid.TitleHeader();
        const int level = titles->LevelHeight();
        QCOMPARE(titles->Levels(), 2);
        QCOMPARE(titles->height(), 2 * level);
        // the group title spans its two columns; a plain title fills both levels
        const int inQty = grid.FindColumn(sums.InQtyFld);
        const int inFund = grid.FindColumn(sums.InFundFld);
        // Level 0 is the upper level. Both columns of a group return the same rect there, and it
        // is as wide as the two columns together.
        const QRect group = titles->TitleCellRect(inQty, 0);
        QCOMPARE(group, titles->TitleCellRect(inFund, 0));
        QCOMPARE(group.width(), grid.columnWidth(inQty) + grid.columnWidth(inFund));
        // Profit has no group, so its title cell fills both levels.
        QCOMPARE(titles->TitleCellRect(grid.FindColumn(sums.ProfitFld), 0).height(), 2 * level);

        // drawn that way: no column line inside the group on the upper level, one below it
        const QImage head = grid.horizontalHeader()->grab().toImage();
        // This is the x of the line between InQty and InFund. It must not be drawn at y = 2, on
        // the group level, but must be drawn just inside the lower level.
        const int boundary = titles->sectionViewportPosition(inFund) - 1;
        QVERIFY(head.pixelColor(boundary, 2) != GridColors::Line());
        QCOMPARE(head.pixelColor(boundary, level + 2), GridColors::Line());

        // the footer sits right under the rows and shows the formatted sums
        const QWidget* footer = grid.findChild<QWidget*>("GridFooter");
        QVERIFY(footer && footer->isVisible());
        QCOMPARE(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
        // The InFund column sums to 1800 + 2550 + 6400 + 3132.8 + 2100 + 1225 = 17,207.80. OutQty
        // sums to 635.5 and is shown through its 0.## format.
        QCOMPARE(grid.FooterText(inFund), QString("17,207.80"));
        QCOMPARE(grid.FooterText(grid.FindColumn(sums.OutFundFld)), QString("17,651.40"));
        QCOMPARE(grid.FooterText(grid.FindColumn(sums.OutQtyFld)), QString("635.5"));
        QCOMPARE(grid.GridModel()->index(0, 1).data().toString(), QString("玻璃保鲜盒套装"));
        QCOMPARE(grid.GridModel()->index(0, inFund).data().toString(), QString("3,132.80"));

        const QString dir = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(grid.grab().save(QDir(dir).filePath("grid_two_level_footer.png")));
        }
    }

    void billGridHasItsFooterRowFromTheStart() {
        TGridLines lines;
        lines.Add("0101", "白瓷茶杯", 12, 15);
        lines.Add("0102", "青花碗 12cm", 30, 8.5);
        lines.Add("0203", "不锈钢汤锅", 2, 160);
        TqzBillGrid grid;
        grid.setFont(ProgramFont(12));
        QVERIFY(ShowGrid(grid, lines, 700, 180));
        const QWidget* footer = grid.findChild<QWidget*>("GridFooter");
        // A bill grid shows its footer row before any sum has been set.
        QVERIFY(footer->isVisible()); // one footer row even before any sum
        grid.SetColumnReadOnly(lines.CodeFld, true);
        grid.SetColumnReadOnly(lines.FundFld, true);
        grid.SetFooterSum(lines.QtyFld);
        grid.SetFooterSum(lines.FundFld);
        // Fund is quantity times price: 12 × 15 + 30 × 8.5 + 2 × 160 = 755.
        QCOMPARE(grid.FooterText(grid.FindColumn(lines.FundFld)), QString("755.00"));
        QCOMPARE(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
        const QString dir = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(grid.grab().save(QDir(dir).filePath("bill_grid.png")));
        }
    }

    // Each cell keeps its text inside: a text too long for its column ends in "…" and leaves
    // the column line standing; the lines are drawn for every row, and a text painted once
    // more (from the grid's layout cache) after its cell changed shows the new text.
    void cellTextStaysInsideItsLines() {
        TGridLines lines;
        lines.Add("0101", "白瓷茶杯", 12, 15);
        // The second row's code and name are both too long for the narrowed columns set below.
        lines.Add(QString(40, QChar(0x9676)), "长长长长长长长长长长长长长长长长长长长长", 30, 8.5);
        TqzBillGrid grid;
        grid.setFont(ProgramFont(12));
        grid.resize(700, 180);
        grid.SetDataSet(&lines);
        const int code = grid.FindColumn(lines.CodeFld);
        const int name = grid.FindColumn(lines.NameFld);
        grid.setColumnWidth(code, 60);
        grid.setColumnWidth(name, 80);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QStyleOptionViewItem option;
        const QColor line(
            QRgb(grid.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &grid)));
        const auto image = [&] { return grid.viewport()->grab().toImage(); };
        QImage shot = image();
        for (int column : {code, name}) {
            // x is the last pixel column of each cell, where the vertical grid line is drawn.
            // Every y of each row must show the line colour there.
            const int x = grid.columnViewportPosition(column) + grid.columnWidth(column) - 1;
            for (int row = 0; row < 2; ++row) {
                const int top = grid.rowViewportPosition(row);
                const int height = grid.rowHeight(row);
                for (int y = top; y < top + height; ++y) {
                    QCOMPARE(shot.pixelColor(x, y), line);
                }
                // The bottom pixel row of each cell, near its left edge, must show the horizontal
                // line.
                QCOMPARE(shot.pixelColor(grid.columnViewportPosition(column) + 5, top + height - 1),
                         line);
            }
        }
        // the same cell with another text of the same length paints differently
        const QRect cell(grid.columnViewportPosition(name), grid.rowViewportPosition(0),
                         grid.columnWidth(name) - 1, grid.rowHeight(0) - 1);
        const QImage before = shot.copy(cell);
        lines.First();
        lines.Edit();
        // The new name has as many characters as the old one. A repaint that reused the old cached
        // text would therefore give the same pixels.
        lines.NameFld->SetValue("青花瓷碗");
        lines.Post();
        grid.viewport()->repaint();
        shot = image();
        QVERIFY(shot.copy(cell) != before);
    }
};

QZ_REGISTER_TEST(GridRenderTest)
#include "GridRenderTest.moc"
