/*
 * Tests operators and their rights, the operator editor, the login dialog and Login, password
 * storage with TPasswordHash, the operators window and the password changer. Each test builds a
 * fresh TAdminWorld and adds operators with AddOperator. Windows opened modally are driven by
 * steps queued in TModalScript, which fill in each window and press its buttons as it is shown.
 * TPromptGuard records every prompt and gives scripted answers. Rights are stored as
 * comma-enclosed numbers, such as ",16,,36,".
 */
#include "admin/Operator.h"
#include "AdminWorld.h"
#include "DataRows.h"
#include "ModalScript.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/OperatorSet.h"
#include "admin/PasswordHash.h"
#include "admin/ui/Login.h"
#include "admin/ui/OperatorEditorFrm.h"
#include "admin/ui/OperatorsFrm.h"
#include "admin/ui/PasswordChangerFrm.h"
#include "core/AppInfo.h"
#include "core/Errors.h"
#include "grid/ui/qzCtrls.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>

namespace {

// The editor's entry whose caption matches exactly, or null when none does, since value(0) on an
// empty list gives a null pointer.
QListWidgetItem* RightItem(TOperatorEditorFrm& editor, const QString& caption) {
    const auto items = editor.lstRights1->findItems(caption, Qt::MatchExactly);
    return items.value(0);
}

// Item texts in list order: the login names as the operators window lists them.
QStringList ListedIds(const QListWidget* list) {
    QStringList ids;
    for (int i = 0; i < list->count(); ++i) {
        ids << list->item(i)->text();
    }
    return ids;
}

// Shows the window and waits until it is active, so that focus checks and key clicks reach it.
void Show(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// Operators, rights, the login and the windows that maintain operators.
class OperatorTest : public QObject {
    Q_OBJECT

private slots:
    // Each right is a whole number between commas, so ",16," grants 16 but neither 1 nor 6, and
    // 10000 and 100001 never match each other. A right between others, like 13 in ",12,,13,,14,",
    // still counts. sa holds 60 whatever is stored, while "SA" does not, so the name is compared
    // case-sensitively.
    void hasRight_data() {
        AddColumns<QString, QString, int, bool>({"loginId", "rights", "right", "expected"});
        AddRow(",16, has 16", "wang", ",16,", 16, true);
        AddRow(",16, not 1", "wang", ",16,", 1, false);
        AddRow(",16, not 6", "wang", ",16,", 6, false);
        AddRow("10000 is not 100001", "wang", ",10000,", 100001, false);
        AddRow("100001 is not 10000", "wang", ",100001,", 10000, false);
        AddRow("middle of three", "wang", ",12,,13,,14,", 13, true);
        AddRow("sa has 60 with nothing stored", "sa", "", 60, true);
        AddRow("sa has 60 whatever is stored", "sa", ",16,", 60, true);
        AddRow("an operator SA is not sa", "SA", "", 60, false);
    }
    // The name compared is the one stored in the table, read by LoadOperator.
    void hasRight() {
        QFETCH(QString, loginId);
        QFETCH(QString, rights);
        QFETCH(int, right);
        QFETCH(bool, expected);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // sa is already among the starting rows, so its stored rights are replaced instead of a
        // new row being added.
        if (loginId != "sa") {
            world.AddOperator(loginId, "pw", rights);
        } else {
            world.Db().Execute("update operator set Rights=:Rights where LoginId='sa'",
                               {DBParam("Rights", rights)});
        }
        world.LogIn(loginId);
        // The name read back must equal the stored one, case included, before the right is tested.
        QCOMPARE(Operator->LoginId, loginId);
        QCOMPARE(Operator->HasRight(right), expected);
    }

    void checkRightShowsTheNumberAndAbortsSilently() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", "pw", ",16,");
        world.LogIn("wang");
        TPromptGuard prompt;
        // A granted right returns true and shows no prompt.
        QVERIFY(Operator->CheckRight(16));
        QVERIFY(prompt->Entries().isEmpty());
        // Refused with the default argument, CheckRight shows its message and throws EAbort, which
        // HandleError passes over silently; with false it shows the same message and returns false
        // instead.
        QVERIFY_THROWS_EXCEPTION(EAbort, Operator->CheckRight(36));
        QVERIFY(!Operator->CheckRight(100001, false));
        // Both refusals name the right's number in brackets, and the texts keep the CR LF prefix
        // and tab suffix that DisplayText turns into a line break and spaces when a box shows
        // them.
        QCOMPARE(prompt->Texts(),
                 QStringList({"\r\n对不起,您没有该功能的操作权限,请与管理员联系(36).\t",
                              "\r\n对不起,您没有该功能的操作权限,请与管理员联系(100001).\t"}));
        // wang is not sa, so RequireSuperUser refuses with its own message and EAbort.
        QVERIFY_THROWS_EXCEPTION(EAbort, Operator->RequireSuperUser());
        QCOMPARE(prompt->LastText(), "\r\n只有系统用户(sa)才能执行此操作.\t");
    }

    // The editor lists its rights in a fixed order; the string it returns follows that order
    // whatever order the stored string had.
    void editorRightsString() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        TOperatorEditorFrm editor;
        const auto& list = TOperatorEditorFrm::RightList();
        QCOMPARE(list.first().Caption, "部门设置");
        QCOMPARE(list.last().Caption, "工具菜单设置");
        // One list entry per right, in the same order, so an entry's row is its index in
        // RightList.
        QCOMPARE(editor.lstRights1->count(), int(list.size()));
        for (int i = 0; i < list.size(); ++i) {
            // No entry grants 60, so the editor cannot give anyone what only sa passes.
            QVERIFY(list[i].Right != 60); // only the super user passes 60
            QCOMPARE(editor.lstRights1->item(i)->text(), list[i].Caption);
        }
        // The stored string lists 10000, 16, 100001 in that order; after this call the login name
        // edit is disabled.
        editor.SetOperator("wang", "", "", "", ",10000,,16,,100001,", true);
        QStringList checked;
        for (int i = 0; i < editor.lstRights1->count(); ++i) {
            if (editor.lstRights1->item(i)->checkState() == Qt::Checked) {
                checked << editor.lstRights1->item(i)->text();
            }
        }
        // Checked entries come out in list order, not in the stored string's order.
        QCOMPARE(checked, QStringList({"发货单录入", "公司信息设置", "操作员及权限管理"}));
        // Rebuilt in list order: 16 before 10000 and 100001, each number in its own commas.
        QCOMPARE(editor.Rights(), ",16,,10000,,100001,");
        QVERIFY(!editor.edtLoginId1->isEnabled());

        // granting "费用项目设置" grants 61, the number of "其他应收项目设置"
        editor.Clear();
        QVERIFY(editor.edtLoginId1->isEnabled());
        QListWidgetItem* outlayItems = RightItem(editor, "费用项目设置");
        QVERIFY(outlayItems);
        // a double click toggles the entry
        emit editor.lstRights1->itemDoubleClicked(outlayItems);
        QCOMPARE(editor.Rights(), ",61,");
        QVERIFY(TOperator::RightsContain(editor.Rights(), 61));
        // A second double click unchecks the entry, and with nothing checked Rights() is empty.
        emit editor.lstRights1->itemDoubleClicked(outlayItems);
        QCOMPARE(editor.Rights(), "");
        // Each number is wrapped in its own commas and the blocks are joined with nothing between
        // them.
        QCOMPARE(TOperator::BuildRights({12, 13, 14}), ",12,,13,,14,");
    }

