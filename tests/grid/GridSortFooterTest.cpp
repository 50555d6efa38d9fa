/*
 * Tests how TqzDBGrid and TSortFrm build and read a dataset's sort string, and how the grid's
 * footer sums follow the data. Title clicks cycle a column through ascending, descending and
 * unsorted, and add it as a further key. The header markers and the dialog's rows are checked
 * against TqzGridModel::ParseSort of the same string. The dialog accepts both the grid's "Name
 * DESC , Code" form and its own "Qty ASC,Code DESC" form. Footer sums are checked through edits,
 * cancels, posts, inserts, deletes, filters and DisableControls/EnableControls.
 */
#include "DataRows.h"
#include "GridFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "grid/GridModel.h"
#include "grid/ui/Sort.h"
#include "grid/ui/qzDBGrids.h"

#include <QHeaderView>
#include <QTest>

namespace {

// Names repeat (two 甲, two 乙), so a second key decides ties. Codes are out of order, so the
// unsorted order A3 A1 A2 A4 differs from every sorted one.
void FillNames(TGridLines& lines) {
    lines.Add("A3", "甲", 1, 10);
    lines.Add("A1", "乙", 2, 20);
    lines.Add("A2", "甲", 3, 30);
    lines.Add("A4", "乙", 4, 40);
}

} // namespace

