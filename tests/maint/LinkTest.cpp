/*
 * Tests the tool-entry editor's checks and the tools window with the tools menu it fills.
 * FillEditor builds a script step that types an entry into the modal TToolEditorFrm and presses
 * OK. TLaunches swaps the program-start and URL-open hooks for recorders while it is in scope.
 * VisibleTexts flattens a menu to its texts so the whole layout can be compared at once.
 */
#include "admin/Link.h"
#include "DataRows.h"
#include "MaintFixture.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "admin/ui/ToolEditorFrm.h"
#include "admin/ui/ToolsFrm.h"
#include "core/AppInfo.h"
#include "grid/ui/qzCtrls.h"
#include "shell/MainFrm.h"
#include "widgets/ShellHooks.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fills the entry editor and presses OK.
TModalScript::TStep FillEditor(const QString& title, bool web, const QString& address,
                               const QString& file, const QString& note = QString()) {
    return [=](QDialog& d) {
        // The static_cast assumes the shown dialog is the editor, so these steps must be queued
        // where an editor opens.
        auto& frm = static_cast<TToolEditorFrm&>(d);
        frm.edtTitle1->setText(title);
        (web ? frm.rbWeb1 : frm.rbFile1)->setChecked(true);
        frm.edtUrl1->setText(address);
        // Only file entries take a file. For web entries the address field alone is filled.
        if (!web) {
            frm.edtFile1->setText(file);
        }
        frm.edtNote1->setText(note);
        TModalScript::Press(d, "btnOk1");
    };
}

// Records what running entries would open or start.
struct TLaunches {
    QStringList Calls;
    TProgramStarter PreviousStarter;
    TUrlOpener PreviousOpener;
    TLaunches() {
        // Each setter returns the hook it replaces, and the destructor restores it.
        PreviousStarter = SetProgramStarter([this](const QString& p, const QStringList& a) {
            // A program call is recorded as the program followed by its arguments, joined by
            // spaces.
            Calls << (QStringList{p} + a).join(' ');
            return true;
        });
        PreviousOpener = SetUrlOpener([this](const QUrl& url) {
            Calls << url.toString();
            return true;
        });
    }
    ~TLaunches() {
        SetProgramStarter(PreviousStarter);
        SetUrlOpener(PreviousOpener);
    }
};

QStringList VisibleTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return texts;
}

} // namespace

class LinkTest : public TMaintTest {
    Q_OBJECT

private slots:

    // The editor collects every problem into one box and stays open.
    void editorProblems_data() {
        AddColumns<QString, bool, QString, QString>({"title", "web", "address", "file"});
        // Added on its own because AddColumns here takes four types.
        QTest::addColumn<QString>("box"); // empty: saved
        const QString head = "请按以下提示完成各项内容:\t\r";
        AddRow("no title, no address", "", true, "", "",
               head + "\r\"标题\" 不能为空\r\"网址\" 不能为空且应以 \"http://\" 开头.");
        AddRow("address without the scheme is accepted", "公司", true, "www.example.com", "", "");
        AddRow("no file", "记录", false, "", "", head + "\r\"文件地址\" 不能为空.");
        // A title of one blank counts as empty, and both problems appear in one box.
        AddRow("missing file, no title", " ", false, "", "/no/such/file.txt",
               head + "\r\"标题\" 不能为空\r文件 /no/such/file.txt 不存在.");
        // "ls" is found on PATH, and "-l" is stored as its parameters.
        AddRow("program on PATH", "列表", false, "-l", "ls", "");
    }
    void editorProblems() {
        QFETCH(QString, title);
        QFETCH(bool, web);
        QFETCH(QString, address);
        QFETCH(QString, file);
        QFETCH(QString, box);
        TPromptGuard prompt;
        TLink link;
        TToolEditorFrm frm(link);
        QVERIFY(frm.rbWeb1->isChecked());
        QCOMPARE(frm.edtUrl1->text(), "http://");
        frm.edtTitle1->setText(title);
        (web ? frm.rbWeb1 : frm.rbFile1)->setChecked(true);
        frm.edtUrl1->setText(address);
        // Filled for web rows too. Those entries store kWebLinkFile instead, as checked below.
        frm.edtFile1->setText(file);
        TModalScript::Press(frm, "btnOk1");
        if (box.isEmpty()) {
            QCOMPARE(prompt->Texts(), QStringList());
            QCOMPARE(frm.result(), int(QDialog::Accepted));
            TLink stored;
            // Saving wrote the new Id back into link.
            QVERIFY(stored.LoadLink(link.Id));
            QCOMPARE(stored.Title, title);
            // lpParameters holds the web address or the program's parameters.
            QCOMPARE(stored.lpFile, web ? kWebLinkFile : file);
            QCOMPARE(stored.lpParameters, address);
        } else {
            QCOMPARE(prompt->Texts(), QStringList{box});
            QVERIFY(frm.result() != QDialog::Accepted);
            QCOMPARE(Count(w->Db(), "link"), 0);
        }
    }