    void editorChecks() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        TPromptGuard prompt;
        TOperatorEditorFrm editor;
        // Shown and active, because the checks below read the application's focus widget.
        Show(editor);
        editor.Clear();
        editor.edtPassword1->setText("a");
        editor.edtPassword2->setText("a");
        // OK with an empty login name is refused: the message shows, the editor stays open and
        // unaccepted, and focus goes to the login name.
        editor.btnOk1->click();
        QCOMPARE(prompt->LastText(), "\r\n必须填写登陆名.\t");
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::focusWidget(), editor.edtLoginId1);

        editor.edtLoginId1->setText("li");
        editor.edtPassword1->setText("abc");
        editor.edtPassword2->setText("abd");
        // Differing passwords are refused; both fields are emptied and focus goes to the first, so
        // the user types them again.
        editor.btnOk1->click();
        QCOMPARE(prompt->LastText(), "\r\n两次输入的密码不一样,请重新输入.\t");
        QVERIFY(editor.isVisible());
        QVERIFY(editor.edtPassword1->text().isEmpty());
        QVERIFY(editor.edtPassword2->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), editor.edtPassword1);

        editor.edtPassword1->setText("abc");
        editor.edtPassword2->setText("abc");
        // With a name and matching passwords the dialog is accepted, and no prompt beyond the two
        // earlier ones was shown.
        editor.btnOk1->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(prompt->Entries().size(), 2);
    }

    void loginDialogListsOperatorsButNeverSa() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("zhang", "1", "");
        world.AddOperator("li", "2", "");
        // Lists the added operators in the order they were added here; sa is not among them
        // although its row exists.
        TLoginFrm dlg;
        QCOMPARE(dlg.windowTitle(), "登陆");
        QCOMPARE(dlg.Label3->text(), ProductTitle());
        QStringList items;
        for (int i = 0; i < dlg.cboUserName1->count(); ++i) {
            items << dlg.cboUserName1->itemText(i);
        }
        QCOMPARE(items, QStringList({"zhang", "li"}));
        // nothing remembered yet
        QCOMPARE(dlg.cboUserName1->currentText(), "sa");
    }

    // sa is accepted although the list never offers it, so a typed name that is not listed still
    // logs in. An unknown name is refused even with a password another operator uses.
    void loginDialog_data() {
        AddColumns<QString, QString, bool>({"loginId", "password", "accepted"});
        AddRow("operator", "wang", "secret", true);
        AddRow("sa, not listed, empty password", "sa", "", true);
        AddRow("known name, wrong password", "wang", "Secret", false);
        AddRow("unknown name, a known password", "zhao", "secret", false);
        AddRow("empty name", "", "", false);
    }
    void loginDialog() {
        QFETCH(QString, loginId);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", "secret", ",16,");
        TPromptGuard prompt;
        TLoginFrm dlg;
        Show(dlg);
        // The name is typed into the combo's edit, not chosen from its list.
        dlg.cboUserName1->setEditText(loginId);
        dlg.edtPassword1->setText(password);
        dlg.btnOk1->click();
        // An accepted dialog hides itself; a refused one stays visible.
        QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
        QCOMPARE(dlg.isVisible(), !accepted);
        // Neither outcome shows a prompt.
        QVERIFY(prompt->Entries().isEmpty());
        // Only an accepted login sets the current operator and the remembered last name.
        QCOMPARE(Operator->LoginId, accepted ? loginId : QString());
        QCOMPARE(TLoginFrm::LastLoginId(), accepted ? loginId : QString());
        if (!accepted) {
            // the password is selected for another try
            QCOMPARE(QApplication::focusWidget(), dlg.edtPassword1);
            // The whole password is selected, so the next typing replaces it.
            QCOMPARE(dlg.edtPassword1->selectedText(), password);
        }
    }

    // A wrong password and then the known password under an unknown name do not log in; the
    // right pair does, and the next dialog starts with that name.
    void loginAfterFailuresAndRememberedName() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", "secret", "");
        world.AddOperator("li", "pw", "");
        {
            TLoginFrm dlg;
            Show(dlg);
            dlg.cboUserName1->setEditText("wang");
            dlg.edtPassword1->setText("wrong");
            dlg.btnOk1->click();
            // A known password under an unknown name must still fail.
            dlg.cboUserName1->setEditText("nobody");
            dlg.edtPassword1->setText("secret");
            dlg.btnOk1->click();
            QVERIFY(dlg.isVisible());
            QVERIFY(Operator->LoginId.isEmpty());
            dlg.cboUserName1->setEditText("li");
            dlg.edtPassword1->setText("pw");
            // Enter in the password presses OK
            dlg.edtPassword1->setFocus();
            // The key goes to the widget with focus, which is why setFocus is called first.
            QTest::keyClick(dlg.edtPassword1, Qt::Key_Return);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(Operator->LoginId, "li");
        }
        // The last name is kept under Login/LastLoginId in the cfg.ini of the world's own program
        // folder, and the next dialog preselects it.
        QSettings ini(ConfigFileName(), QSettings::IniFormat);
        QCOMPARE(ini.value("Login/LastLoginId").toString(), "li");
        TLoginFrm next;
        QCOMPARE(next.cboUserName1->currentText(), "li");
    }

    // How a password is stored decides nothing for the user: a hash, the plain text of an
    // older version, or a hash of fewer rounds all log in with the right password and never
    // with a wrong one; after a login only a current hash is left in the table.
    void loginWithStoredForms_data() {
        // stored is written straight into the table and typed is what the user enters; rewritten
        // says whether the login replaces the stored text with a current hash.
        AddColumns<QString, QString, bool, bool>({"stored", "typed", "accepted", "rewritten"});
        const QString hash = TPasswordHash::Make("s3cret");
        // Made with 1000 rounds, fewer than TPasswordHash::Iterations, so a right login must
        // upgrade it.
        const QString fewRounds = TPasswordHash::Make("s3cret", 1000);
        AddRow("hash, right", hash, "s3cret", true, false);
        AddRow("hash, wrong", hash, "S3cret", false, false);
        // Typing the stored hash itself is refused: a stored hash is compared with a hash of what
        // was typed, never with the typed text.
        AddRow("hash, the hash itself typed", hash, hash, false, false);
        AddRow("plain, right", "s3cret", "s3cret", true, true);
        AddRow("plain, wrong", "s3cret", "s3cre", false, false);
        // An empty stored password with an empty entry logs in and is rewritten, as sa's is in
        // noPlainTextLeftAfterLogins.
        AddRow("plain empty, empty", "", "", true, true);
        AddRow("fewer rounds, right", fewRounds, "s3cret", true, true);
        AddRow("fewer rounds, wrong", fewRounds, "x", false, false);
        // text shaped like a hash but not one is compared as plain text
        AddRow("broken hash text", "pbkdf2$1$$", "pbkdf2$1$$", true, true);
    }
    void loginWithStoredForms() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(bool, rewritten);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", stored, "");
        // Command-line login is allowed and three arguments are given, so no dialog is needed; the
        // dialog callback returns false, so reaching it logs nobody in.
        const bool ok = Login(true, {"wang", typed, "x"}, [](TLoginFrm&) { return false; });
        QCOMPARE(ok, accepted);
        QCOMPARE(Operator->LoginId, accepted ? QString("wang") : QString());
        const QString after =
            world.Scalar("select Password from operator where LoginId='wang'").toString();
        // A rewritten value must differ from the stored text, be a hash with the current rounds,
        // still verify the typed password, and be what the logged-in operator holds.
        if (rewritten) {
            QVERIFY(after != stored);
            QVERIFY(TPasswordHash::IsHash(after));
            // The hash text starts with "pbkdf2$<rounds>$", which is how its rounds are checked.
            QVERIFY(after.startsWith(QString("pbkdf2$%1$").arg(TPasswordHash::Iterations)));
            QVERIFY(TPasswordHash::Verify(typed, after));
            QCOMPARE(Operator->Password, after);
        } else {
            // A refused login, or a login whose hash is already current, leaves the stored text as
            // it was.
            QCOMPARE(after, stored);
        }
    }

    // Every operator, sa with his empty password included, logs in once: no plain text is
    // left, and the same passwords go on working.
    void noPlainTextLeftAfterLogins() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        // Every row must still end up holding a hash, so logins have to cope with this narrowed
        // column.
        if (world.Db().Engine() == TEngine::Postgres) {
            // the column as older versions made it: too narrow for a hash
            world.Db().Execute("alter table operator alter column password type varchar(60)");
        }
        world.AddOperator("wang", "pw1", "");
        world.AddOperator("li", "密码二", "");
        const QList<QStringList> pairs{{"sa", ""}, {"wang", "pw1"}, {"li", "密码二"}};
        // Two rounds: the first rewrites the plain texts, the second logs in again against the new
        // hashes.
        for (int round = 0; round < 2; ++round) {
            for (const QStringList& p : pairs) {
                // On failure the message names the operator whose login failed.
                QVERIFY2(Login(true, {p[0], p[1], "x"}, [](TLoginFrm&) { return false; }),
                         qPrintable(p[0]));
            }
        }
        QSqlQuery q = world.Db().Query("select LoginId, Password from operator");
        int rows = 0;
        QSet<QString> salts;
        while (q.next()) {
            ++rows;
            const QString text = q.value(1).toString();
            QVERIFY2(TPasswordHash::IsHash(text), qPrintable(q.value(0).toString()));
            // The salt is the third "$"-separated field of the hash text; every row must have a
            // different one.
            salts << text.section('$', 2, 2);
        }
        // sa plus the two added operators: no row missing and none added.
        QCOMPARE(rows, int(pairs.size()));
        QCOMPARE(salts.size(), rows); // a salt of its own for each
    }

    void commandLineLogin_data() {
        AddColumns<QStringList, bool, bool, QString>(
            {"arguments", "allowed", "dialogShown", "loggedIn"});
        // Command-line login takes exactly three arguments, the name and password first; the third
        // is present, but its value is not read. Two or four arguments, a wrong password, or
        // allowed false fall back to the dialog, whose callback here returns false, so nobody logs
        // in.
        AddRow("three arguments", QStringList{"wang", "secret", "x"}, true, false, "wang");
        AddRow("the third is not read", QStringList{"wang", "secret", ""}, true, false, "wang");
        AddRow("two arguments", QStringList{"wang", "secret"}, true, true, "");
        AddRow("four arguments", QStringList{"wang", "secret", "x", "y"}, true, true, "");
        AddRow("wrong password", QStringList{"wang", "bad", "x"}, true, true, "");
        AddRow("command line not allowed", QStringList{"wang", "secret", "x"}, false, true, "");
    }
    void commandLineLogin() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, allowed);
        QFETCH(bool, dialogShown);
        QFETCH(QString, loggedIn);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", "secret", "");
        bool shown = false;
        // The comma expression records that the dialog was reached and then returns false, so the
        // dialog logs nobody in.
        const bool ok = Login(allowed, arguments, [&](TLoginFrm&) { return shown = true, false; });
        QCOMPARE(shown, dialogShown);
        // Login returns true exactly when someone was logged in.
        QCOMPARE(ok, !loggedIn.isEmpty());
        QCOMPARE(Operator->LoginId, loggedIn);
    }

    void operatorsWindowAddUpdateDelete() {
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", "pw", ",16,");
        TPromptGuard prompt;
        TModalScript modal;
        // The window lists the table's operators without sa; with no row selected, properties and
        // delete are disabled.
        TOperatorsFrm frm;
        QCOMPARE(frm.windowTitle(), "操作员及权限");
        QCOMPARE(ListedIds(frm.lvUsers1), QStringList{"wang"});
        QVERIFY(!frm.btnProperty1->isEnabled());
        QVERIFY(!frm.btnDelete1->isEnabled());

        // add
        modal.ThenOn<TOperatorEditorFrm>([](TOperatorEditorFrm& e) {
            QVERIFY(e.edtLoginId1->isEnabled());
            QVERIFY(e.edtLoginId1->text().isEmpty());
            e.edtLoginId1->setText("li");
            e.edtName1->setText("李四");
            e.edtContact1->setText("13800000000");
            e.edtPassword1->setText("p1");
            e.edtPassword2->setText("p1");
            RightItem(e, "发货报表")->setCheckState(Qt::Checked);
            RightItem(e, "发货单录入")->setCheckState(Qt::Checked);
            TModalScript::Press(e, "btnOk1");
        });
        // Add opens the editor through the modal runner; the queued step fills it in and presses
        // OK, and the new operator appears at the end of the list.
        frm.btnAdd1->click();
        QCOMPARE(ListedIds(frm.lvUsers1), QStringList({"wang", "li"}));
        // Checked as 36 and then 16 but stored as ",16,,36,", in the editor's list order.
        QCOMPARE(world.Scalar("select Rights from operator where LoginId='li'").toString(),
                 ",16,,36,");
        QCOMPARE(world.Scalar("select Name from operator where LoginId='li'").toString(), "李四");
        const QString liStored =
            world.Scalar("select Password from operator where LoginId='li'").toString();
        // A new operator's password is stored only as its hash.
        QVERIFY2(TPasswordHash::IsHash(liStored), qPrintable(liStored));
        QVERIFY(TPasswordHash::Verify("p1", liStored));

        // a login name that exists: the database refuses, the message shows, the editor
        // comes back with what was typed
        modal.ThenOn<TOperatorEditorFrm>([](TOperatorEditorFrm& e) {
            e.edtLoginId1->setText("wang");
            e.edtName1->setText("另一个");
            TModalScript::Press(e, "btnOk1");
        });
        modal.ThenOn<TOperatorEditorFrm>([](TOperatorEditorFrm& e) {
            QCOMPARE(e.edtName1->text(), "另一个");
            TModalScript::Press(e, "btnCancel1");
        });
        // The second step runs only because the refused insert reopened the editor.
        frm.btnAdd1->click();
        // The single prompt is the database's refusal.
        QCOMPARE(prompt->Entries().size(), 1);
        QCOMPARE(ListedIds(frm.lvUsers1), QStringList({"wang", "li"}));
        QCOMPARE(world.Scalar("select count(*) from operator where LoginId='wang'").toInt(), 1);
        // AddOperator's name, the login id followed by "名", is unchanged.
        QCOMPARE(world.Scalar("select Name from operator where LoginId='wang'").toString(),
                 "wang名");

        // properties
        frm.lvUsers1->setCurrentRow(0);
        QVERIFY(frm.btnProperty1->isEnabled());
        modal.ThenOn<TOperatorEditorFrm>([](TOperatorEditorFrm& e) {
            QCOMPARE(e.edtLoginId1->text(), "wang");
            QVERIFY(!e.edtLoginId1->isEnabled());
            // the stored password is never shown; left empty it stays as it is
            QVERIFY(e.edtPassword1->text().isEmpty());
            QVERIFY(e.edtPassword2->text().isEmpty());
            // isVisibleTo checks against the editor itself, whether or not the editor is on
            // screen.
            QVERIFY(e.lblPasswordHint1->isVisibleTo(&e));
            QCOMPARE(e.Rights(), ",16,");
            e.edtName1->setText("王五");
            RightItem(e, "选项设置")->setCheckState(Qt::Checked);
            TModalScript::Press(e, "btnOk1");
        });
        // A double click on the row opens the editor for that operator.
        emit frm.lvUsers1->itemDoubleClicked(frm.lvUsers1->item(0));
        QCOMPARE(world.Scalar("select Name from operator where LoginId='wang'").toString(), "王五");
        // "选项设置" grants 8 and comes after 16 in the list order.
        QCOMPARE(world.Scalar("select Rights from operator where LoginId='wang'").toString(),
                 ",16,,8,");
        // With both password fields left empty, the plain "pw" stays as stored and no hash is
        // written.
        QCOMPARE(world.Scalar("select Password from operator where LoginId='wang'").toString(),
                 "pw");

        // a password typed twice replaces the stored one with its hash
        modal.ThenOn<TOperatorEditorFrm>([](TOperatorEditorFrm& e) {
            e.edtPassword1->setText("neu");
            e.edtPassword2->setText("neu");
            TModalScript::Press(e, "btnOk1");
        });
        emit frm.lvUsers1->itemDoubleClicked(frm.lvUsers1->item(0));
        const QString wangStored =
            world.Scalar("select Password from operator where LoginId='wang'").toString();
        QVERIFY(TPasswordHash::Verify("neu", wangStored));
        QVERIFY(!TPasswordHash::Verify("pw", wangStored));
        QCOMPARE(world.Scalar("select Name from operator where LoginId='wang'").toString(), "王五");
        // The window's own operator set holds the new name too, not only the table.
        QCOMPARE(frm.Operators()->NameField()->AsString(), "王五");

        // delete, first declined, then confirmed
        frm.lvUsers1->setCurrentRow(1);
        // The confirmation is answered no, and then yes.
        prompt->Answer(false);
        frm.btnDelete1->click();
        // The question names the login id and keeps the CR and tabs of its text.
        QCOMPARE(prompt->LastText(), "\r您确定要删除 li 吗?\t\t");
        QCOMPARE(ListedIds(frm.lvUsers1), QStringList({"wang", "li"}));
        prompt->Answer(true);
        frm.btnDelete1->click();
        QCOMPARE(ListedIds(frm.lvUsers1), QStringList{"wang"});
        QCOMPARE(world.Scalar("select count(*) from operator where LoginId='li'").toInt(), 0);
        QCOMPARE(world.Scalar("select count(*) from operator where LoginId='sa'").toInt(), 1);
        // Delete is disabled again, as it was at the start with no row selected.
        QVERIFY(!frm.btnDelete1->isEnabled());
        // Every queued step was used.
        QCOMPARE(modal.Pending(), 0);
    }

    // message is the only prompt expected, and stored is the password the table must verify
    // afterwards. Differing new passwords get a message without the CR LF and tab the others
    // carry. An empty new password is accepted.
    void passwordChanger_data() {
        AddColumns<QString, QString, QString, QString, QString>(
            {"current", "new1", "new2", "message", "stored"});
        AddRow("new ones differ", "old", "n1", "n2", "两次输入的新密码不一样,请确认并重新输入.",
               "old");
        AddRow("wrong current", "bad", "n1", "n1", "\r\n当前密码验证失败,请确认并重新输入.\t",
               "old");
        AddRow("changed", "old", "n1", "n1", "\r\n密码更改成功! 下次登陆时请使用新密码.\t", "n1");
        AddRow("empty new password allowed", "old", "", "",
               "\r\n密码更改成功! 下次登陆时请使用新密码.\t", "");
    }
    void passwordChanger() {
        QFETCH(QString, current);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        TAdminWorld world;
        QZ_REQUIRE_DB(world);
        world.AddOperator("wang", "old", "");
        world.LogIn("wang");
        TPromptGuard prompt;
        TModalScript modal;
        bool stayedOpen = false;
        modal.ThenOn<TPasswordChangerFrm>([&](TPasswordChangerFrm& f) {
            QCOMPARE(f.edtUser1->text(), "wang");
            f.edtOldPassword1->setText(current);
            f.edtNewPassword1->setText(new1);
            f.edtNewPassword2->setText(new2);
            // Differing new passwords leave the dialog unaccepted with both new fields emptied; a
            // wrong current password still accepts it, and ChangeOwnPassword then shows it again.
            f.btnOk1->click();
            if (f.result() != QDialog::Accepted) {
                stayedOpen = true;
                QVERIFY(f.edtNewPassword1->text().isEmpty());
                QVERIFY(f.edtNewPassword2->text().isEmpty());
            }
        });
        // shown again after a wrong current password; given up then
        modal.Then([](QDialog& d) { TModalScript::Press(d, "btnCancel1"); });
        const bool changed = ChangeOwnPassword();
        // True only when the password changed; an empty new password counts as a change.
        QCOMPARE(changed, stored != "old");
        QCOMPARE(prompt->Texts(), QStringList{message});
        QCOMPARE(stayedOpen, new1 != new2);
        QCOMPARE(modal.Shown.size(), current == "bad" ? 2 : 1);
        const QString inTable =
            world.Scalar("select Password from operator where LoginId='wang'").toString();
        // Verify must accept the untouched plain "old" as well as a new hash, since an unchanged
        // row keeps its plain text.
        QVERIFY(TPasswordHash::Verify(stored, inTable));
        // a new password is stored as its hash only
        QCOMPARE(TPasswordHash::IsHash(inTable), changed);
        // Afterwards the logged-in operator holds exactly the table's value.
        QCOMPARE(Operator->Password, inTable);
    }
};

QZ_REGISTER_TEST(OperatorTest)
#include "OperatorTest.moc"
