/*
 * Tests print jobs (TRep, TProjRep) from template variables through storage in the report table to
 * the print dialog (TReporterFrm) and the preview window (TPreviewFrm). Each slot gets its own
 * TReportWorld, so the templates one test adds are not seen by the next. A dialog shown modally is
 * driven by the TModalScript handlers queued with ThenOn, in the order the dialogs appear.
 * TPromptGuard records every prompt and hands out answers queued with Answer. ValuesTemplate,
 * Printed and Titles build a one-band template, render page 0 and read list captions.
 */
#include "reports/Rep.h"
#include "DataRows.h"
#include "ModalScript.h"
#include "ReportFixture.h"
#include "ReportWorld.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "reports/ReportBuilder.h"
#include "reports/ui/PreviewFrm.h"
#include "reports/ui/ReporterFrm.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace RptBuild;

namespace {

// One line per text: the company block and the "u" data set.
TRptTemplate ValuesTemplate() {
    TRptTemplate t;
    TRptBand b = MakeBand(TRptBandKind::ReportTitle, 40);
    const QStringList texts{"[u_Company]",          "[u.u_Company]", "[u.ClientName]",
                            "[u_Tel] [u_Operator]", "<[Empty]>",     "[d0.Code]"};
    // Each text sits at y = i * 6, so the sixth (i = 5) spans 30 to 36 and stays inside the band's
    // height of 40.
    for (int i = 0; i < texts.size(); ++i) {
        AddText(b, 0, i * 6, 190, 6, texts[i]);
    }
    AddBand(t, b);
    return t;
}

// Renders through Prepare and returns page 0's texts in template order, one per AddText above.
QStringList Printed(const TRep& job) {
    return job.Prepare().Texts(0);
}

// Captions in list order; the tests use them to find a row by title and to check the list after
// new, rename and delete.
QStringList Titles(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

} // namespace

// Print jobs, templates in the database, the print dialog and the preview window.
class RepTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TReportWorld> w;

private slots:
    // QZ_REQUIRE_NEW sets up w for each test and cleanup releases it, so no template, right or
    // company value carries over.
    void init() { QZ_REQUIRE_NEW(w); }
    void cleanup() { w.reset(); }

    void variablesAndTheUserDataSet() {
        auto head = MakeBillHead();
        TProjRep job;
        job.SetDataSets({head.get()});
        // A value with no name is expected to be dropped: VarNames below lists the company
        // variables and the named "Empty" but nothing for it.
        job.AddValue(QString(), QStringLiteral("ignored"));
        job.AddValue(QStringLiteral("Empty"), QString());
        job.SetTemplate(ValuesTemplate());
        QCOMPARE(job.VarNames(), QStringList({"u_Company", "u_Tel", "u_Fax", "u_Address", "u_Zip",
                                              "u_Operator", "Empty"}));
        // [u_Company] and [u.u_Company] print the same company name, [d0.Code] reads the bill head
        // passed as the first data set, and the empty "Empty" value prints as a space between the
        // brackets.
        QCOMPARE(Printed(job),
                 QStringList({"澜拓商贸有限公司", "澜拓商贸有限公司",
                              // "u" answers a name it does not know with the name
                              "ClientName", "0571-88886666 wang", "< >", "CG12030001"}));
        // a statement passes the client as a variable
        job.AddValue(QStringLiteral("ClientName"), QStringLiteral("东方电子"));
        // A value added after the first Prepare is used by the next one: the name echoed before is
        // replaced by the value.
        QCOMPARE(Printed(job)[2], QStringLiteral("东方电子"));
    }

