/*
 * Exercises the program's input controls through real key and mouse events. TqzEdit filters typed
 * characters by its edit type, reads and writes its text as numbers, dates and variants, and
 * raises EQzError on text it cannot read. It also moves focus on Enter and colours its background
 * by focus and read-only state. TqzComboBox, TqzDateTimePicker, TqzPopupMenu and TqzImgBtn are
 * checked for clearing, null dates, item placement and hover pictures. Tests that move focus build
 * a shown window and wait until it is active, so that focus changes really happen.
 */
#include "grid/ui/qzCtrls.h"
#include "DataRows.h"
#include "TestRegistry.h"
#include "core/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with three edits and a combo, shown and active, so that focus moves are real.
struct TForm {
    // Owns the four controls, which are created with it as parent, so the raw pointers stay valid
    // for the life of the TForm.
    QWidget window;
    TqzEdit* first;
    TqzEdit* second;
    TqzComboBox* combo;
    TqzEdit* last;
    TForm() {
        auto* layout = new QVBoxLayout(&window);
        first = new TqzEdit(&window);
        second = new TqzEdit(&window);
        combo = new TqzComboBox(&window);
        combo->addItems({"甲", "乙"});
        last = new TqzEdit(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, combo, last}) {
            layout->addWidget(w);
        }
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// Reads the Base colour of the widget's own palette, the role that the focus colouring changes in
// the tests below.
QColor BaseOf(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

} // namespace

// The program's input controls.
class QzCtrlsTest : public QObject {
    Q_OBJECT

private slots:
    void typing_data() {
        AddColumns<int, QString, QString>({"type", "keys", "text"});
        // With keys 00.05 the first 0 is kept and the second is refused while the text is a lone
        // 0. The full stop is then allowed after a digit, and 0 and 5 follow, giving 0.05.
        AddRow("0 into an empty number", int(etNumber), "0", "0");
        AddRow("a second 0 is refused", int(etNumber), "00", "0");
        AddRow("then a full stop", int(etNumber), "00.", "0.");
        AddRow("then 0 and 5", int(etNumber), "00.05", "0.05");
        AddRow("full stop first is refused", int(etNumber), ".5", "5");
        AddRow("one full stop only", int(etNumber), "1.2.3", "1.23");
        AddRow("no minus, no letters", int(etNumber), "-a1e5", "15");
        AddRow("zeros after other digits", int(etNumber), "100", "100");
        AddRow("integer: digits only", int(etInteger), "-12.5x", "125");
        AddRow("free: anything", int(etFree), "-1.2.a", "-1.2.a");
    }
    void typing() {
        QFETCH(int, type);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        TqzEdit edit;
        // The table holds the type as int, so it is cast back to TEditType here.
        edit.SetEditType(TEditType(type));
        QTest::keyClicks(&edit, keys);
        QCOMPARE(edit.text(), text);
    }

    // The rules apply to what stays of the text: a typed character replaces the selection.
    void typingOverASelection() {
        TqzEdit edit;
        edit.SetEditType(etNumber);
        edit.setText("1.5");
        edit.selectAll();
        // The first key replaces the selected 1.5, so the number rules judge 2 against an empty
        // text rather than appending it.
        QTest::keyClicks(&edit, "2.5");
        QCOMPARE(edit.text(), "2.5");
        // shortcuts still work in a number field
        edit.selectAll();
        // Ctrl+X is not a typed character, so it passes the number filter and cuts the selection.
        QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(edit.text(), "");
    }

