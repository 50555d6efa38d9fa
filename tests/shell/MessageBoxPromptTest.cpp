/*
 * Tests TMessageBoxPrompt by arming a TBoxDriver before each blocking prompt call. The driver's
 * timer fires inside the modal box's event loop. It records the box's text, icon and button
 * captions, then clicks a named button or closes the box, and the test compares the prompt's
 * return value with its data row. The input-dialog test drives a QInputDialog the same way but
 * without the driver. QtFilter is checked on its own, as a plain conversion from one filter string
 * to another.
 */
#include "widgets/MessageBoxPrompt.h"
#include "DataRows.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs action on the modal box as soon as it is up; records what the box showed.
struct TBoxDriver {
    // Captions of every button, in the order box->buttons() gave them; the tests compare this
    // order as well as the captions.
    QStringList Buttons;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // Set only once a modal QMessageBox was found within the retries; it stays false if none
    // became active in time, and then nothing is recorded.
    bool Seen = false;

    // Must run before the blocking prompt call. The zero-delay timer cannot fire until an event
    // loop runs, and here that loop is the modal box's own. The lambdas capture this, so the
    // driver has to outlive the box, which each test ensures by keeping it on the stack around the
    // call.
    void Then(std::function<void(QMessageBox*)> action) {
        QTimer::singleShot(0, [this, action] { Poll(action, 200); });
    }

private:
    // The box may not yet be the active modal widget when the first timer fires. So this retries
    // every 10 ms, counting triesLeft down from 200, which gives about two seconds. At zero it
    // stops and the action is dropped.
    void Poll(std::function<void(QMessageBox*)> action, int triesLeft) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0) {
                QTimer::singleShot(10, [this, action, triesLeft] { Poll(action, triesLeft - 1); });
            }
            return;
        }
        // Everything is read before action runs, because a click or close ends the box.
        Seen = true;
        Text = box->text();
        Icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            Buttons << b->text();
        }
        action(box);
    }
};

// Compares the full caption, mnemonic marker included (for example "是(&Y)"), and returns the first
// match or nullptr.
QAbstractButton* ButtonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

// When no button has the caption, the box is closed instead. A mistyped caption then still ends
// the modal loop and shows up as a wrong result or a wrong button list.
std::function<void(QMessageBox*)> Click(const QString& text) {
    return [text](QMessageBox* box) {
        if (QAbstractButton* b = ButtonWithText(box, text)) {
            b->click();
        } else {
            box->close();
        }
    };
}

// Stands for the window's close button; the rows with an empty press expect the same answer as
// Cancel or No.
void CloseBox(QMessageBox* box) {
    box->close();
}

} // namespace

