/*
 * Checks how TqzDBGrid turns layout text into column order, visibility and width, and how that
 * text is saved to and loaded from the syscols table. Layout text is a series of
 * "Field=Visible<width>" lines. The data-driven case compares a compact description of the grid
 * against expected strings, then checks that the header agrees with the grid. The database cases
 * save through SaveLayout or the save action and read back through TGridLayoutStore, SetLayoutId
 * and SQL queries. They need a TDbWorld, and the operator's rights decide whether the save action
 * runs.
 */
#include "DataRows.h"
#include "GlobalWorld.h"
#include "GridFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridModel.h"
#include "grid/ui/qzDBGrids.h"

#include <QTest>

namespace {

// "Name:F0 Code:T*": each column's field, T/F for visible, its width ("*" the default one).
QString Describe(const TqzDBGrid& grid, const QHash<QString, int>& defaults) {
    // A hidden Name column of width 0 is written as "Name:F0". A visible Code column at its
    // default width is written as "Code:T*".
    QStringList out;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        const QString name = grid.ColumnField(c)->FieldName();
        const int w = grid.ColumnWidth(c);
        out << name + ':' + (grid.ColumnVisible(c) ? 'T' : 'F') +
                   (w == defaults.value(name) ? QStringLiteral("*") : QString::number(w));
    }
    return out.join(' ');
}

QHash<QString, int> DefaultWidths(TqzDBGrid& grid) {
    // The grid is reset to its default columns before the widths are read. This has to happen
    // before ApplyLayout, or the "*" marks would compare against changed widths.
    grid.BuildDefaultColumns();
    QHash<QString, int> out;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        out.insert(grid.ColumnField(c)->FieldName(), grid.ColumnWidth(c));
    }
    return out;
}

} // namespace

class GridLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void applyLayout_data() {
        AddColumns<QString, QString>({"text", "expected"});
        AddRow("empty text: default columns", "",
               "Code:T* Name:T* Qty:T* Price:T* Fund:T* BizDate:T*");
        // Columns named in the layout come first in the layout's order, and the rest follow in
        // default order.
        AddRow("hidden with width 0, moved to its line", "Name=False0",
               "Name:F0 Code:T* Qty:T* Price:T* Fund:T* BizDate:T*");
        AddRow("full layout in its own order",
               "Fund=True90\r\nCode=False40\r\nName=True120\r\nQty=True50\r\nPrice=True60\r\n"
               "BizDate=False70",
               "Fund:T90 Code:F40 Name:T120 Qty:T50 Price:T60 BizDate:F70");
        // A line for a field the set does not have is skipped, and the lines after it still apply.
        AddRow("line of a field the set no longer has is ignored",
               "Gone=True50\r\nPrice=True77\r\nCode=False30",
               "Price:T77 Code:F30 Name:T* Qty:T* Fund:T* BizDate:T*");
        // Parsing stops at the bad width. Code keeps its width of 40, while Name and Qty keep
        // their defaults.
        AddRow("malformed width stops where it is", "Code=True40\r\nName=TrueXX\r\nQty=False10",
               "Code:T40 Name:T* Qty:T* Price:T* Fund:T* BizDate:T*");
        // A line with no equals sign is skipped, and a bare LF also ends a line.
        AddRow("line without equals sign is skipped", "garbage\r\nQty=True55\nName=False33\n",
               "Qty:T55 Name:F33 Code:T* Price:T* Fund:T* BizDate:T*");
        AddRow("words in any case, width around them", "Name=false25",
               "Name:F25 Code:T* Qty:T* Price:T* Fund:T* BizDate:T*");
    }
    void applyLayout() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        const QHash<QString, int> defaults = DefaultWidths(grid);
        grid.ApplyLayout(text);
        QCOMPARE(Describe(grid, defaults), expected);
        // what is shown is what the header shows
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            // A column that is not visible is a hidden header section, and a visible column has a
            // section exactly as wide as the column.
            QCOMPARE(grid.horizontalHeader()->isSectionHidden(c), !grid.ColumnVisible(c));
            if (grid.ColumnVisible(c)) {
                QCOMPARE(grid.horizontalHeader()->sectionSize(c), grid.ColumnWidth(c));
            }
        }
    }

    void layoutTextRoundTripsThroughSyscols() {
        TDbWorld db;
        QZ_REQUIRE_WORLD(db);
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        grid.ApplyLayout("BizDate=True88\r\nName=True120\r\nCode=False40");
        const QString saved = grid.LayoutText();
        // LayoutText lists the layout's columns first and then the remaining columns.
        QVERIFY(saved.startsWith("BizDate=True88\r\nName=True120\r\nCode=False40\r\nQty=True"));
        QVERIFY(grid.SaveLayout(501));
        QCOMPARE(TGridLayoutStore().Load(501), saved);

        // a second grid on another set of the same shape gets the same columns
        TGridLines other;
        TqzDBGrid second;
        second.SetDataSet(&other);
        // SetLayoutId on a bound grid loads and applies the stored layout at once. Column 2 is
        // Code, which the layout hides.
        second.SetLayoutId(501);
        QCOMPARE(second.LayoutText(), saved);
        QCOMPARE(second.ColumnField(0), other.DateFld);
        QVERIFY(!second.ColumnVisible(2));

        // saving again updates the one row
        second.SetColumnVisible(2, true);
        QVERIFY(second.SaveLayout(501));
        // F02 holds the layout id, and a second save replaces the stored row instead of adding
        // another.
        QCOMPARE(db.Db().ScalarValue("select count(*) from syscols where F02=501").toInt(), 1);
        TqzDBGrid third;
        TGridLines more;
        // An id given before binding is applied when the set is bound.
        third.SetLayoutId(501); // before the set is bound: applies when it is
        third.SetDataSet(&more);
        QVERIFY(third.ColumnVisible(2));
        QCOMPARE(third.LayoutText(), second.LayoutText());

        // no row: the default columns
        TqzDBGrid fourth;
        fourth.SetDataSet(&more);
        // Id 999 has no stored row, so the grid keeps its six default columns.
        fourth.SetLayoutId(999);
        QCOMPARE(fourth.ColumnField(0), more.CodeFld);
        QCOMPARE(fourth.ColumnCount(), 6);
    }

    void saveLayoutClickNeedsItsRight() {
        TDbWorld db;
        QZ_REQUIRE_WORLD(db);
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // The save action stores the layout under the grid's tag, which is why the queries look up
        // F02=77.
        grid.SetTag(77);
        {
            // This operator lacks right 10006, so the save is refused with that code and nothing
            // is stored.
            TOperatorGuard op("clerk", {10004, 10008});
            TPromptGuard prompt;
            grid.ActionTableStyleSave()->trigger();
            QCOMPARE(prompt->Texts(),
                     QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(10006).\t"});
            QVERIFY(db.Db().ScalarValue("select F06 from syscols where F02=77").isNull());
        }
        TOperatorGuard op("clerk", {10006});
        TPromptGuard prompt;
        grid.ActionTableStyleSave()->trigger();
        QCOMPARE(prompt->Texts(), QStringList{"\r\n列样式保存成功.\t"});
        QCOMPARE(db.Db().ScalarValue("select F06 from syscols where F02=77").toString(),
                 grid.LayoutText());
    }
};

QZ_REGISTER_TEST(GridLayoutTest)
#include "GridLayoutTest.moc"