    void typedReads_data() {
        AddColumns<QString, QVariant, QVariant, QVariant>(
            {"text", "asDouble", "asInteger", "asDate"});
        // 12.5 is a valid double but neither a valid integer nor a valid date, and empty text
        // reads as 0, 0 and a null date.
        AddRow("12.5", "12.5", QVariant(12.5), QVariant(), QVariant());
        AddRow("empty", "", QVariant(0.0), QVariant(0), QVariant(QDate()));
        AddRow("42", "42", QVariant(42.0), QVariant(42), QVariant());
        AddRow("abc", "abc", QVariant(), QVariant(), QVariant());
        AddRow("date", "2012-01-31", QVariant(), QVariant(), QVariant(QDate(2012, 1, 31)));
    }
    // An invalid variant in the table means: the read raises "..." 不是有效的....
    void typedReads() {
        QFETCH(QString, text);
        QFETCH(QVariant, asDouble);
        QFETCH(QVariant, asInteger);
        QFETCH(QVariant, asDate);
        TqzEdit edit;
        edit.setText(text);
        // Runs one read and returns the EQzError message, or an empty string when nothing is
        // thrown, so a read that wrongly succeeds fails the comparison.
        auto message = [&](auto read) {
            try {
                read();
            } catch (const EQzError& e) {
                return e.Message();
            }
            return QString();
        };
        if (asDouble.isValid()) {
            QCOMPARE(edit.AsDouble(), asDouble.toDouble());
        } else {
            QCOMPARE(message([&] { return edit.AsDouble(); }),
                     QStringLiteral("\"%1\" 不是有效的数字.").arg(text));
        }
        if (asInteger.isValid()) {
            QCOMPARE(edit.AsInteger(), asInteger.toInt());
        } else {
            QCOMPARE(message([&] { return edit.AsInteger(); }),
                     QStringLiteral("\"%1\" 不是有效的整数.").arg(text));
        }
        if (asDate.isValid()) {
            // an empty text reads null
            QCOMPARE(edit.AsDate().isNull(), text.isEmpty());
            if (!text.isEmpty()) {
                QCOMPARE(edit.AsDate().toDate(), asDate.toDate());
            }
        } else {
            QCOMPARE(message([&] { return edit.AsDate(); }),
                     QStringLiteral("\"%1\" 不是有效的日期.").arg(text));
        }
    }

    void typedWrites() {
        TqzEdit edit;
        // Zero writes an empty text, both as double and as integer; other values keep enough
        // digits that 0.1 + 0.2 reads back exactly.
        edit.SetAsDouble(0);
        QCOMPARE(edit.text(), "");
        edit.SetAsDouble(0.1 + 0.2);
        QCOMPARE(edit.AsDouble(), 0.1 + 0.2);
        edit.SetAsDouble(12.5);
        QCOMPARE(edit.text(), "12.5");
        edit.SetAsInteger(0);
        QCOMPARE(edit.text(), "");
        edit.SetAsInteger(-7);
        QCOMPARE(edit.text(), "-7");
        edit.SetAsDate(QDate(2012, 1, 9));
        QCOMPARE(edit.text(), "2012-01-09");
        // Date-times are written as yyyy-MM-dd HH:mm:ss with zero-padded parts and read back
        // equal.
        edit.SetAsDateTime(QDateTime(QDate(2012, 1, 9), QTime(8, 5, 0)));
        QCOMPARE(edit.text(), "2012-01-09 08:05:00");
        QCOMPARE(edit.AsDateTime().toDateTime(), QDateTime(QDate(2012, 1, 9), QTime(8, 5, 0)));
        edit.SetAsDate(QVariant());
        QCOMPARE(edit.text(), "");
        edit.SetEditType(etInteger);
        // With etInteger, AsVariant gives back an int variant; with etFree it gives the text, and
        // a null variant leaves it null.
        edit.SetAsVariant(15);
        QCOMPARE(edit.AsVariant(), QVariant(15));
        edit.SetAsVariant(QVariant());
        QVERIFY(edit.AsVariant().isNull());
        edit.SetEditType(etFree);
        edit.SetAsVariant("甲乙");
        QCOMPARE(edit.AsVariant(), QVariant("甲乙"));
    }

