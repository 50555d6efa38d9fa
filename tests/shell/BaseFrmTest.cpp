/*
 * Tests the base window classes TaFrm, TWinFrm, TADlgFrm and TAInfoDlgFrm. It covers placement
 * near the mouse and on the screen, hit testing of frame edges, and F1 help that opens a page
 * named after the window. It also covers dialog buttons and centring, what closes each kind of
 * window, and ownership by the main window. Two helpers replace process-wide state for one test.
 * TUrlRecorder swaps the URL opener so that help requests are recorded instead of opened.
 * THelpHome points the shipped folder and QZSALE_HOME at temporary help pages. Both put back the
 * previous values in their destructors. They are declared before the window in each test, so they
 * outlive it.
 */
#include "widgets/BaseFrm.h"
#include "DataRows.h"
#include "TestRegistry.h"
#include "core/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Records every address the program hands to the desktop.
class TUrlRecorder {
public:
    TUrlRecorder() {
        // The opener captures this, so the recorder must stay alive at the same address while it
        // is installed; the destructor reinstates the opener it replaced.
        m_previous = SetUrlOpener([this](const QUrl& url) {
            Urls << url;
            return true;
        });
    }
    ~TUrlRecorder() { SetUrlOpener(m_previous); }
    QList<QUrl> Urls;

private:
    TUrlOpener m_previous;
};

// The program's shipped files with help pages for the given topics.
class THelpHome {
public:
    // The old QZSALE_HOME is read in the initialiser, before the constructor body changes it.
    explicit THelpHome(const QStringList& topics) : m_old(qgetenv("QZSALE_HOME")) {
        m_oldShipped = SetShippedDir(m_dir.path());
        QDir(m_dir.path()).mkdir(QStringLiteral("help"));
        // An index page is always written, because help falls back to it when the window's own
        // topic has no page.
        for (const QString& t : topics + QStringList{QStringLiteral("index")}) {
            QFile f(Page(t));
            // Each page gets a small HTML body so that the file exists for the help lookup.
            f.open(QIODevice::WriteOnly);
            f.write("<html></html>");
        }
        qputenv("QZSALE_HOME", m_dir.path().toUtf8());
    }
    ~THelpHome() {
        SetShippedDir(m_oldShipped);
        qputenv("QZSALE_HOME", m_old);
    }
    QString Page(const QString& topic) const {
        return m_dir.filePath(QStringLiteral("help/") + topic + QStringLiteral(".html"));
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    QString m_oldShipped;
};

// The object name "OperatorsFrm" decides the help topic: F1 opens help/Operators.html, as the F1
// test shows.
class TEditFrm : public TaFrm {
public:
    TEditFrm() {
        setObjectName(QStringLiteral("OperatorsFrm"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtName1"));
        layout->addWidget(edit);
    }
    QLineEdit* edit;
};

} // namespace

class BaseFrmTest : public QObject {
    Q_OBJECT
private slots:
    void placeAtMouse_data() {
        AddColumns<QSize, QPoint, QPoint>({"window", "mouse", "place"});
        const QSize w(300, 200);
        // PlaceAtMouse centres the window on the mouse: mouse (500, 400) with a 300 × 200 window
        // gives (350, 300). If centring would go off the top left, the window goes to (20, 20)
        // here, while mouse (150, 100) centres exactly at (0, 0).
        AddRow("top left corner", w, QPoint(0, 0), QPoint(20, 20));
        AddRow("centred on mouse", w, QPoint(500, 400), QPoint(350, 300));
        AddRow("just inside", w, QPoint(150, 100), QPoint(0, 0));
        // Past the right edge x becomes 1024 − width − 20, and past the bottom y becomes 768 −
        // height − 50. For mouse (1000, 300) only x is clamped, to 704. A window larger than the
        // screen goes to (0, 0).
        AddRow("bottom right corner", w, QPoint(1023, 767),
               QPoint(1024 - 300 - 20, 768 - 200 - 50));
        AddRow("near right edge only", w, QPoint(1000, 300), QPoint(704, 200));
        AddRow("larger than screen", QSize(1200, 900), QPoint(500, 400), QPoint(0, 0));
    }
    void placeAtMouse() {
        QFETCH(QSize, window);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, place);
        QCOMPARE(TaFrm::PlaceAtMouse(window, mouse, QSize(1024, 768)), place);
    }

