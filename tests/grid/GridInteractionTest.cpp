/*
 * Drives TqzDBGrid and TqzBillGrid with simulated keys, mouse clicks and scripted dialogs, then
 * checks what reached the bound record set: the current record, posted values, row selection,
 * filters, column layout and refused actions. Each slot builds its own TGridLines, fills it
 * through FillLines, binds it and asserts on both the set and the grid's model and headers, so the
 * two are seen to stay in step. TPromptGuard collects the messages shown, TModalGuard answers each
 * modal dialog through a callback that returns the exec result, and TOperatorGuard sets the
 * operator whose rights the actions check. Each guard is created before the call that would prompt
 * or open a dialog.
 */
#include "DataRows.h"
#include "GridFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "grid/GridModel.h"
#include "grid/ui/BatchUpdate.h"
#include "grid/ui/FltrDlg.h"
#include "grid/ui/GridHeaders.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "grid/ui/xVisible.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

namespace {

// The first count of the lines 001 甲 .. 005 戊, quantities 1 to 5, prices 10 to 50.
void FillLines(TGridLines& lines, int count) {
    // There are five names and they are read at i - 1, so count must be between 0 and 5.
    const QStringList names{"甲", "乙", "丙", "丁", "戊"};
    for (int i = 1; i <= count; ++i) {
        // For i = 3 this adds code "003", name 丙, quantity 3 and price 30. The set's Fund is
        // quantity times price (the render test's footer confirms this), so the five lines carry
        // 10, 40, 90, 160 and 250.
        lines.Add(QStringLiteral("00%1").arg(i), names.at(i - 1), i, 10 * i);
    }
}

void FillFive(TGridLines& lines) {
    FillLines(lines, 5);
}

// The point is in viewport coordinates, which is what mouse clicks sent to grid.viewport() expect.
QPoint CellCentre(TqzDBGrid& grid, int row, int column) {
    return grid.visualRect(grid.GridModel()->index(row, column)).center();
}

// A set whose fields are made when it opens, as a record set without declared fields does.
class TLateFields : public TQzClientDataSet {
public:
    // Name is never set and Fund takes the code read as a number. {"1", "2"} therefore gives Fund
    // values 1 and 2, which sum to 3.00.
    void OpenWith(const QStringList& codes) {
        // Clearing first means every call makes new field objects, even when the definitions match
        // those of the last open.
        ClearFields();
        AddFieldDef(TFieldKind::WideString, "Code", "货号", true, 20);
        AddFieldDef(TFieldKind::WideString, "Name", "品名", true, 20);
        AddFieldDef(TFieldKind::Currency, "Fund", "金额", true, 0);
        CreateDataSet();
        for (const QString& code : codes) {
            Append();
            FieldByName("Code")->SetValue(code);
            FieldByName("Fund")->SetValue(code.toDouble());
            Post();
        }
    }
};

// The cell editor open on the index (opened when the grid has not done so itself).
QLineEdit* OpenEditor(TqzDBGrid& grid, const QModelIndex& index) {
    // Pending deferred deletions are processed first, so an editor closed by an earlier commit is
    // gone before the search starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto visible = [&]() -> QLineEdit* {
        // An editor is matched both by its object name and by covering the centre of the index's
        // cell, so an editor that is open over another cell is not returned.
        for (auto* e : grid.viewport()->findChildren<QLineEdit*>("CellEditor")) {
            if (e->isVisible() && e->geometry().contains(grid.visualRect(index).center())) {
                return e;
            }
        }
        return nullptr;
    };
    // The editor is opened only when none is showing yet. If the grid still shows none after
    // edit(), nullptr is returned.
    if (!visible()) {
        grid.edit(index);
    }
    return visible();
}

} // namespace