    // Enter moves on (Shift+Enter back) after the edit's own handling saw it; focus colours.
    void enterMovesFocusAndColours() {
        TForm form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        const QColor normal = QApplication::palette(form.first).color(QPalette::Base);
        form.first->setFocus();
        QCOMPARE(BaseOf(form.first), kColorAqua);
        // The spy shows that returnPressed fired once before focus moved on to the next edit.
        QSignalSpy returnPressed(form.first, &QLineEdit::returnPressed);
        QTest::keyClick(form.first, Qt::Key_Return);
        QCOMPARE(returnPressed.count(), 1);
        QCOMPARE(QApplication::focusWidget(), form.second);
        QCOMPARE(BaseOf(form.first), normal);
        QTest::keyClick(form.second, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form.first);
        // the combo always moves on
        form.combo->setFocus();
        QCOMPARE(BaseOf(form.combo), kColorAqua);
        // After leaving, the combo shows kColorWhite, while an edit returns to the application
        // palette's Base colour.
        QTest::keyClick(form.combo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.last);
        QCOMPARE(BaseOf(form.combo), kColorWhite);
        // without TabOnEnter the key stays
        form.last->TabOnEnter = false;
        QTest::keyClick(form.last, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form.last);
        // read-only edits turn yellow
        form.second->setReadOnly(true);
        form.second->setFocus();
        QCOMPARE(BaseOf(form.second), kColorYellow);
    }

    void deleteClearsADropDownList() {
        TqzComboBox combo;
        combo.addItems({"甲", "乙"});
        combo.setCurrentIndex(1);
        QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
        // Delete on a drop-down list sets the index to -1 and emits currentIndexChanged exactly
        // once.
        QTest::keyClick(&combo, Qt::Key_Delete);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(changed.count(), 1);
    }

    void datePickerWithCheckBox() {
        TqzDateTimePicker picker;
        picker.SetShowCheckbox(true);
        // With the check box shown, a new picker is unchecked and reads null while still
        // displaying today's date.
        QVERIFY(!picker.Checked());
        QVERIFY(picker.AsDate().isNull());
        QVERIFY(picker.AsDateTime().isNull());
        QCOMPARE(picker.date(), QDate::currentDate());
        picker.SetAsDate(QDate(2012, 1, 31));
        QVERIFY(picker.Checked());
        QVERIFY(picker.CheckBox()->isChecked());
        QCOMPARE(picker.AsDate().toDate(), QDate(2012, 1, 31));
        // ClearDate unchecks the box and puts the shown date back to today.
        picker.ClearDate();
        QVERIFY(!picker.Checked());
        QVERIFY(picker.AsDate().isNull());
        QCOMPARE(picker.date(), QDate::currentDate());
        // the user ticks the box: the shown date counts again
        picker.CheckBox()->click();
        QCOMPARE(picker.AsDate().toDate(), QDate::currentDate());
        picker.SetFirstOfMonth();
        QCOMPARE(picker.AsDate().toDate().day(), 1);
        picker.SetAsTime(QVariant());
        QVERIFY(picker.AsTime().isNull());
    }