    void hitTest_data() {
        AddColumns<QPoint, int>({"point", "edges"});
        // Within 5 px of an edge counts as that edge: x 4 is left and x 5 is interior. Within 10
        // px of two edges counts as the corner: (9, 9) is top-left, but (10, 4) is only top. At
        // (190, 95) the point is 10 px from the right and outside the 5 px bottom band, so it
        // counts as interior.
        const int t = Qt::TopEdge, l = Qt::LeftEdge, r = Qt::RightEdge, b = Qt::BottomEdge;
        // window 200 x 100
        AddRow("top left", QPoint(9, 9), (t | l));
        AddRow("top right", QPoint(191, 0), (t | r));
        AddRow("bottom right", QPoint(199, 91), (b | r));
        AddRow("bottom left", QPoint(0, 99), (b | l));
        AddRow("left", QPoint(4, 50), l);
        AddRow("top", QPoint(100, 4), t);
        AddRow("right", QPoint(196, 50), r);
        AddRow("bottom", QPoint(100, 96), b);
        AddRow("inside, near left", QPoint(5, 50), 0);
        AddRow("beside the corner, top edge", QPoint(10, 4), t);
        AddRow("interior", QPoint(100, 50), 0);
        AddRow("inside, near bottom right", QPoint(190, 95), 0);
    }
    void hitTest() {
        QFETCH(QPoint, point);
        QFETCH(int, edges);
        // HitTest returns edge flags, cast to int to compare with the OR-ed values in the data.
        QCOMPARE(int(TaFrm::HitTest(QSize(200, 100), point)), edges);
    }

    void f1OpensTopicOfWindowName() {
        THelpHome home({QStringLiteral("Operators")});
        TUrlRecorder urls;
        TEditFrm frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        // F1 reaches the window even from the control with the focus
        frm.edit->setFocus();
        // One press goes to the focused edit and one to the window itself, and both open the same
        // page, so two URLs are recorded.
        QTest::keyClick(frm.edit, Qt::Key_F1);
        QTest::keyClick(&frm, Qt::Key_F1);
        QCOMPARE(urls.Urls,
                 QList<QUrl>(2, QUrl::fromLocalFile(home.Page(QStringLiteral("Operators")))));
    }

    void helpFallsBackToIndex() {
        THelpHome home({QStringLiteral("main")});
        TUrlRecorder urls;
        TEditFrm frm; // "OperatorsFrm" has no page here
        // With no topic, the name-based page is missing, so the index opens. An explicit "main"
        // has a page. "../main" does not reach a file outside help and opens the index instead.
        frm.ShowHelp();
        frm.ShowHelp(QStringLiteral("main"));
        frm.ShowHelp(QStringLiteral("../main"));
        QCOMPARE(urls.Urls, (QList<QUrl>{QUrl::fromLocalFile(home.Page(QStringLiteral("index"))),
                                         QUrl::fromLocalFile(home.Page(QStringLiteral("main"))),
                                         QUrl::fromLocalFile(home.Page(QStringLiteral("index")))}));
    }

    void dialogButtons() {
        THelpHome home({QStringLiteral("Sample")});
        TUrlRecorder urls;
        TADlgFrm dlg;
        // The topic again comes from the object name, so the help button opens help/Sample.html.
        dlg.setObjectName(QStringLiteral("SampleFrm"));
        auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("btnOk1"));
        auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("btnCancel1"));
        auto* help = dlg.findChild<QPushButton*>(QStringLiteral("btnHelp1"));
        QVERIFY(ok && cancel && help);
        QCOMPARE(ok->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QCOMPARE(help->text(), QStringLiteral("帮助"));
        QVERIFY(dlg.findChild<QFrame*>(QStringLiteral("Bevel1")));

        dlg.show();
        ok->click();
        // OK accepts and hides the dialog, Escape rejects and hides it, and Help leaves it open.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        dlg.show();
        help->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(urls.Urls, QList<QUrl>{QUrl::fromLocalFile(home.Page(QStringLiteral("Sample")))});
        // buttons sit at the bottom right, below the bevel
        QVERIFY(help->geometry().right() > ok->geometry().right());
        QVERIFY(ok->geometry().top() > dlg.findChild<QFrame*>(QStringLiteral("Bevel1"))->y());
        // The help button ends less than 20 px from the dialog's right edge.
        QVERIFY(dlg.width() - help->geometry().right() < 20);
    }