class GridSortFooterTest : public QObject {
    Q_OBJECT
private slots:
    // ---------------------------------------------------------------- title sorting
    void titleClicksSort_data() {
        // Each row gives a click sequence, the dataset's expected sort string in the grid's form
        // (with "DESC " and ", "), and the resulting codes in row order.
        AddColumns<QStringList, QString, QString>({"clicks", "sort", "codes"});
        // Ascending Name puts the 甲 rows A3, A2 first, in insertion order, then the 乙 rows A1, A4.
        AddRow("one click: ascending", QStringList{"Name"}, "Name", "A3 A2 A1 A4");
        AddRow("two clicks: descending", QStringList{"Name", "Name"}, "Name DESC ", "A1 A4 A3 A2");
        AddRow("three clicks: unsorted", QStringList{"Name", "Name", "Name"}, "", "A3 A1 A2 A4");
        // Code breaks the Name ties: 甲 gives A2 before A3, and 乙 gives A1 before A4.
        AddRow("A then B: by A then B", QStringList{"Name", "Code"}, "Name, Code", "A2 A3 A1 A4");
        AddRow("descending A, then B", QStringList{"Name", "Name", "Code"}, "Name DESC , Code",
               "A1 A4 A2 A3");
        // Clicking Name again after Code turns it descending where it stands; it is not moved
        // behind Code.
        AddRow("A turned descending keeps its place", QStringList{"Name", "Code", "Name"},
               "Name DESC , Code", "A1 A4 A2 A3");
        // A third click on Name drops it, leaving Code as the only key, which sorts A1 to A4.
        AddRow("removing A leaves B", QStringList{"Name", "Code", "Name", "Name"}, "Code",
               "A1 A2 A3 A4");
    }
    void titleClicksSort() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, sort);
        QFETCH(QString, codes);
        TGridLines lines;
        FillNames(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        for (const QString& name : clicks) {
            // TitleClick takes a column index, so each field name is mapped to its column first.
            grid.TitleClick(grid.FindColumn(lines.FieldByName(name)));
        }
        QCOMPARE(lines.Sort(), sort);
        QCOMPARE(lines.Column(lines.CodeFld).join(' '), codes);
        // the markers are read from the same sort string
        const auto keys = TqzGridModel::ParseSort(sort);
        const TqzGridModel* model = grid.GridModel();
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const QString name = grid.ColumnField(c)->FieldName();
            TSortMarker expected = TSortMarker::None;
            // A column absent from the keys expects None; otherwise the key's descending flag
            // chooses Desc or Asc.
            for (const auto& k : keys) {
                if (k.first == name) {
                    expected = k.second ? TSortMarker::Desc : TSortMarker::Asc;
                }
            }
            QCOMPARE(model->Marker(c), expected);
        }
    }

    // With the dataset closed, a title click must leave the sort string empty.
    void titleClickWithoutOpenSetDoesNothing() {
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        lines.Close();
        grid.TitleClick(0);
        QCOMPARE(lines.Sort(), QString());
    }

    // ---------------------------------------------------------------- sort dialog
    void sortDialogReadsSortString_data() {
        AddColumns<QString, QString, QString>({"input", "sortString", "labels"});
        // Both input forms come out in the dialog's form, with ASC written out. The labels use the
        // field captions and Chinese direction words.
        AddRow("the grid's form", "Name DESC , Code", "Name DESC,Code ASC", "品名 降序,货号 升序");
        AddRow("the dialog's form", "Qty ASC,Code DESC", "Qty ASC,Code DESC",
               "数量 升序,货号 降序");
        AddRow("pairs without commas", "Name DESC Code ASC", "Name DESC,Code ASC",
               "品名 降序,货号 升序");
        // "Gone" is dropped. The lowercase "desc" is read, and the hidden Id field is kept because
        // LoadFields was given true here.
        AddRow("hidden field and unknown field", "Gone DESC, Id desc", "Id DESC", "编号 降序");
        AddRow("empty", "", "", "");
    }
    void sortDialogReadsSortString() {
        QFETCH(QString, input);
        QFETCH(QString, sortString);
        QFETCH(QString, labels);
        TGridLines lines;
        TSortFrm dlg;
        dlg.LoadFields(&lines, true);
        dlg.SetSortString(input);
        QCOMPARE(dlg.SortString(), sortString);
        QCOMPARE(dlg.SortLabels(), labels);
        // the keys are at the top, in their order
        const auto keys = TqzGridModel::ParseSort(sortString);
        for (int k = 0; k < keys.size(); ++k) {
            QCOMPARE(dlg.RowField(k), keys[k].first);
        }
        // Only these inputs put Name DESC on the first row, whose second column must show 降序.
        if (input.startsWith("Name DESC")) {
            QCOMPARE(dlg.grdSort1->topLevelItem(0)->text(1), QString("降序"));
        }
    }

    void sortDialogEditsOrderAndPlaces() {
        TGridLines lines;
        TSortFrm dlg;
        dlg.LoadFields(&lines, false);
        // visible data fields only: the hidden key is not offered
        QStringList fields;
        for (int r = 0; r < dlg.RowCount(); ++r) {
            fields << dlg.RowField(r);
        }
        QCOMPARE(fields, (QStringList{"Code", "Name", "Qty", "Price", "Fund", "BizDate"}));
        // CycleOrder steps a row from no order to ASC, then to DESC, and a third step clears it
        // again.
        dlg.CycleOrder(2);
        QCOMPARE(dlg.RowOrder(2), QString("ASC"));
        dlg.CycleOrder(2);
        QCOMPARE(dlg.RowOrder(2), QString("DESC"));
        QCOMPARE(dlg.grdSort1->topLevelItem(2)->text(1), QString("降序"));
        dlg.CycleOrder(4);
        dlg.CycleOrder(4);
        dlg.CycleOrder(4);
        QCOMPARE(dlg.RowOrder(4), QString());
        // Code gets ASC. Two moves down turn Code,Name,Qty into Name,Qty,Code, so the string lists
        // only the ordered rows: Qty DESC, then Code ASC.
        dlg.CycleOrder(0);
        dlg.SetCurrentRow(0);
        QVERIFY(!dlg.btnUp1->isEnabled());
        QVERIFY(dlg.btnDown1->isEnabled());
        dlg.btnDown1->click();
        dlg.btnDown1->click();
        QCOMPARE(dlg.CurrentRow(), 2);
        QCOMPARE(dlg.SortString(), QString("Qty DESC,Code ASC"));
        QCOMPARE(dlg.SortLabels(), QString("数量 降序,货号 升序"));
        // On the last row Down is disabled; Up swaps BizDate with the row above it.
        dlg.SetCurrentRow(dlg.RowCount() - 1);
        QVERIFY(!dlg.btnDown1->isEnabled());
        dlg.btnUp1->click();
        QCOMPARE(dlg.RowField(dlg.RowCount() - 2), QString("BizDate"));
    }

    void sortClickOpensDialogOnCurrentSort() {
        TGridLines lines;
        FillNames(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // Column 1 holds Name, so Marker(1) is Name and Marker(0) is Code.
        grid.TitleClick(1);
        grid.TitleClick(1); // Name descending
        QString seen;
        // The guard runs this lambda in place of the modal dialog. Returning Accepted makes the
        // grid apply the edited string.
        TModalGuard modal([&](QDialog& d) {
            auto& dlg = dynamic_cast<TSortFrm&>(d);
            seen = dlg.SortString();
            dlg.SetSortString("Code DESC");
            return int(QDialog::Accepted);
        });
        grid.SortClick();
        // The dialog receives the current sort in its own form, without the grid's trailing space.
        QCOMPARE(seen, QString("Name DESC"));
        QCOMPARE(lines.Sort(), QString("Code DESC"));
        // Code descending gives A4 A3 A2 A1, and the Name marker is cleared.
        QCOMPARE(lines.Column(lines.CodeFld).join(' '), QString("A4 A3 A2 A1"));
        QCOMPARE(grid.GridModel()->Marker(0), TSortMarker::Desc);
        QCOMPARE(grid.GridModel()->Marker(1), TSortMarker::None);
    }

    // ---------------------------------------------------------------- footer sums
    void footerFollowsTheData() {
        TGridLines lines;
        // The trailing comments give each row's fund, which sums to 1020.80.
        lines.Add("A", "a", 2, 10.25); // 20.50
        lines.Add("B", "b", 1, 1000);  // 1000.00
        lines.Add("C", "c", 3, 0.1);   // 0.30
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        grid.SetFooterSum(lines.FundFld);
        grid.SetFooterSum(lines.QtyFld);
        const int fund = grid.FindColumn(lines.FundFld);
        const int qty = grid.FindColumn(lines.QtyFld);
        auto check = [&](double expectFund, double expectQty) {
            const TqzGridModel* m = grid.GridModel();
            // The footer must match both the dataset's own sum and the worked value.
            QVERIFY(qAbs(m->FooterValue(fund) - lines.Sum(lines.FundFld)) < 1e-9);
            QVERIFY(qAbs(m->FooterValue(fund) - expectFund) < 1e-9);
            QVERIFY(qAbs(m->FooterValue(qty) - expectQty) < 1e-9);
        };
        check(1020.80, 6);
        // The fund footer has a thousands separator and two decimals. A column without a footer
        // sum shows no text.
        QCOMPARE(grid.FooterText(fund), QString("1,020.80"));
        QCOMPARE(grid.FooterText(grid.FindColumn(lines.CodeFld)), QString());

        // an edit counts while it is typed, and goes back when cancelled
        lines.SetRecNo(2);
        lines.Edit();
        lines.FundFld->SetValue(500);
        check(520.80, 6);
        lines.Cancel();
        check(1020.80, 6);
        lines.Edit();
        lines.FundFld->SetValue(2000.5);
        lines.Post();
        // After the post, 20.50 + 2000.50 + 0.30 = 2021.30.
        check(2021.30, 6);
        QCOMPARE(grid.FooterText(fund), QString("2,021.30"));

        lines.Add("D", "d", 4, 25); // 100
        check(2121.30, 10);
        lines.SetRecNo(1);
        // Record 1 is A, so 2121.30 − 20.50 = 2100.80 and 10 − 2 = 8.
        lines.Delete();
        check(2100.80, 8);

        // a filter shows the sum of the rows shown
        lines.SetFilter("Code = 'D'");
        lines.SetFiltered(true);
        // Only D is shown, with a fund of 100 and a quantity of 4.
        check(100, 4);
        lines.SetFiltered(false);
        check(2100.80, 8);

        // changes made while the views wait are counted when they come back
        lines.DisableControls();
        lines.First();
        while (!lines.Eof()) {
            lines.Edit();
            lines.QtyFld->SetValue(1);
            lines.Post();
            lines.Next();
        }
        lines.EnableControls();
        // Only Qty changed, so the fund stays at 2100.80 and the three rows' quantities sum to 3.
        check(2100.80, 3);

        // deleting everything leaves 0, never -0
        lines.First();
        while (!lines.IsEmpty()) {
            lines.Delete();
        }
        check(0, 0);
        // The quantity footer has no decimals, while the fund footer keeps two.
        QCOMPARE(grid.FooterText(fund), QString("0.00"));
        QCOMPARE(grid.FooterText(qty), QString("0"));
    }

    void footerSumSurvivesALayout() {
        TGridLines lines;
        lines.Add("A", "a", 2, 3);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        grid.SetFooterSum(lines.FundFld);
        // The layout names Fund before Code and moves Fund to column 0. The sum must follow the
        // field rather than its old column.
        grid.ApplyLayout("Fund=True80\r\nCode=True40");
        QCOMPARE(grid.FindColumn(lines.FundFld), 0);
        // The single row's fund is 2 × 3 = 6.
        QCOMPARE(grid.FooterText(0), QString("6.00"));
        // The footer widget, found by its object name, must still be shown after the layout.
        QVERIFY(!grid.findChild<QWidget*>("GridFooter")->isHidden());
    }
};

// Registers the class with the test registry so the runner executes its slots.
QZ_REGISTER_TEST(GridSortFooterTest)
#include "GridSortFooterTest.moc"