// Each private slot is one test case, and QZ_REGISTER_TEST below adds the class to the test run.
class GridInteractionTest : public QObject {
    Q_OBJECT
private slots:
    // ---------------------------------------------------------------- keys
    void arrowKeys() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // The default columns are Code 0, Name 1, Qty 2, Price 3, Fund 4 and Date 5.
        grid.SetColumnVisible(2, false); // Qty
        QStringList seen;
        // Every key that reaches the grid is recorded, including keys that move nothing. The ten
        // clicks below therefore give ten entries, and the last one is PageDown.
        grid.OnKeyDown = [&](QKeyEvent* e) { seen << QKeySequence(e->key()).toString(); };
        // RecNo is 1-based, so record 2 is model row 1.
        lines.SetRecNo(2);
        QCOMPARE(grid.currentIndex().row(), 1);
        grid.SetSelectedColumn(1);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.SelectedColumn(), 1); // column 0 is never entered with Left
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.SelectedColumn(), 3); // the hidden column is skipped
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.SelectedColumn(), 1);
        // Column 5 is the last one, so Right has nowhere to go from there.
        grid.SetSelectedColumn(5);
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.SelectedColumn(), 5);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(lines.RecNo(), 3);
        QCOMPARE(grid.currentIndex().row(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(lines.RecNo(), 1);
        // Up on the first record keeps the set on record 1.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(lines.RecNo(), 1);
        // the library's own keys do nothing here
        QTest::keyClick(&grid, Qt::Key_End);
        // End and PageDown are passed to OnKeyDown but neither moves the set.
        QTest::keyClick(&grid, Qt::Key_PageDown);
        QCOMPARE(lines.RecNo(), 1);
        QCOMPARE(seen.size(), 10);
        QCOMPARE(seen.last(), QKeySequence(Qt::Key_PageDown).toString());
    }

    void clickMovesTheSetAndReportsTheField() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        // ShowGrid binds the set and shows the grid at the given size before any click is sent.
        QVERIFY(ShowGrid(grid, lines, 600, 300));
        QString clicked;
        // The handler runs after the set has moved, so the code it reads belongs to the clicked
        // row.
        grid.OnFieldCellClick = [&](TField* f) {
            clicked = f->FieldName() + '@' + lines.CodeFld->AsString();
        };
        // Row 3 of the model is record 4, so the handler should see Name@004.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 1));
        QCOMPARE(lines.RecNo(), 4);
        QCOMPARE(clicked, QString("Name@004"));
        QCOMPARE(grid.IndicatorHeader()->CurrentRow(), 3);
    }

    // ---------------------------------------------------------------- bill grid
    void billGridEnterNavigation() {
        TGridLines lines;
        FillLines(lines, 2);
        TqzBillGrid grid;
        grid.SetDataSet(&lines);
        // SetColumnReadOnly returns whether the field has a column. IdFld has none, so that call
        // returns false.
        QVERIFY(grid.SetColumnReadOnly(lines.CodeFld, true));
        QVERIFY(grid.SetColumnReadOnly(lines.FundFld, true));
        QVERIFY(!grid.SetColumnReadOnly(lines.IdFld, true)); // no column
        // With Code and Fund read-only and Date hidden, only Name 1, Qty 2 and Price 3 remain for
        // Enter to visit.
        grid.SetColumnVisible(grid.FindColumn(lines.DateFld), false);
        lines.First();
        grid.SetSelectedColumn(1);
        // at() formats the position as "record:column", which is how the expected path is written.
        auto at = [&] { return QString("%1:%2").arg(lines.RecNo()).arg(grid.SelectedColumn()); };
        QStringList path;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(&grid, Qt::Key_Return);
            path << at();
        }
        // From 1:1 Enter goes to Name's right-hand neighbours, then wraps to the first editable
        // column of the next record.
        QCOMPARE(path, (QStringList{"1:2", "1:3", "2:1", "2:2"}));
        // This Enter reaches 2:3, the last editable column of the last row.
        QTest::keyClick(&grid, Qt::Key_Return);
        // last row, last editable column, nothing assigned: nothing happens
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(at(), QString("2:3"));
        QCOMPARE(lines.RecordCount(), 2);
        int calls = 0;
        // With a handler assigned, Enter on the last editable cell calls it with the grid as
        // sender. Here the handler appends a third record.
        grid.OnLastRowEnter = [&](QObject* sender) {
            QCOMPARE(sender, &grid);
            ++calls;
            lines.Add("003", "丙", 0, 0);
        };
        // The keypad Enter key is handled like Return.
        QTest::keyClick(&grid, Qt::Key_Enter);
        QCOMPARE(calls, 1);
        QCOMPARE(lines.RecordCount(), 3);
    }

    void billGridColours() {
        TGridLines lines;
        FillLines(lines, 2);
        TqzBillGrid grid;
        grid.resize(640, 200);
        grid.SetDataSet(&lines);
        grid.SetColumnReadOnly(lines.CodeFld, true);
        grid.ClearRowSelection();
        const int code = grid.FindColumn(lines.CodeFld);
        const int name = grid.FindColumn(lines.NameFld);
        // CellStyle takes the rect, row, column and draw state. In the read-only Code column, row
        // 0 is Cream and row 1 is MoneyGreen, while the editable Name column stays white.
        QCOMPARE(grid.CellStyle({}, 0, code, 0).Background, TqzBillGrid::Cream());
        QCOMPARE(grid.CellStyle({}, 1, code, 0).Background, TqzBillGrid::MoneyGreen());
        QCOMPARE(grid.CellStyle({}, 1, name, 0).Background, QColor(255, 255, 255));
        // a selected cell without the focus keeps the bill colours
        QCOMPARE(grid.CellStyle({}, 1, code, gdSelected).Background, TqzBillGrid::MoneyGreen());
        // Once the cell has the focus as well, the selection colour replaces the bill colour.
        QVERIFY(grid.CellStyle({}, 1, code, gdSelected | gdFocused).Background !=
                TqzBillGrid::MoneyGreen());
        // and that is what is painted
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The selection is cleared again after showing, so the grabbed image has no selected rows.
        grid.ClearRowSelection();
        const QImage shot = grid.viewport()->grab().toImage();
        auto pixel = [&](int row, int column) {
            const QRect r = grid.visualRect(grid.GridModel()->index(row, column));
            // Each pixel is sampled just inside the top-right corner, away from the left-aligned
            // text.
            return shot.pixelColor(r.right() - 3, r.top() + 3);
        };
        QCOMPARE(pixel(0, code), TqzBillGrid::Cream());
        QCOMPARE(pixel(1, code), TqzBillGrid::MoneyGreen());
        QCOMPARE(pixel(1, name), QColor(255, 255, 255));
    }

    void billGridPostsWhenTheCellIsLeft() {
        TGridLines lines;
        FillLines(lines, 2);
        TqzBillGrid grid;
        grid.resize(640, 200);
        grid.SetDataSet(&lines);
        // The Qty footer starts at 1 + 2 = 3. After the edit below it becomes 7.5 + 2 = 9.5.
        grid.SetFooterSum(lines.QtyFld);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        lines.First();
        const int qty = grid.FindColumn(lines.QtyFld);
        grid.SetSelectedColumn(qty);
        QLineEdit* editor = OpenEditor(grid, grid.currentIndex());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("1"));
        editor->setText("7.5");
        // Return commits the text, posts the record so the set is back in Browse, and moves on to
        // the next editable column.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(lines.State(), TDataSetState::Browse);
        QCOMPARE(lines.ValueAt(0, lines.QtyFld->Index()).toDouble(), 7.5);
        QCOMPARE(grid.SelectedColumn(), qty + 1); // Enter went on to Price
        QCOMPARE(grid.FooterText(qty), QString("9.5"));

        // a value the field cannot take is refused with the field's message
        grid.CommitEditor();
        TPromptGuard prompt;
        editor = OpenEditor(grid, grid.GridModel()->index(1, qty));
        QVERIFY(editor);
        editor->setText("abc");
        // "abc" does not fit the numeric field. The grid shows one error prompt, the old value 2
        // stays, and the set returns to Browse.
        grid.CommitEditor();
        QCOMPARE(prompt->Entries().size(), 1);
        QCOMPARE(prompt->Entries().first().Kind, TPromptKind::Error);
        QCOMPARE(lines.ValueAt(1, lines.QtyFld->Index()).toDouble(), 2.0);
        QCOMPARE(lines.State(), TDataSetState::Browse);
    }

    void billGridShiftClickSelectsRange() {
        TGridLines lines;
        FillFive(lines);
        TqzBillGrid grid;
        QVERIFY(ShowGrid(grid, lines, 640, 300));
        // The plain click makes row 1 the anchor. The Shift+click on row 3 then selects every row
        // from 1 to 3 and moves the set to record 4.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          CellCentre(grid, 3, 0));
        QCOMPARE(grid.SelectedRows(), (QList<TBookmark>{1, 2, 3}));
        QCOMPARE(lines.RecNo(), 4);
    }

    // ---------------------------------------------------------------- batch update
    void batchUpdateChangesSelectedRowsOnly() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // The set sits on record 5 before the batch, and it must be back there afterwards.
        lines.SetRecNo(5);
        grid.ClearRowSelection();
        // Model rows 1 and 3 hold codes 002 and 004 at this point.
        grid.SelectRow(1, true);
        grid.SelectRow(3, true);
        // the selection stays with its rows when the set is sorted
        grid.TitleClick(0);
        // The first title click sorts ascending and the second descending. The selected rows 002
        // and 004 then appear at positions 3 and 1.
        grid.TitleClick(0); // Code descending: 005 004 003 002 001
        QCOMPARE(lines.Column(lines.CodeFld).first(), QString("005"));
        QStringList procCodes;
        // BatchProc runs once per selected row, with the set on that row and the new value already
        // posted. It is called in the grid's current row order, so 004 comes before 002.
        grid.BatchProc = [&] {
            QCOMPARE(lines.State(), TDataSetState::Browse);
            procCodes << lines.CodeFld->AsString() + '=' + lines.NameFld->AsString();
        };
        QStringList offered;
        // The callback stands in for the dialog's exec and returns the result exec would return.
        TModalGuard modal([&](QDialog& d) {
            auto& dlg = dynamic_cast<TBatchUpdateFrm&>(d);
            offered = dlg.Items();
            // Items are the field titles, so the item is chosen by the position of its title.
            dlg.SetItemIndex(int(offered.indexOf("品名")));
            dlg.SetValue("新名");
            return int(QDialog::Accepted);
        });
        grid.BatchUpdateClick();
        QCOMPARE(offered, (QStringList{"货号", "品名", "数量", "单价", "金额", "日期"}));
        QCOMPARE(procCodes, (QStringList{"004=新名", "002=新名"}));
        // In descending order the names read 005 戊, 004 新名, 003 丙, 002 新名, 001 甲.
        QCOMPARE(lines.Column(lines.NameFld), (QStringList{"戊", "新名", "丙", "新名", "甲"}));
        QCOMPARE(lines.CodeFld->AsString(), QString("005")); // back where it was
        // The set's controls are enabled again once the walk is over.
        QVERIFY(!lines.ControlsDisabled());
    }

    void batchUpdateRefusals() {
        TPromptGuard prompt;
        // A grid with no set is refused first with the first message. The bound grid below has no
        // BatchProc and gives the second message.
        TqzDBGrid none;
        none.BatchProc = [] {};
        none.BatchUpdateClick();
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        grid.BatchUpdateClick();
        QCOMPARE(prompt->Texts(), (QStringList{"\r\n没有指定数据集DataSet, 操作被取消.\t",
                                               "\r\n没有指定更新过程BatchProc, 操作被取消.\t"}));

        // a value the field cannot take stops the walk; the set is left usable
        int calls = 0;
        grid.BatchProc = [&] { ++calls; };
        grid.SelectRow(0, true);
        grid.SelectRow(1, true);
        TModalGuard modal([&](QDialog& d) {
            auto& dlg = dynamic_cast<TBatchUpdateFrm&>(d);
            dlg.SetItemIndex(int(dlg.Items().indexOf("数量")));
            dlg.SetValue("abc");
            return int(QDialog::Accepted);
        });
        // The bad Qty value raises EQzError out of BatchUpdateClick before BatchProc is ever
        // called. The set is left in Browse with its controls enabled and its values unchanged.
        QVERIFY_THROWS_EXCEPTION(EQzError, grid.BatchUpdateClick());
        QCOMPARE(calls, 0);
        QCOMPARE(lines.State(), TDataSetState::Browse);
        QVERIFY(!lines.ControlsDisabled());
        QCOMPARE(lines.Column(lines.QtyFld).first(), QString("1"));
    }

    void batchDialogNeedsAnItem() {
        TBatchUpdateFrm dlg;
        dlg.AddItem("品名", "Name");
        // A new dialog has no item chosen, so OK leaves the result at Rejected.
        QCOMPARE(dlg.ItemIndex(), -1);
        dlg.btnOk1->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        dlg.SetItemIndex(0);
        dlg.btnOk1->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // ItemName returns the field name given to AddItem, not the title.
        QCOMPARE(dlg.ItemName(), QString("Name"));
    }

    // ---------------------------------------------------------------- filter dialog
    void filterDialog_data() {
        // Each row gives the keyword typed, the filter text expected afterwards, and the number of
        // rows left visible.
        AddColumns<QString, QString, int>({"keyword", "filter", "rows"});
        AddRow("empty keyword: all rows, filtering on", "", "", 5);
        AddRow("keyword", "乙", "Name like '%乙%'", 1);
        // The quote in the keyword is doubled inside the filter string.
        AddRow("quote stays text", "O'B", "Name like '%O''B%'", 0);
    }
    void filterDialog() {
        QFETCH(QString, keyword);
        QFETCH(QString, filter);
        QFETCH(int, rows);
        TGridLines lines;
        FillFive(lines);
        // The set starts out filtered to a single code. Every case checks that the dialog replaces
        // this filter rather than adding to it.
        lines.SetFilter("Code = '001'");
        lines.SetFiltered(true);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        QStringList offered;
        TModalGuard modal([&](QDialog& d) {
            auto& dlg = dynamic_cast<TFltrDlgFrm&>(d);
            for (int i = 0; i < dlg.lstFields1->count(); ++i) {
                offered << dlg.lstFields1->item(i)->text();
            }
            // If Next is enabled before any field has been chosen, the dialog is rejected so the
            // filter stays as it was and the checks below fail.
            if (dlg.btnNext1->isEnabled()) {
                return int(QDialog::Rejected); // nothing chosen yet: Next must wait
            }
            // Row 1 is the Name title. Return in the keyword box accepts the dialog.
            dlg.lstFields1->setCurrentRow(1);
            dlg.btnNext1->click();
            dlg.edtKeyword1->setText(keyword);
            QTest::keyClick(dlg.edtKeyword1, Qt::Key_Return);
            return dlg.result();
        });
        grid.FilterClick();
        // Only two of the six columns are offered as filter fields.
        QCOMPARE(offered, (QStringList{"货号", "品名"}));
        QVERIFY(lines.Filtered());
        QCOMPARE(lines.Filter(), filter);
        QCOMPARE(lines.RecordCount(), rows);
        // The model's row count follows the set's filtered record count.
        QCOMPARE(grid.GridModel()->rowCount(), rows);
    }

    // ---------------------------------------------------------------- column chooser
    void columnChooserFromAllHidden() {
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            // Every column is hidden, so the chooser has to open from a grid with nothing showing.
            grid.SetColumnVisible(c, false);
        }
        TOperatorGuard op;
        QStringList marks;
        TModalGuard modal([&](QDialog& d) {
            auto& dlg = dynamic_cast<TehVisibleFrm&>(d);
            for (int r = 0; r < dlg.RowCount(); ++r) {
                // Column 1 of the chooser holds the visible mark, which is empty for a hidden
                // column. The first six entries are therefore just the titles.
                marks << dlg.grdCols1->topLevelItem(r)->text(1) + dlg.RowTitle(r);
            }
            dlg.ToggleRow(2);
            marks << dlg.grdCols1->topLevelItem(2)->text(1);
            dlg.btnOk1->click();
            return dlg.result();
        });
        grid.PickColumnsClick();
        // The last entry is the mark that ToggleRow(2) put on the Qty row.
        QCOMPARE(marks, (QStringList{"货号", "品名", "数量", "单价", "金额", "日期", "√"}));
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            QCOMPARE(grid.ColumnVisible(c), c == 2);
            QCOMPARE(grid.horizontalHeader()->isSectionHidden(c), c != 2);
        }
    }

    void columnChooserDragReorders() {
        TGridLines lines;
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        TehVisibleFrm dlg(&grid);
        // After the move the rows read Fund, Code, Name, Qty, Price, Date, which is why 货号 is now
        // row 1.
        dlg.MoveRow(4, 0); // 金额 dragged to the top
        dlg.ToggleRow(1);  // then 货号 (now second) hidden
        dlg.btnOk1->click();
        QCOMPARE(grid.ColumnField(0), lines.FundFld);
        QCOMPARE(grid.ColumnField(1), lines.CodeFld);
        QVERIFY(!grid.ColumnVisible(1));
        QVERIFY(grid.ColumnVisible(0));
        // LayoutText gives one "Field=Visible<width>" line per column, joined by CRLF. The digits
        // are stripped so that the widths do not matter to the check.
        QCOMPARE(grid.LayoutText().section("\r\n", 0, 1).remove(QRegularExpression("\\d")),
                 QString("Fund=True\r\nCode=False"));
    }

    // ---------------------------------------------------------------- menu, rights, checks
    void popupMenuItemsAndRights() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        QStringList items;
        for (QAction* a : grid.PopupMenuQz()->actions()) {
            items << (a->isSeparator() ? "-" : a->text());
        }
        // A "-" marks a separator.
        QCOMPARE(items, (QStringList{"排序", "-", "列选择", "保存表格样式", "-", "导出到Excel文档",
                                     "导出到Html网页文件"}));
        QCOMPARE(grid.ActionExport()->text(), QString("导出"));
        QCOMPARE(grid.ActionSort()->text(), QString("排序"));

        // The operator holds only the listed rights. Each refusal names the right the action
        // needs: export needs 10004 and the column chooser needs 10008.
        TOperatorGuard op("clerk", {10006});
        TPromptGuard prompt;
        TModalGuard modal([](QDialog&) { return int(QDialog::Rejected); });
        grid.findChild<QAction*>("miExport2Excel1")->trigger();
        grid.findChild<QAction*>("miColVisible1")->trigger();
        grid.ActionExport()->trigger();
        QCOMPARE(prompt->Texts(),
                 (QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(10004).\t",
                              "\r\n对不起,您没有该功能的操作权限,请与管理员联系(10008).\t",
                              "\r\n对不起,您没有该功能的操作权限,请与管理员联系(10004).\t"}));
        // Shown lists the dialogs the guard answered. A refused action opens none.
        QVERIFY(modal.Shown.isEmpty());
        // sorting needs no right
        grid.findChild<QAction*>("miSort1")->trigger();
        // Sorting is not checked against the operator's rights and opens its dialog.
        QCOMPARE(modal.Shown, QStringList{"SortFrm"});
    }

    void checkDataSetSaysWhy() {
        TPromptGuard prompt;
        TqzDBGrid grid;
        // Without a set, CheckDataSet returns false with the first message. A bound open set
        // passes without any prompt, and a closed set fails with the second message.
        QVERIFY(!grid.CheckDataSet());
        TGridLines lines;
        grid.SetDataSet(&lines);
        QVERIFY(grid.CheckDataSet());
        lines.Close();
        QVERIFY(!grid.CheckDataSet());
        QCOMPARE(
            prompt->Texts(),
            (QStringList{"\r\n系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!\t",
                         "\r\n系统提示: 请先打开数据再操作!\t"}));
    }

    void fieldsMadeOnOpenKeepTheLayout() {
        TLateFields set;
        TqzDBGrid grid;
        // The layout is given before any set or field exists, and it is held until the fields are
        // made.
        grid.ApplyLayout("Fund=True90\r\nName=False40");
        grid.SetDataSet(&set); // no fields yet
        QCOMPARE(grid.ColumnCount(), 0);
        set.OpenWith({"1", "2"});
        // The columns appear when the set opens. Fund comes first as the layout asks, and Name, at
        // column 1, is hidden.
        QCOMPARE(grid.ColumnCount(), 3);
        QCOMPARE(grid.ColumnField(0), set.FieldByName("Fund"));
        QVERIFY(!grid.ColumnVisible(1));
        grid.SetFooterSum(set.FieldByName("Fund"));
        // The Fund values are 1 and 2, shown as currency with two decimals.
        QCOMPARE(grid.FooterText(0), QString("3.00"));
        // opened again: new field objects, the same columns, the sum of the new rows
        set.OpenWith({"5", "6", "7"});
        // Reopening rebinds the columns to the new field objects and keeps the layout. The footer
        // sums the new rows, 5 + 6 + 7 = 18.
        QCOMPARE(grid.ColumnField(0), set.FieldByName("Fund"));
        QVERIFY(!grid.ColumnVisible(1));
        QCOMPARE(grid.FooterText(0), QString("18.00"));
        QCOMPARE(grid.GridModel()->index(2, 0).data().toString(), QString("7.00"));
    }

    void readOnlyGridAndColumns() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        // A read-only setting made before binding still applies once the set is bound.
        grid.SetReadOnly(true); // before the set is bound
        grid.SetDataSet(&lines);
        TqzGridModel* model = grid.GridModel();
        const QModelIndex name = model->index(2, grid.FindColumn(lines.NameFld));
        QVERIFY(!(model->flags(name) & Qt::ItemIsEditable));
        // On a read-only grid, setData refuses the edit and returns false.
        QVERIFY(!model->setData(name, "新"));
        grid.SetReadOnly(false);
        QVERIFY(model->flags(name) & Qt::ItemIsEditable);
        grid.SetColumnReadOnly(lines.NameFld, true);
        QVERIFY(!(model->flags(name) & Qt::ItemIsEditable));
        grid.SetColumnReadOnly(lines.NameFld, false);
        // A read-only field also makes its cells uneditable, even though the column itself is not
        // marked read-only.
        lines.CodeFld->SetReadOnly(true);
        QVERIFY(
            !(model->flags(model->index(2, grid.FindColumn(lines.CodeFld))) & Qt::ItemIsEditable));
        // an edit through the grid goes to that row of the set and is posted
        QVERIFY(model->setData(name, "新"));
        QCOMPARE(lines.RecNo(), 3);
        QCOMPARE(lines.State(), TDataSetState::Browse);
        QCOMPARE(lines.Column(lines.NameFld), (QStringList{"甲", "乙", "新", "丁", "戊"}));
        QCOMPARE(grid.currentIndex().row(), 2);
    }

    void insertAndDeleteKeepTheCurrentRow() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        QVERIFY(ShowGrid(grid, lines, 600, 300));
        lines.SetRecNo(2);
        // Insert puts the new record before record 2. After the post it is record 2 and sits in
        // grid row 1.
        lines.Insert();
        lines.CodeFld->SetValue("00X");
        lines.Post();
        QCOMPARE(lines.RecNo(), 2);
        QCOMPARE(lines.CodeFld->AsString(), QString("00X"));
        QCOMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(lines.Column(lines.CodeFld).join(' '), QString("001 00X 002 003 004 005"));
        lines.SetRecNo(4);
        // Record 4 holds 003. After deleting it the set lands on the following record, 004, and
        // both the grid and the indicator follow.
        lines.Delete();
        QCOMPARE(lines.CodeFld->AsString(), QString("004"));
        QCOMPARE(grid.currentIndex().row(), lines.RecNo() - 1);
        QCOMPARE(grid.IndicatorHeader()->CurrentRow(), lines.RecNo() - 1);
    }

    void headerDragMovesTheColumn() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        grid.SetDataSet(&lines);
        // Moving the header section reorders the grid's own columns. Visual and logical indexes
        // therefore match again, and the layout text starts with Name.
        grid.horizontalHeader()->moveSection(0, 2); // the user drags 货号 behind 数量
        QCOMPARE(grid.ColumnField(2), lines.CodeFld);
        QCOMPARE(grid.ColumnField(0), lines.NameFld);
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            QCOMPARE(grid.horizontalHeader()->visualIndex(c), c);
        }
        QVERIFY(grid.LayoutText().startsWith("Name=True"));
    }

    void ellipsisButtonAndCellDrawing() {
        TGridLines lines;
        FillFive(lines);
        TqzDBGrid grid;
        grid.resize(640, 300);
        grid.SetDataSet(&lines);
        // The ellipsis button is drawn at the right end of the Name cell, on the current row only.
        grid.SetColumnEllipsis(lines.NameFld);
        QStringList pressed;
        grid.OnEditButtonClick = [&](TField* f) {
            pressed << f->FieldName() + '@' + lines.CodeFld->AsString();
        };
        // The hook may change the style of each cell before it is drawn. Here Qty cells above 3
        // turn red unless they are selected.
        grid.OnDrawFieldCell = [&](const QRect&, int row, int, TGridDrawState state, TField* f,
                                   TCellStyle& style) {
            if (f == lines.QtyFld && !(state & gdSelected) &&
                lines.ValueAt(row, f->Index()).toDouble() > 3) {
                style.Background = QColor(255, 0, 0);
            }
        };
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        lines.SetRecNo(2);
        const int name = grid.FindColumn(lines.NameFld);
        const QRect cell = grid.visualRect(grid.GridModel()->index(1, name));
        // Record 2 is current, so a click just inside the top-right corner of its Name cell hits
        // the button.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topRight() + QPoint(-4, 4));
        QCOMPARE(pressed, QStringList{"Name@002"});
        // the button is on the current row only
        const QRect other = grid.visualRect(grid.GridModel()->index(3, name));
        // Row 3 is not current, so the click only moves the set to record 4 and fires no button.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, other.topRight() + QPoint(-4, 4));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(lines.RecNo(), 4);

        const QImage shot = grid.viewport()->grab().toImage();
        const int qty = grid.FindColumn(lines.QtyFld);
        auto pixel = [&](int row) {
            const QRect r = grid.visualRect(grid.GridModel()->index(row, qty));
            return shot.pixelColor(r.left() + 2, r.top() + 2);
        };
        // Row 4 has Qty 5 and is not selected, so it is red. Row 1 has Qty 2. Row 3 has Qty 4 but
        // is now current, so the grid's own selection colour is kept.
        QCOMPARE(pixel(4), QColor(255, 0, 0));
        QVERIFY(pixel(1) != QColor(255, 0, 0));
        QVERIFY(pixel(3) != QColor(255, 0, 0)); // selected: left to the grid
    }

    void popupButtonClickDropsTheMenuUnderTheControl() {
        QWidget window;
        window.resize(400, 300);
        auto* button = new QPushButton("设置 ▼", &window);
        button->setGeometry(20, 20, 80, 24);
        auto* grid = new TqzDBGrid(&window);
        grid->setGeometry(20, 60, 360, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid->PopupButtonClick(button);
        QMenu* menu = grid->PopupMenuQz();
        QVERIFY(menu->isVisible());
        // The menu's top-left corner is the button's bottom-left corner in screen coordinates.
        QCOMPARE(menu->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
        menu->close();
    }

    void setGoneWhileBound() {
        TqzDBGrid grid;
        auto* lines = new TGridLines;
        FillFive(*lines);
        grid.SetDataSet(lines);
        grid.SetFooterSum(lines->FundFld);
        // Deleting the set unbinds the grid: it drops its columns, and the repaint below runs
        // without the deleted footer field.
        delete lines;
        QCOMPARE(grid.DataSet(), nullptr);
        QCOMPARE(grid.ColumnCount(), 0);
        grid.repaint();
    }
};

QZ_REGISTER_TEST(GridInteractionTest)
#include "GridInteractionTest.moc"