    void groupTemplatesByTitle() {
        w->AddTemplate(1, 1, QStringLiteral("乙样式"));
        w->AddTemplate(2, 1, QStringLiteral("甲样式"));
        w->AddTemplate(3, 2, QStringLiteral("别组"));
        w->AddTemplate(4, 1, QStringLiteral("丙样式"));
        TRepSet set;
        // Three of the four rows are in group 1, so OpenGroup returns 3; the row in group 2 is
        // left out.
        QCOMPARE(set.OpenGroup(1), 3);
        QStringList titles;
        for (int r = 0; r < set.RecordCount(); ++r) {
            titles << set.ValueAt(r, set.TitleField->Index()).toString();
        }
        QStringList sorted = titles;
        sorted.sort(); // the database's order by Title
        // The titles read back must already be in the order a sort gives, without saying which
        // order the database uses.
        QCOMPARE(titles, sorted);
        QCOMPARE(set.TitleField->DisplayLabel(), QStringLiteral("标题"));
    }

    void saveUpdatesOrInsertsTheTemplate() {
        TRep job;
        job.SetTemplate(ValuesTemplate());
        // the row was deleted meanwhile: the save makes it again under the same Id
        job.SetTag(77);
        // Tag 77 has no row yet, so this save is expected to insert one under that Id.
        job.SaveTemplate();
        QCOMPARE(w->Scalar("select count(*) from report where Id=77").toInt(), 1);
        TRep other;
        other.LoadTemplate(77);
        // Comparing the JSON of both templates shows any part lost between save and load.
        QCOMPARE(other.Template().ToJson(), ValuesTemplate().ToJson());
        // then an update of that row
        job.Template().Bands[0].Height = 55;
        job.SaveTemplate();
        QCOMPARE(w->Scalar("select count(*) from report").toInt(), 1);
        other.LoadTemplate(77);
        QCOMPARE(other.Template().Bands[0].Height, 55.0);
    }

    void openedFileIsSavedUnderTheTemplate() {
        w->AddTemplate(5, 1, QStringLiteral("发货单A"), ValuesTemplate().ToJson());
        QTemporaryDir dir;
        TRptTemplate fromFile;
        TRptBand b = MakeBand(TRptBandKind::PageHeader, 12);
        AddText(b, 0, 0, 100, 12, QStringLiteral("来自文件"));
        AddBand(fromFile, b);
        TRep writer;
        writer.SetTemplate(fromFile);
        // The file takes the template's own extension so LoadTemplateFromFile can read it back.
        const QString path = dir.filePath("样式." + TRptTemplate::FileExtension());
        writer.SaveTemplateToFile(path);

        TRep job;
        job.LoadTemplate(5);
        QCOMPARE(job.TemplateTitle(), QStringLiteral("发货单A"));
        // Loading from a file keeps Tag 5 from the earlier LoadTemplate, so the save below
        // overwrites row 5's content while its GrpId and Title stay.
        job.LoadTemplateFromFile(path);
        QCOMPARE(job.Tag(), 5);
        job.SaveTemplate();
        QCOMPARE(w->Scalar("select count(*) from report").toInt(), 1);
        QCOMPARE(w->Scalar("select GrpId from report where Id=5").toInt(), 1);
        QCOMPARE(w->Scalar("select Title from report where Id=5").toString(),
                 QStringLiteral("发货单A"));
        TRep check;
        check.LoadTemplate(5);
        QCOMPARE(check.Prepare().Texts(0), QStringList{"来自文件"});
    }

    void missingOrEmptyTemplatePrintsAnEmptyReport() {
        TRep job;
        // A new template row has no content; loading it gives an empty template in group 1 that
        // still prepares one page with no primitives.
        const int id = job.NewTemplate(QStringLiteral("新样式"), 1);
        QVERIFY(id > 0);
        job.LoadTemplate(id);
        QVERIFY(job.Template().IsEmpty());
        QCOMPARE(job.TemplateGroup(), 1);
        const TPreparedReport r = job.Prepare();
        QCOMPARE(r.PageCount(), 1);
        QVERIFY(r.Pages[0].Prims.isEmpty());
        // An Id with no row gives an empty template as well, not an exception.
        job.LoadTemplate(12345);
        QVERIFY(job.Template().IsEmpty());
        // another engine's content is an error, not an empty page
        w->AddTemplate(6, 1, QStringLiteral("旧格式"), "<?xml version=\"1.0\"?><TfrxReport/>");
        QVERIFY_THROWS_EXCEPTION(EQzError, job.LoadTemplate(6));
    }