    void dialogCentredOnOwner() {
        QWidget owner;
        owner.setGeometry(100, 100, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TADlgFrm dlg(&owner);
        dlg.resize(200, 100);
        dlg.show();
        // within the frame, which is not known before the first show
        QVERIFY((dlg.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <=
                4);
        dlg.hide();
        owner.move(300, 200);
        dlg.show();
        // After the owner moves and the dialog is shown again, the centres match exactly, so
        // centring is redone on every show.
        QCOMPARE(dlg.frameGeometry().center(), owner.frameGeometry().center());
    }

    void infoDialogCloses() {
        TAInfoDlgFrm dlg;
        auto* close = dlg.findChild<QPushButton*>(QStringLiteral("btnClose1"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("关闭"));
        QVERIFY(dlg.findChild<QPushButton*>(QStringLiteral("btnHelp1")));
        dlg.show();
        close->click();
        QVERIFY(!dlg.isVisible());
        dlg.show();
        // Escape closes the info dialog, unlike a plain TWinFrm in the next test.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }

    void escapeLeavesPlainWindowOpen() {
        QPointer<TWinFrm> win = new TWinFrm;
        win->show();
        // A plain TWinFrm ignores Escape, so the test closes it explicitly.
        QTest::keyClick(win.data(), Qt::Key_Escape);
        QVERIFY(win->isVisible());
        win->close();
    }

    void winFrmGoneAfterClose() {
        QPointer<TWinFrm> win = new TWinFrm;
        win->show();
        QVERIFY(win->isWindow());
        QVERIFY(!win->isModal());
        win->close();
        // The QPointer turns null once closing has deleted the window; QTRY_VERIFY keeps polling
        // because the deletion may run later from the event loop.
        QTRY_VERIFY(win.isNull());
        // a new one is a new window
        QPointer<TWinFrm> again = new TWinFrm;
        again->show();
        QVERIFY(again->isVisible());
        again->close();
        QTRY_VERIFY(again.isNull());
    }

    // Whatever a window's own placement says, it is shown whole on the available screen
    // area; one larger than the area is made smaller.
    void windowKeptOnTheScreen_data() {
        AddColumns<QPoint, QSize>({"at", "size"});
        // The rows are built from the real primary screen, so the positions depend on the display
        // the test runs on.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        AddRow("past the bottom", QPoint(30, area.bottom() - 100), QSize(400, 300));
        AddRow("past the right", QPoint(area.right() - 50, 40), QSize(400, 300));
        AddRow("taller than the screen", QPoint(30, 50), QSize(400, area.height() + 200));
        AddRow("larger than the screen", QPoint(-40, -40),
               QSize(area.width() + 100, area.height() + 100));
    }
    void windowKeptOnTheScreen() {
        QFETCH(QPoint, at);
        QFETCH(QSize, size);
        class TPlacedFrm : public TaFrm {
        public:
            QPoint At;
            // The override puts the window exactly where the row says; the checks below show it
            // still ends up wholly on the screen.
            void PlaceWindow(bool) override { move(At); }
        };
        TPlacedFrm frm;
        frm.At = at;
        frm.resize(size);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        // the window and the right and bottom edges of its frame (a platform without a window
        // manager puts the frame's corner where the window manager puts the window's)
        const QRect area = frm.screen()->availableGeometry();
        const QRect frame = frm.frameGeometry();
        QVERIFY2(area.contains(frm.geometry()) && frame.right() <= area.right() &&
                     frame.bottom() <= area.bottom(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frm.x())
                                .arg(frm.y())
                                .arg(frm.width())
                                .arg(frm.height())));
        // Only a window that fits in the available area must keep its size.
        if (size.width() <= area.width() && size.height() <= area.height()) {
            QCOMPARE(frm.size(), size); // moved, not shrunk
        }
    }

    // A window of its own opened from another window belongs to the main window: the window
    // manager keeps it above the main window, and it outlives the window it came from.
    void windowsBelongToTheMainWindow() {
        QWidget main;
        main.show();
        // SetMainForm is process-wide, and it is reset to nullptr at the end so later tests run
        // without an owner.
        TaFrm::SetMainForm(&main);
        QPointer<TWinFrm> list = new TWinFrm(&main);
        list->show();
        QPointer<TWinFrm> bill = new TWinFrm(list);
        bill->show();
        // The bill was created with the list as its parent, yet its parent is the main window.
        QCOMPARE(bill->parentWidget(), &main);
        QCOMPARE(list->parentWidget(), &main);
        for (TWinFrm* w : {list.data(), bill.data()}) {
            // a dialog to the window manager (kept above its owner), with its own buttons
            QCOMPARE(w->windowType(), Qt::Dialog);
            QVERIFY(w->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
            QVERIFY(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QCOMPARE(w->windowHandle()->transientParent(), main.windowHandle());
        }
        list->close();
        QTRY_VERIFY(list.isNull());
        // The bill outlives the list because its parent is the main window, not the list.
        QVERIFY(bill && bill->isVisible());
        bill->close();
        QTRY_VERIFY(bill.isNull());
        TaFrm::SetMainForm(nullptr);
        // without an owner a window stays a window of its own
        TWinFrm alone;
        QCOMPARE(alone.windowType(), Qt::Window);
    }

    void windowPlacedAtMouseWhenShown() {
        // With the cursor at (0, 0) the window lands at (20, 20), as in the top-left row of
        // placeAtMouse.
        QCursor::setPos(0, 0);
        TEditFrm frm;
        frm.resize(300, 200);
        frm.show();
        QCOMPARE(frm.pos(), QPoint(20, 20));
    }
};

QZ_REGISTER_TEST(BaseFrmTest)
#include "BaseFrmTest.moc"