class MessageBoxPromptTest : public QObject {
    Q_OBJECT
private slots:
    void okCancel_data() {
        QTest::addColumn<QString>("press"); // empty: the close button
        QTest::addColumn<bool>("result");
        AddRow("ok", QStringLiteral("确定"), true);
        AddRow("cancel", QStringLiteral("取消"), false);
        AddRow("closed", QString(), false);
    }
    void okCancel() {
        QFETCH(QString, press);
        QFETCH(bool, result);
        TMessageBoxPrompt prompt;
        TBoxDriver driver;
        // An empty press selects CloseBox; the explicit std::function gives both branches of ?:
        // one type.
        driver.Then(press.isEmpty() ? std::function<void(QMessageBox*)>(CloseBox) : Click(press));
        QCOMPARE(prompt.OkCancel(TPromptKind::Warning,
                                 QStringLiteral("\r您确定要删除 当前记录 吗?\t\t")),
                 result);
        QVERIFY(driver.Seen);
        QCOMPARE(driver.Buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        QCOMPARE(driver.Icon, QMessageBox::Warning);
        // The leading "\r" is shown as "\n" and each tab as four spaces, so "\t\t" becomes eight
        // spaces.
        QCOMPARE(driver.Text, QStringLiteral("\n您确定要删除 当前记录 吗?        "));
    }

    void yesNo_data() {
        AddColumns<QString, bool>({"press", "result"});
        AddRow("yes", QStringLiteral("是(&Y)"), true);
        AddRow("no", QStringLiteral("否(&N)"), false);
        AddRow("closed", QString(), false);
    }
    void yesNo() {
        QFETCH(QString, press);
        QFETCH(bool, result);
        TMessageBoxPrompt prompt;
        TBoxDriver driver;
        driver.Then(press.isEmpty() ? std::function<void(QMessageBox*)>(CloseBox) : Click(press));
        QCOMPARE(prompt.YesNo(TPromptKind::Confirmation, QStringLiteral("继续吗?")), result);
        QCOMPARE(driver.Buttons, (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));
        // TPromptKind::Confirmation is shown with the Question icon.
        QCOMPARE(driver.Icon, QMessageBox::Question);
    }

    void yesNoCancel_data() {
        AddColumns<QString, int>({"press", "answer"});
        AddRow("yes", QStringLiteral("是(&Y)"), int(TPromptAnswer::Yes));
        AddRow("no", QStringLiteral("否(&N)"), int(TPromptAnswer::No));
        AddRow("cancel", QStringLiteral("取消"), int(TPromptAnswer::Cancel));
        // Closing a three-way box counts as Cancel.
        AddRow("closed", QString(), int(TPromptAnswer::Cancel));
    }
    void yesNoCancel() {
        QFETCH(QString, press);
        QFETCH(int, answer);
        TMessageBoxPrompt prompt;
        TBoxDriver driver;
        driver.Then(press.isEmpty() ? std::function<void(QMessageBox*)>(CloseBox) : Click(press));
        QCOMPARE(int(prompt.YesNoCancel(TPromptKind::Confirmation, QStringLiteral("保存吗?"))),
                 answer);
        QCOMPARE(driver.Buttons.size(), 3);
    }

    void messageIcons_data() {
        AddColumns<int, int>({"kind", "icon"});
        // TPromptKind::Error maps to the Critical icon; the other two kinds keep their own names.
        AddRow("information", int(TPromptKind::Information), int(QMessageBox::Information));
        AddRow("warning", int(TPromptKind::Warning), int(QMessageBox::Warning));
        AddRow("error", int(TPromptKind::Error), int(QMessageBox::Critical));
    }
    void messageIcons() {
        QFETCH(int, kind);
        QFETCH(int, icon);
        TMessageBoxPrompt prompt;
        TBoxDriver driver;
        driver.Then(CloseBox);
        // Message returns nothing, so only what the box showed is checked: the icon and a single
        // OK button.
        prompt.Message(TPromptKind(kind), QStringLiteral("\r\n已保存\t"));
        QVERIFY(driver.Seen);
        QCOMPARE(int(driver.Icon), icon);
        QCOMPARE(driver.Buttons, QStringList{QStringLiteral("确定")});
    }

    void inputText() {
        TMessageBoxPrompt prompt;
        // TBoxDriver only looks for a QMessageBox, so the input dialog is found and answered here
        // directly.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dlg) {
                return;
            }
            dlg->setTextValue(QStringLiteral("新名称"));
            dlg->accept();
        });
        QString value = QStringLiteral("旧名称");
        // Accepting returns true and writes the edited text back into value.
        QVERIFY(prompt.InputText(QStringLiteral("改名"), QStringLiteral("名称:"), value));
        QCOMPARE(value, QStringLiteral("新名称"));

        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->close();
            }
        });
        // Closing rejects the dialog: InputText returns false and value keeps what the first call
        // wrote.
        QVERIFY(!prompt.InputText(QStringLiteral("改名"), QStringLiteral("名称:"), value));
        QCOMPARE(value, QStringLiteral("新名称"));
    }

    void qtFilter_data() {
        AddColumns<QString, QString>({"filter", "qt"});
        // Each "description|patterns" pair becomes "description (patterns)" with the semicolons
        // turned into spaces, and "*.*" becomes "*". Pairs are joined with ";;".
        AddRow("pairs", QStringLiteral("Excel 文件|*.xls;*.xlsx|所有文件|*.*"),
               QStringLiteral("Excel 文件 (*.xls *.xlsx);;所有文件 (*)"));
        // A description that already ends in its bracketed pattern gets only a space inserted
        // before the bracket, not a second bracket.
        AddRow("bracketed", QStringLiteral("文本文件(*.txt)|*.txt"),
               QStringLiteral("文本文件 (*.txt)"));
        // A string that is already in Qt form passes through unchanged.
        AddRow("already qt", QStringLiteral("CSV (*.csv);;All (*)"),
               QStringLiteral("CSV (*.csv);;All (*)"));
        AddRow("empty", QString(), QString());
    }
    void qtFilter() {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(TMessageBoxPrompt::QtFilter(filter), qt);
    }
};

QZ_REGISTER_TEST(MessageBoxPromptTest)
#include "MessageBoxPromptTest.moc"