    // Two entries made in the tools window follow the five fixed items of the tools menu,
    // in the order of creation; editing and deleting keep the list and the menu in step.
    void toolsMenuAfterTwoEntries() {
        w->LogIn("sa");
        TmainFrm main;
        TPromptGuard prompt;
        TModalScript script;
        script.ThenOn<TToolsFrm>([&](TToolsFrm& frm) {
            frm.btnProps1->click();
            QCOMPARE(prompt->LastText(), "请先从列表中选中一个项目再操作.");
            // Each New opens an editor, which takes the next queued step: first the web entry,
            // then the program.
            frm.btnNew1->click();
            frm.btnNew1->click();
            QCOMPARE(frm.lstLinks1->count(), 2);
            TModalScript::Press(frm, "btnClose1");
        });
        script.Then(FillEditor("公司网站", true, "http://www.example.com", "", "主页"));
        script.Then(FillEditor("目录列表", false, "-l /tmp", "ls"));
        main.ExecuteItem("miToolsSetup1");
        // Five fixed items come first (two tools, a separator, the setup item and a separator),
        // then the entries in creation order.
        QCOMPARE(VisibleTexts(main.mnuTools1), QStringList({"计事本", "计算器", "-", "设置工具...",
                                                            "-", "公司网站", "目录列表"}));

        // a chosen item runs its entry: the address in the browser, a program with its
        // parameters
        TLaunches launches;
        // Indexes 5 and 6 are the two entries after the five fixed items.
        main.mnuTools1->actions().at(5)->trigger();
        main.mnuTools1->actions().at(6)->trigger();
        QCOMPARE(launches.Calls.size(), 2);
        QCOMPARE(launches.Calls[0], "http://www.example.com");
        // Only the end is compared because the program is recorded with a full path.
        QVERIFY2(launches.Calls[1].endsWith("/ls -l /tmp"), qPrintable(launches.Calls[1]));

        // deleted on another workstation: the item finds no entry and runs nothing
        QAction* site = main.mnuTools1->actions().at(5);
        // The menu item still exists, but it looks up its entry when triggered and finds none.
        w->Db().Execute("delete from link where Title='公司网站'");
        site->trigger();
        QCOMPARE(launches.Calls.size(), 2);

        // rename the remaining entry, then delete it
        script.ThenOn<TToolsFrm>([&](TToolsFrm& frm) {
            QCOMPARE(frm.lstLinks1->count(), 1);
            frm.lstLinks1->setCurrentRow(0);
            frm.btnProps1->click();
            QCOMPARE(frm.lstLinks1->item(0)->text(), "目录");
            // Answers yes to the delete confirmation before it is asked.
            prompt->Answer(true);
            frm.btnDelete1->click();
            QCOMPARE(frm.lstLinks1->count(), 0);
            TModalScript::Press(frm, "btnClose1");
        });
        script.ThenOn<TToolEditorFrm>([&](TToolEditorFrm& frm) {
            QVERIFY(frm.rbFile1->isChecked());
            QCOMPARE(frm.edtFile1->text(), "ls");
            QCOMPARE(frm.edtUrl1->text(), "-l /tmp");
            frm.edtTitle1->setText("目录");
            TModalScript::Press(frm, "btnOk1");
        });
        main.ExecuteItem("miToolsSetup1");
        QCOMPARE(Count(w->Db(), "link"), 0);
        // With both entries gone, only the five fixed items remain.
        QCOMPARE(VisibleTexts(main.mnuTools1),
                 QStringList({"计事本", "计算器", "-", "设置工具...", "-"}));
    }
};

QZ_REGISTER_TEST(LinkTest)
#include "LinkTest.moc"