    // Entering a date box selects its whole text; digits typed then fill it as yyyyMMdd, part
    // by part, in a box with or without a check box (which the typed date ticks).
    void typedDigitsFillTheDate_data() {
        AddColumns<bool, QString, QDate>({"checkBox", "typed", "date"});
        AddRow("plain", false, "20260101", QDate(2026, 1, 1));
        AddRow("with check box", true, "20251231", QDate(2025, 12, 31));
        AddRow("month and day of one digit", false, "20260305", QDate(2026, 3, 5));
    }
    void typedDigitsFillTheDate() {
        QFETCH(bool, checkBox);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new TqzEdit(&window);
        auto* picker = new TqzDateTimePicker(&window);
        picker->SetShowCheckbox(checkBox);
        // A check-box picker starts null, to show that typing ticks it; a plain one starts on
        // another date, to show that typing replaces it.
        picker->SetAsDate(checkBox ? QVariant() : QVariant(QDate(2011, 7, 15)));
        layout->addWidget(before);
        layout->addWidget(picker);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // Entered by Tab, as a user would, the picker must already have its whole text selected.
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker);
        // The picker's inner line edit is where the selection can be read.
        const QLineEdit* text = picker->findChild<QLineEdit*>();
        QVERIFY(text);
        QCOMPARE(text->selectedText(), text->text());
        QTest::keyClicks(picker, typed);
        QCOMPARE(picker->AsDate().toDate(), date);
        QVERIFY(picker->Checked());
        // entered again by the program (as a window does), the next date replaces this one
        before->setFocus();
        picker->setFocus();
        QCOMPARE(text->selectedText(), text->text());
        // 20240229 is a leap day, so a valid February 29 must be accepted in full.
        QTest::keyClicks(picker, "20240229");
        QCOMPARE(picker->AsDate().toDate(), QDate(2024, 2, 29));
    }

    void datePickerWithoutCheckBoxIsNeverNull() {
        TqzDateTimePicker picker;
        picker.SetAsDate(QDate(2011, 12, 1));
        QCOMPARE(picker.AsDate().toDate(), QDate(2011, 12, 1));
        // Without a check box, a null write cannot make the date null and falls back to today.
        picker.SetAsDate(QVariant());
        QCOMPARE(picker.AsDate().toDate(), QDate::currentDate());
        picker.SetKind(TqzDateTimePicker::dtkTime);
        picker.SetAsTime(QTime(9, 30, 0));
        QCOMPARE(picker.AsTime().toTime(), QTime(9, 30, 0));
    }

    void popupMenuAdds() {
        TqzPopupMenu menu;
        int clicks = 0;
        // The test expects an item added with the flag true to go before one added with false, and
        // AddSeparator(1) to insert at index 1, giving a, separator, b.
        QAction* b = menu.AddMenuItem("乙", false, [&] { ++clicks; });
        QAction* a = menu.AddMenuItem("甲", true, [&] { clicks += 10; });
        QAction* sep = menu.AddSeparator(1);
        QCOMPARE(menu.actions(), QList<QAction*>({a, sep, b}));
        QVERIFY(sep->isSeparator());
        QMenu* sub = menu.addMenu("子菜单");
        QAction first("一", &menu);
        QAction second("二", &menu);
        // AddActionItem with index -1 appends and with 0 inserts first; given a submenu it fills
        // that, otherwise the menu itself.
        menu.AddActionItem(&second, -1, sub);
        menu.AddActionItem(&first, 0, sub);
        QCOMPARE(sub->actions(), QList<QAction*>({&first, &second}));
        QAction top("顶", &menu);
        menu.AddActionItem(&top, 0);
        QCOMPARE(menu.actions().first(), &top);
        b->trigger();
        a->trigger();
        // b adds 1 and a adds 10, so 11 shows that each handler ran exactly once.
        QCOMPARE(clicks, 11);
    }

    void imageButtonSwaps() {
        QPixmap normal(8, 8);
        normal.fill(Qt::white);
        QPixmap hover(8, 8);
        hover.fill(Qt::red);
        TqzImgBtn button;
        button.SetPictures(normal, hover);
        QSignalSpy entered(&button, &TqzImgBtn::mouseEnter);
        QSignalSpy left(&button, &TqzImgBtn::mouseLeave);
        // Enter and Leave events are sent straight to the button, so no real pointer is needed.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.ShowsHover());
        QCOMPARE(button.pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!button.ShowsHover());
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 1);
        // without swapping the picture stays, the handlers still run
        button.SetSwap(false);
        button.ShowHover(true);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(button.ShowsHover());
        QCOMPARE(left.count(), 2);
    }
};

QZ_REGISTER_TEST(QzCtrlsTest)
#include "QzCtrlsTest.moc"