    void printNeedsTheRight() {
        // Only right 10003 is granted and the refusal text names 10002, so PrintDataSets throws
        // EAbort before any dialog is shown.
        w->Op().Rights = TOperator::BuildRights({10003});
        TPromptGuard prompt;
        TModalScript modal;
        QVERIFY_THROWS_EXCEPTION(EAbort, TProjRep::PrintDataSets({}, 1));
        QVERIFY(modal.Shown.isEmpty());
        QVERIFY(prompt->LastText().contains(
            QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(10002).")));
    }

    void designButtonsFollowTheRight_data() {
        QTest::addColumn<bool>("design");
        AddRow("may design", true);
        AddRow("may not design", false);
    }
    // Right 10003 decides New, Delete, Rename and Design; Preview stays enabled either way. The
    // handler reads the dialog while it is shown, and expects row 0 current and the hint text.
    void designButtonsFollowTheRight() {
        QFETCH(bool, design);
        w->Op().Rights =
            TOperator::BuildRights(design ? QList<int>{10002, 10003} : QList<int>{10002});
        w->AddTemplate(1, 1, QStringLiteral("发货单"));
        TModalScript modal;
        QList<bool> enabled;
        QString caption;
        modal.ThenOn<TReporterFrm>([&](TReporterFrm& f) {
            caption = f.windowTitle();
            for (QAction* a : {f.acNew1, f.acDelete1, f.acRename1, f.acDesign1}) {
                enabled << a->isEnabled();
            }
            enabled << f.btnPreview1->isEnabled();
            QCOMPARE(f.lblHint1->text(), QStringLiteral("请选择一种打印样式"));
            QCOMPARE(f.lstReports1->currentRow(), 0);
        });
        TProjRep::PrintDataSets({}, 1);
        QCOMPARE(modal.Shown, QStringList{"ReporterFrm"});
        QCOMPARE(caption, QStringLiteral("打印"));
        QCOMPARE(enabled, (QList<bool>{design, design, design, design, true}));
    }

    void withoutSelectionNothingHappens_data() {
        QTest::addColumn<QString>("action");
        AddRow("预览", "preview");
        AddRow("设计", "design");
        AddRow("重命名", "rename");
        AddRow("删除", "delete");
    }
    void withoutSelectionNothingHappens() {
        QFETCH(QString, action);
        TProjRep job;
        TReporterFrm f;
        f.SetReper(&job);
        f.SetCanDesign(true);
        // Group 33 has no templates, so each action meets the no-selection prompt exactly once,
        // opens nothing and leaves the result Rejected.
        f.SetGroupId(33); // no templates
        QCOMPARE(f.lstReports1->count(), 0);
        TPromptGuard prompt;
        TModalScript modal;
        if (action == "preview") {
            f.btnPreview1->click();
        } else if (action == "design") {
            f.acDesign1->trigger();
        } else if (action == "rename") {
            f.acRename1->trigger();
        } else {
            f.acDelete1->trigger();
        }
        QCOMPARE(prompt->Texts().size(), 1);
        QVERIFY(prompt->LastText().contains(QStringLiteral("请先从左框列表中选中您要操作的项目.")));
        QVERIFY(modal.Shown.isEmpty());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void newRenameDelete() {
        TProjRep job;
        TReporterFrm f;
        f.SetReper(&job);
        f.SetCanDesign(true);
        f.SetGroupId(1);
        TPromptGuard prompt;
        // The queued answer is what the next text prompt returns; acNew1 then inserts a row in
        // group 1 whose Fr3File stays null.
        prompt->Answer(QStringLiteral("出库单"));
        f.acNew1->trigger();
        QCOMPARE(prompt->Entries().last().Call, QStringLiteral("InputText"));
        QCOMPARE(Titles(f.lstReports1), QStringList{"出库单"});
        // Each item keeps its template Id under Qt::UserRole, which the queries below use.
        const int id = f.lstReports1->item(0)->data(Qt::UserRole).toInt();
        QCOMPARE(w->Scalar("select GrpId from report where Id=:Id", {DBParam("Id", id)}).toInt(),
                 1);
        QVERIFY(w->Scalar("select Fr3File from report where Id=:Id", {DBParam("Id", id)}).isNull());

        prompt->Answer(QStringLiteral("甲出库单"));
        f.acNew1->trigger();
        QCOMPARE(Titles(f.lstReports1).size(), 2);
        // A new template becomes the current item of the list.
        QCOMPARE(f.lstReports1->currentItem()->text(), QStringLiteral("甲出库单"));

        // a cancelled or empty title makes nothing
        f.acNew1->trigger();
        // The trigger just before ran with no answer queued, as a cancelled prompt; a title of
        // spaces is refused too, so the count stays at 2.
        prompt->Answer(QStringLiteral("   "));
        f.acNew1->trigger();
        QCOMPARE(w->Scalar("select count(*) from report").toInt(), 2);

        // rename the current one
        f.lstReports1->setCurrentRow(Titles(f.lstReports1).indexOf("出库单"));
        // Rename works on the current row, set above by title, and updates both the database and
        // the item's text.
        prompt->Answer(QStringLiteral("丙出库单"));
        f.acRename1->trigger();
        QCOMPARE(w->Scalar("select Title from report where Id=:Id", {DBParam("Id", id)}).toString(),
                 QStringLiteral("丙出库单"));
        QCOMPARE(f.lstReports1->currentItem()->text(), QStringLiteral("丙出库单"));

        // delete: cancel keeps it, OK removes it
        prompt->Answer(false);
        // The false answer declines the warning; the true one then deletes the row, and the list
        // keeps the other title with row 0 current.
        f.acDelete1->trigger();
        QCOMPARE(prompt->LastText(), QStringLiteral("确定要删除丙出库单吗?"));
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Warning);
        QCOMPARE(w->Scalar("select count(*) from report").toInt(), 2);
        prompt->Answer(true);
        f.acDelete1->trigger();
        QCOMPARE(w->Scalar("select count(*) from report where Id=:Id", {DBParam("Id", id)}).toInt(),
                 0);
        QCOMPARE(Titles(f.lstReports1), QStringList{"甲出库单"});
        QCOMPARE(f.lstReports1->currentRow(), 0);
    }

    // A template that cannot print (a data set nobody passes, a runaway band) is reported by
    // the print dialog, which stays open; no preview opens.
    void printDialogReportsTemplatesThatCannotPrint_data() {
        // The first row names a data set nobody passes; an empty name makes a ReportSummary band
        // of height 1e7 instead of a MasterData band.
        AddColumns<QString, double, QString>({"dataSet", "height", "message"});
        AddRow("missing data set", "d7", 10.0, "数据集 d7 不存在");
        AddRow("a band 10 km tall", "", 1e7, "10000 页");
    }
    // The template is stored in group 1 and previewed from the print dialog; the error must come
    // as one Error prompt while the dialog stays.
    void printDialogReportsTemplatesThatCannotPrint() {
        QFETCH(QString, dataSet);
        QFETCH(double, height);
        QFETCH(QString, message);
        auto head = MakeBillHead();
        TRptTemplate t;
        TRptBand b =
            MakeBand(dataSet.isEmpty() ? TRptBandKind::ReportSummary : TRptBandKind::MasterData,
                     height, dataSet);
        AddText(b, 0, 0, 190, 10, QStringLiteral("[d0.Code]"));
        AddBand(t, b);
        w->AddTemplate(1, 1, QStringLiteral("坏的"), t.ToJson());
        TPromptGuard prompt;
        TModalScript modal;
        bool stayedOpen = false;
        modal.ThenOn<TReporterFrm>([&](TReporterFrm& f) {
            f.lstReports1->setCurrentRow(0);
            f.btnPreview1->click();
            // Read right after the click, before reject closes the dialog and lets PrintDataSets
            // return.
            stayedOpen = f.result() != QDialog::Accepted;
            f.reject();
        });
        TProjRep::PrintDataSets({head.get()}, 1);
        QCOMPARE(modal.Shown, QStringList{"ReporterFrm"});
        QVERIFY(stayedOpen);
        QCOMPARE(prompt->Texts().size(), 1);
        // On failure the whole prompt text is printed, not only the missing part.
        QVERIFY2(prompt->LastText().contains(message), qPrintable(prompt->LastText()));
        QCOMPARE(prompt->Entries().last().Kind, TPromptKind::Error);
    }

    void previewShowsTheReportAndClosesTheDialog() {
        auto head = MakeBillHead();
        w->AddTemplate(1, 1, QStringLiteral("有内容"), ValuesTemplate().ToJson());
        w->AddTemplate(2, 1, QStringLiteral("新建的"));
        TModalScript modal;
        QStringList texts;
        int prims = -1;
        // Two handlers are queued: this one for the print dialog, the next for the preview it
        // opens; Shown then lists both in that order.
        modal.ThenOn<TReporterFrm>([&](TReporterFrm& f) {
            f.lstReports1->setCurrentRow(Titles(f.lstReports1).indexOf("有内容"));
            f.btnPreview1->click();
        });
        modal.ThenOn<TPreviewFrm>([&](TPreviewFrm& p) {
            texts = p.Report().Texts(0);
            QCOMPARE(p.windowTitle(), QStringLiteral("打印预览 - 有内容"));
        });
        TProjRep::PrintDataSets({head.get()}, 1);
        QCOMPARE(modal.Shown, QStringList({"ReporterFrm", "PreviewFrm"}));
        QCOMPARE(texts.first(), QStringLiteral("澜拓商贸有限公司"));
        QCOMPARE(texts.last(), QStringLiteral("CG12030001"));

        // a template never designed previews as an empty page (double click)
        modal.ThenOn<TReporterFrm>([&](TReporterFrm& f) {
            QListWidgetItem* item = f.lstReports1->item(Titles(f.lstReports1).indexOf("新建的"));
            f.lstReports1->setCurrentItem(item);
            // Emitting itemDoubleClicked stands for the double click; the dialog must be Accepted
            // at once so the preview follows.
            emit f.lstReports1->itemDoubleClicked(item);
            QCOMPARE(f.result(), int(QDialog::Accepted));
        });
        modal.ThenOn<TPreviewFrm>([&](TPreviewFrm& p) {
            QCOMPARE(p.Report().PageCount(), 1);
            prims = int(p.Report().Pages[0].Prims.size());
        });
        TProjRep::PrintDataSets({head.get()}, 1);
        // prims starts at -1, so 0 proves the preview handler ran and saw an empty page.
        QCOMPARE(prims, 0);
    }

    void placementNearThePointer_data() {
        AddColumns<QSize, QPoint, QPoint>({"dialog", "pointer", "expected"});
        const QSize d(400, 300);
        // screen 1280 x 1024
        AddRow("centred on the pointer, a quarter above", d, QPoint(600, 400), QPoint(400, 325));
        AddRow("past the right edge: screen centre", d, QPoint(1000, 400), QPoint(440, 362));
        AddRow("past the bottom edge: screen centre", d, QPoint(600, 800), QPoint(440, 362));
        AddRow("left of the screen becomes 10", d, QPoint(100, 400), QPoint(10, 325));
        // At pointer (600, 40), y would be 40 - 75 = -35, so it becomes 10; likewise x = 100 - 200
        // = -100 becomes 10 in the row above.
        AddRow("above the screen becomes 10", d, QPoint(600, 40), QPoint(400, 10));
        AddRow("wider than the screen ends at the right edge", QSize(1300, 300), QPoint(10, 100),
               QPoint(-20, 362));
    }
    void placementNearThePointer() {
        QFETCH(QSize, dialog);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        // PlaceNearPointer is static, so placement is checked without showing a dialog.
        QCOMPARE(TReporterFrm::PlaceNearPointer(dialog, pointer, QRect(0, 0, 1280, 1024)),
                 expected);
    }

    void previewNavigatesPrintsAndExports() {
        auto lines = MakeBillLines(150);
        TRep job;
        job.AddDataSet(QStringLiteral("d1"), lines.get());
        TRptTemplate t;
        AddTable(t, QStringLiteral("d1"),
                 {Col("货号", "d1.WareCode", 40),
                  Col("金额", "d1.Fund", 40, TRptHAlign::Right, "0.00", "SUM(d1.Fund)")});
        job.SetTemplate(t);
        TPreviewFrm p(job.Prepare(), QStringLiteral("清单"));
        p.show();
        const int pages = p.Report().PageCount();
        // 150 lines are expected to need at least three pages, so Prior, Next and Last all have
        // somewhere to go.
        QVERIFY(pages >= 3);
        QCOMPARE(p.lblPages1->text(), QStringLiteral("共 %1 页").arg(pages));
        QCOMPARE(p.spnPage1->value(), 1);
        QVERIFY(!p.btnPrior1->isEnabled());
        p.btnNext1->click();
        QCOMPARE(p.spnPage1->value(), 2);
        p.btnLast1->click();
        QCOMPARE(p.spnPage1->value(), pages);
        QVERIFY(!p.btnNext1->isEnabled());
        p.spnPage1->setValue(2);
        QCOMPARE(p.CurrentPage(), 2);

        QTemporaryDir dir;
        TPromptGuard prompt;
        // With no extension the PDF export adds its own, hence the check for 清单.pdf.
        prompt->Answer(dir.filePath("清单")); // no extension: the format's own is added
        QVERIFY(p.ExportPdf());
        QVERIFY(QFile::exists(dir.filePath("清单.pdf")));
        // An empty answer counts as cancelled, so ExportXlsx returns false and writes nothing.
        prompt->Answer(QString()); // cancelled
        QVERIFY(!p.ExportXlsx());
        prompt->Answer(dir.filePath("页.png"));
        QVERIFY(p.ExportImages("png"));
        // Images are numbered from _1 to _<pages>, one file per page.
        QVERIFY(QFile::exists(dir.filePath("页_1.png")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("页_%1.png").arg(pages))));

        // printing through the printer dialog, here onto a PDF file, pages 2 to 3
        TModalScript modal;
        const QString printed = dir.filePath("printed.pdf");
        // The handler points the printer at a PDF file, limits it to pages 2 to 3 and accepts, so
        // the print goes to a file instead of a device.
        modal.ThenOn<QPrintDialog>([&](QPrintDialog& pd) {
            pd.printer()->setOutputFormat(QPrinter::PdfFormat);
            pd.printer()->setOutputFileName(printed);
            pd.printer()->setPrintRange(QPrinter::PageRange);
            pd.printer()->setFromTo(2, 3);
            pd.setResult(QDialog::Accepted);
        });
        p.btnPrint1->click();
        QCOMPARE(modal.Shown, QStringList{"PrintDialog"});
        QProcess info;
        // pdfinfo must be on the PATH; if it cannot start, waitForFinished returns false and the
        // test fails there.
        info.start("pdfinfo", {printed});
        QVERIFY(info.waitForFinished());
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+2\\b")));
    }
};

QZ_REGISTER_TEST(RepTest)
#include "RepTest.moc"
