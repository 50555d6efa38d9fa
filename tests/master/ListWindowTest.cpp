#include "DataRows.h"
#include "MasterFixture.h"
#include "MasterWindows.h"
#include "ModalScript.h"
#include "TestRegistry.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/CataTrees.h"
#include "master/ui/Factory.h"
#include "master/ui/InfoListFrm.h"
#include "master/ui/ListWindows.h"
#include "master/ui/SmallEditors.h"
#include "master/ui/WareListFrm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QStringList Codes(TDataSet* set) {
    return Column(set, QStringLiteral("Code"));
}

template <class T> QList<T*> OpenWindows() {
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
            out << t;
        }
    }
    return out;
}

} // namespace

// What a new user meets in the list windows: the tree filters on the node clicked, a list
// chosen again comes to the front, sizes fit the columns and are remembered, and Enter on the
// last field of a small editor saves.
class ListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // remembered sizes go to a test folder of their own
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                          .filePath(QStringLiteral("windows.ini")));
    }

    // A mouse click moves the current node before the selection: the list must show the
    // clicked category at once, not the one clicked before.
    void treeFiltersOnTheClickedNode() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWareListFrm frm;
        QVERIFY(Activate(&frm));
        TCataTreeBase* tree = frm.CataTree();
        TDataSet* set = frm.grdMain1->DataSet();
        const QList<QPair<QString, QStringList>> clicks{
            {"三类", {"A-3", "B-35"}},
            {"十三类", {"C-13"}},
            {"未分类", {"E-none"}},
            {"三五类", {"B-35"}},
        };
        for (const auto& [node, codes] : clicks) {
            QTreeWidgetItem* item = FindNode(tree, node);
            QVERIFY2(item, qPrintable(node));
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(item).center());
            QCOMPARE(tree->currentItem(), item);
            QCOMPARE(Codes(set), codes);
        }
    }

    // Choosing an open list again brings that window to the front instead of a second one;
    // another list opens its own window.
    void secondOpenBringsTheFirstToFront() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        QWidget owner;
        TFactory::OpenWareList(&owner);
        QCOMPARE(OpenWindows<TWareListFrm>().size(), 1);
        TWareListFrm* first = OpenWindows<TWareListFrm>().first();
        first->showMinimized();
        TFactory::OpenWareList(&owner);
        QCOMPARE(OpenWindows<TWareListFrm>(), QList<TWareListFrm*>{first});
        QVERIFY(!first->isMinimized());

        TFactory::OpenUnitList(&owner);
        TFactory::OpenBankList(&owner);
        TFactory::OpenUnitList(&owner);
        QStringList titles;
        for (TInfoListFrm* f : OpenWindows<TInfoListFrm>()) {
            titles << f->windowTitle();
        }
        titles.sort();
        QCOMPARE(titles, QStringList({"计量单位设置", "账户列表"}));

        // once closed, the list opens anew
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(OpenWindows<TWareListFrm>().isEmpty());
        TFactory::OpenWareList(&owner);
        QCOMPARE(OpenWindows<TWareListFrm>().size(), 1);
        for (QWidget* f : owner.findChildren<TWinFrm*>()) {
            delete f;
        }
    }

    void fitSize_data() {
        AddColumns<int, int, QSize, QSize>({"columns", "extra", "screen", "expected"});
        AddRow("few columns: the least size", 300, 200, QSize(1366, 768), QSize(760, 560));
        AddRow("columns fit on the screen", 980, 200, QSize(1366, 768), QSize(1180, 560));
        AddRow("wider than the screen", 2400, 200, QSize(1366, 768), QSize(1326, 560));
        AddRow("small screen keeps the least size", 2400, 200, QSize(800, 600), QSize(760, 560));
    }
    void fitSize() {
        QFETCH(int, columns);
        QFETCH(int, extra);
        QFETCH(QSize, screen);
        QFETCH(QSize, expected);
        QCOMPARE(ListWindows::FitSize(columns, extra, screen), expected);
    }

    // The size a list was closed with comes back for the same operator, not for another.
    void sizeIsRememberedPerListAndOperator() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QWidget owner;
        auto openUnits = [&] {
            TFactory::OpenUnitList(&owner);
            return OpenWindows<TInfoListFrm>().value(0);
        };
        TInfoListFrm* units = openUnits();
        QVERIFY(units);
        const QSize fitted = units->size();
        QVERIFY(fitted.width() >= 760 && fitted.height() >= 560);
        units->resize(700, 500);
        units->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        units = openUnits();
        QCOMPARE(units->size(), QSize(700, 500));
        units->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // another list keeps its own size
        TFactory::OpenBankList(&owner);
        QCOMPARE(OpenWindows<TInfoListFrm>().value(0)->size(), fitted);
        OpenWindows<TInfoListFrm>().value(0)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // another operator starts from the fitted size
        w.LogInWith({62});
        units = openUnits();
        QCOMPARE(units->size(), fitted);
        units->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ListWindows::RememberedSize("Units", "sa"), QSize(700, 500));
    }

    // Enter on the last field presses OK (the record is saved and the editor closes); Enter
    // on an earlier field moves on.
    void enterOnTheLastFieldSaves() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        TModalScript script;
        bool movedOn = false;
        script.ThenOn<THouseEditorFrm>([&](THouseEditorFrm& ed) {
            QVERIFY(Activate(&ed));
            ed.edtName1->setFocus();
            ed.edtName1->setText("销售三部");
            QTest::keyClick(ed.edtName1, Qt::Key_Return);
            movedOn = QApplication::focusWidget() == ed.edtMgr1 && ed.isVisible();
            ed.edtNote1->setFocus();
            ed.edtNote1->setText("新设");
            QTest::keyClick(ed.edtNote1, Qt::Key_Return);
        });
        RHouse saved;
        const bool ok = THouseEditorFrm::Execute(RHouse(), [&](RHouse& r) {
            saved = r;
            return true;
        });
        QVERIFY(movedOn);
        QVERIFY(ok);
        QCOMPARE(saved.Name, QString("销售三部"));
        QCOMPARE(saved.Note, QString("新设"));

        // the bank account editor: two fields, the second is the last
        script.ThenOn<TBankEditorFrm>([](TBankEditorFrm& ed) {
            QVERIFY(Activate(&ed));
            ed.edtName1->setText("工商银行");
            ed.edtNote1->setFocus();
            QTest::keyClick(ed.edtNote1, Qt::Key_Enter);
        });
        QString bank;
        QVERIFY(TBankEditorFrm::Execute(RBank(), [&](RBank& r) {
            bank = r.Name;
            return true;
        }));
        QCOMPARE(bank, QString("工商银行"));
    }
};

QZ_REGISTER_TEST(ListWindowTest)
#include "ListWindowTest.moc"
