/*
 * Drives the report designer through its public calls and through mouse, drop and key events, then
 * checks the template it edits, what it stores back into report 1, and how its pages draw. For
 * each test function, init stores template 1 from ready template 1 as JSON, builds a bill head and
 * twelve lines as data sets, and has a print job load template 1 over them; cleanup frees them in
 * reverse order. Every designer built on that job saves back into template 1. Prompts and modal
 * dialogs are scripted through guards, so each answer is set before the call that asks.
 */
#include "DataRows.h"
#include "ModalScript.h"
#include "ReportFixture.h"
#include "ReportWorld.h"
#include "ScriptedPrompt.h"
#include "TestBills.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "reports/PrintData.h"
#include "reports/ReadyTemplates.h"
#include "reports/Rep.h"
#include "reports/ui/DesignerFrm.h"
#include "reports/ui/PreviewFrm.h"
#include "reports/ui/ReporterFrm.h"
#include "sales/SaleBill.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// Scans the bands in order and returns the first of the kind, or -1 when none matches; callers
// index with the result directly, so they rely on the ready template holding that kind.
int BandIndex(const TRptTemplate& t, TRptBandKind kind) {
    for (int i = 0; i < t.Bands.size(); ++i) {
        if (t.Bands[i].Kind == kind) {
            return i;
        }
    }
    return -1;
}

// The share of pixels that are not white.
double Ink(const QImage& image) {
    // Grayscale gives one byte per pixel to test; anything below 200 counts as ink, so very light
    // grey still counts as blank.
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < g.height(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x) {
            dark += line[x] < 200 ? 1 : 0;
        }
    }
    // Gives the fraction of dark pixels from 0 to 1; for example, 5000 dark pixels out of 100000
    // give 0.05, the threshold the designer view must pass.
    return double(dark) / (double(g.width()) * g.height());
}

} // namespace

// The report designer: objects, bands, properties, undo, files, and saving into the template.
class DesignerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TReportWorld> w;
    // Head and line data sets the job prints. They are members so they outlive the job and every
    // designer built on it within one test.
    std::unique_ptr<TQzClientDataSet> m_head;
    std::unique_ptr<TQzClientDataSet> m_lines;
    // The print job whose template the designers edit. Init gives it the data sets before loading
    // template 1.
    std::unique_ptr<TProjRep> m_job;

private slots:
    void init() {
        QZ_REQUIRE_NEW(w);
        // Template 1 is stored in group 1 with the title 销售发货单. Later tests read its Title, GrpId
        // and Fr3File columns to see what Save wrote.
        w->AddTemplate(1, 1, QStringLiteral("销售发货单"), ReadyTemplate(1).ToJson());
        m_head = MakeBillHead();
        m_lines = MakeBillLines(12);
        m_job = std::make_unique<TProjRep>();
        m_job->SetDataSets({m_head.get(), m_lines.get()});
        m_job->LoadTemplate(1);
    }
    void cleanup() {
        // The job is reset before the data sets it was given, and the world whose database they
        // use goes last.
        m_job.reset();
        m_lines.reset();
        m_head.reset();
        w.reset();
    }

    void addTextSaveReloadSameTemplate() {
        TDesignerFrm d(*m_job);
        const int header = BandIndex(d.Template(), TRptBandKind::PageHeader);
        d.SelectBand(header);
        const int before = int(d.Template().Bands[header].Objects.size());
        // AddObject appends, so the returned index equals the band's earlier object count. The new
        // object becomes the only selection, and SetProperty then works on that selection by the
        // property's displayed name.
        const int added = d.AddObject(header, TRptObjectKind::Text, QPointF(150, 2),
                                      QStringLiteral("备注: [d0.Note]"));
        QCOMPARE(added, before);
        QCOMPARE(d.Selection(), (QList<TDesignerFrm::TSel>{{header, added}}));
        QVERIFY(d.SetProperty(QStringLiteral("字号"), 12));
        QVERIFY(d.SetProperty(QStringLiteral("水平对齐"), QStringLiteral("右")));
        QCOMPARE(d.PropertyValue(QStringLiteral("字号")).toDouble(), 12.0);
        QVERIFY(d.Modified());
        // Save clears Modified and writes into template 1. A separate TRep loading template 1 must
        // yield identical JSON, which shows that nothing stayed only in the designer.
        QVERIFY(d.Save());
        QVERIFY(!d.Modified());

        TRep other;
        other.LoadTemplate(1);
        QCOMPARE(other.Template().ToJson(), d.Template().ToJson());
        const TRptObject& o = other.Template().Bands[header].Objects[added];
        QCOMPARE(o.Font.Size, 12.0);
        QCOMPARE(o.HAlign, TRptHAlign::Right);
        other.SetDataSets({m_head.get(), m_lines.get()});
        // Preparing the reloaded template over the same data fills [d0.Note] from the head, so
        // page 0's texts carry the note after the prefix.
        QVERIFY(other.Prepare().Texts(0).contains(QStringLiteral("备注: 月底前送达")));
        // Saving the layout leaves the stored title as it was.
        QCOMPARE(w->Scalar("select Title from report where Id=1").toString(),
                 QStringLiteral("销售发货单"));
    }

    void undoAndRedo() {
        TDesignerFrm d(*m_job);
        const QByteArray original = d.Template().ToJson();
        const int band = BandIndex(d.Template(), TRptBandKind::ReportSummary);
        // Three edits make three undo steps: add, move and resize. Undoing all three restores the
        // original JSON and empties the undo stack; redoing all three brings back the changed
        // JSON.
        d.AddObject(band, TRptObjectKind::Rect, QPointF(0, 0));
        d.MoveSelection(10, 2);
        d.ResizeSelection(5, 0);
        const QByteArray changed = d.Template().ToJson();
        d.Undo();
        d.Undo();
        d.Undo();
        QCOMPARE(d.Template().ToJson(), original);
        QVERIFY(!d.CanUndo());
        d.Redo();
        d.Redo();
        d.Redo();
        QCOMPARE(d.Template().ToJson(), changed);
        const TRptObject& r = d.Template().Bands[band].Objects.last();
        // The rectangle was added at Left 0 and moved 10 mm right, so it ends at Left 10.
        QCOMPARE(r.Left, 10.0);
        QCOMPARE(r.Width, 35.0);
        // a new change drops what could be redone
        d.Undo();
        // A zoom change sits between the undo and the new add, and the add afterwards must still
        // leave nothing to redo.
        d.SetZoom(1.5);
        d.AddObject(band, TRptObjectKind::Line, QPointF(0, 0));
        QVERIFY(!d.CanRedo());
    }

    void openedFileIsSavedUnderTheTemplate() {
        QTemporaryDir dir;
        const QString file = dir.filePath("样式");
        {
            // another template, saved as a file from a second designer
            TRep source;
            TRptTemplate t;
            TRptBand b;
            b.Kind = TRptBandKind::ReportTitle;
            b.Name = QStringLiteral("Title1");
            b.Height = 20;
            TRptObject o;
            o.Name = QStringLiteral("Text1");
            o.Text = QStringLiteral("来自文件的样式");
            b.Objects << o;
            t.Bands << b;
            source.SetTemplate(t);
            TDesignerFrm other(source);
            TPromptGuard prompt;
            // The scripted answer supplies the file name to the SaveFile prompt; the designer
            // appends the template file extension, which the exists check below expects.
            prompt->Answer(file);
            QVERIFY(other.SaveAs());
            QCOMPARE(prompt->Entries().last().Call, QStringLiteral("SaveFile"));
        }
        const QString saved = file + QLatin1Char('.') + TRptTemplate::FileExtension();
        QVERIFY(QFile::exists(saved));

        TDesignerFrm d(*m_job);
        TPromptGuard prompt;
        prompt->Answer(saved);
        // Opening a file replaces the designer's template but leaves it modified, because template
        // 1 in the database is still the old one.
        QVERIFY(d.Open());
        QVERIFY(d.Modified());
        QVERIFY(d.Save());
        // Save writes over report 1 instead of adding a row: still one row, with the same group
        // and title. Only the layout changes, as the prepared first page showing only the file's
        // text proves.
        QCOMPARE(w->Scalar("select count(*) from report").toInt(), 1);
        QCOMPARE(w->Scalar("select GrpId from report where Id=1").toInt(), 1);
        QCOMPARE(w->Scalar("select Title from report where Id=1").toString(),
                 QStringLiteral("销售发货单"));
        TRep check;
        check.LoadTemplate(1);
        QCOMPARE(check.Prepare().Texts(0), QStringList{"来自文件的样式"});

        // a file of another engine leaves the designer as it was
        const QString foreign = dir.filePath("旧样式.fr3");
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport/>");
        f.close();
        const QByteArray before = d.Template().ToJson();
        // A file in another engine's format throws EQzError, and the JSON taken before the call
        // shows the template untouched.
        QVERIFY_THROWS_EXCEPTION(EQzError, d.Open(foreign));
        QCOMPARE(d.Template().ToJson(), before);
    }

    void bandsAreAddedMovedSizedAndRemoved() {
        TDesignerFrm d(*m_job);
        const int data = BandIndex(d.Template(), TRptBandKind::DetailData);
        const int count = int(d.Template().Bands.size());
        // AddBand places the new band right after the selected one. Selecting the band just before
        // the detail data band therefore puts the group header at the detail's former index.
        d.SelectBand(data - 1);
        const int group = d.AddBand(TRptBandKind::GroupHeader);
        QCOMPARE(group, data);
        QCOMPARE(d.Template().Bands[group].Kind, TRptBandKind::GroupHeader);
        QVERIFY(d.SetProperty(QStringLiteral("分组条件"), QStringLiteral("d1.UnitName")));
        QVERIFY(d.SetProperty(QStringLiteral("高度(mm)"), 8.5));
        QVERIFY(!d.SetProperty(QStringLiteral("类型"), QStringLiteral("页脚"))); // read-only
        QCOMPARE(d.Template().Bands[group].Height, 8.5);
        // up and down again
        d.MoveBand(-1);
        QCOMPARE(d.Template().Bands[group - 1].Kind, TRptBandKind::GroupHeader);
        d.MoveBand(1);
        QCOMPARE(d.Template().Bands[group].Kind, TRptBandKind::GroupHeader);
        // a band with objects goes only after a confirmation
        d.AddObject(group, TRptObjectKind::Text, QPointF(0, 0), QStringLiteral("[d1.UnitName]"));
        d.SelectBand(group);
        TPromptGuard prompt;
        prompt->Answer(false);
        // Answering No keeps the band, so there is one band more than at the start. Answering Yes
        // removes it, and the question names the band by its kind, 分组页眉.
        d.DeleteBand();
        QCOMPARE(d.Template().Bands.size(), count + 1);
        prompt->Answer(true);
        d.SelectBand(group);
        d.DeleteBand();
        QCOMPARE(d.Template().Bands.size(), count);
        QVERIFY(prompt->LastText().contains(QStringLiteral("分组页眉")));
    }

    void mouseAndDropOnTheBandView() {
        TDesignerFrm d(*m_job);
        d.resize(1200, 800);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        TRptDesignView* view = d.DesignView1;
        const int band = BandIndex(d.Template(), TRptBandKind::ReportSummary);
        const QRect area = view->BandArea(band);
        d.sbDesign1->ensureVisible(area.center().x(), area.center().y(), 10, area.height());
        // Every point is converted through the view's pixels per millimetre; for example, 100 mm
        // across becomes int(100 * ppm) pixels. The band is scrolled into view first so the points
        // land on the visible widget area.
        const double ppm = view->PixelsPerMm();

        // a field dragged from the data tree becomes a text object where it is dropped
        QMimeData mime;
        mime.setData(TRptDataTree::MimeType(), QByteArray("[d1.Qty]"));
        const QPoint drop = area.topLeft() + QPoint(int(100 * ppm), int(2 * ppm));
        QDragEnterEvent enter(drop, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        // The view must accept the drag enter for the drop to follow. The payload uses the data
        // tree's own mime type and holds the field expression.
        QVERIFY(enter.isAccepted());
        QDropEvent dropEvent(drop, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &dropEvent);
        const TRptObject& dropped = d.Template().Bands[band].Objects.last();
        QCOMPARE(dropped.Text, QStringLiteral("[d1.Qty]"));
        // The tolerance allows for the position being truncated to whole pixels.
        QVERIFY(qAbs(dropped.Left - 100) <= 0.5);
        const int index = int(d.Template().Bands[band].Objects.size()) - 1;

        // drag it 20 mm to the right with the mouse: one undo step
        const QPoint from = view->ObjectRect(band, index).center();
        const QPoint to = from + QPoint(int(20 * ppm), 0);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        // A single move event with the left button held goes straight from press to release. The
        // object shifts 20 mm, and one Undo brings it back to 100.
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY2(qAbs(d.Template().Bands[band].Objects[index].Left - 120) <= 0.6,
                 qPrintable(QString::number(d.Template().Bands[band].Objects[index].Left)));
        d.Undo();
        QVERIFY(qAbs(d.Template().Bands[band].Objects[index].Left - 100) <= 0.5);

        // a rubber band over a band selects what it touches
        d.ClearSelection();
        // With nothing selected, AddBand puts a report title at index 0. At 30 mm high it holds
        // three objects, and the rubber band covers the band's area inset by 3 pixels.
        const int title = d.AddBand(TRptBandKind::ReportTitle);
        QCOMPARE(title, 0);
        QVERIFY(d.SetProperty(QStringLiteral("高度(mm)"), 30));
        d.AddObject(title, TRptObjectKind::Text, QPointF(10, 5));
        d.AddObject(title, TRptObjectKind::Text, QPointF(60, 10));
        d.AddObject(title, TRptObjectKind::Rect, QPointF(120, 12));
        const QRect all = view->BandArea(title).adjusted(3, 3, -3, -3);
        d.sbDesign1->ensureVisible(all.center().x(), all.center().y(), 10, all.height());
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, all.topLeft());
        QMouseEvent drag(QEvent::MouseMove, all.bottomRight(), view->mapToGlobal(all.bottomRight()),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drag);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, all.bottomRight());
        QCOMPARE(d.Selection().size(), 3);
        // All three selected objects end up at Left 10, the leftmost of their starting positions.
        d.AlignSelection(0);
        for (const TRptObject& o : d.Template().Bands[title].Objects) {
            QCOMPARE(o.Left, 10.0);
        }
        // Delete with the view focused removes the selection
        view->setFocus();
        // The key is sent to the window while the view holds focus; this checks that Delete
        // reaches the designer's selection from there.
        QTest::keyClick(&d, Qt::Key_Delete);
        QVERIFY(d.Template().Bands[title].Objects.isEmpty());
    }

    void propertyEditorWritesToTheObjectItShows() {
        TDesignerFrm d(*m_job);
        const int band = BandIndex(d.Template(), TRptBandKind::ReportSummary);
        d.Select(band, 0);
        // the text row of the editor: type, then another object is chosen before it applies
        int row = -1;
        // The property table's text row is found by its caption; if the caption appeared twice,
        // the loop would keep the last match.
        for (int r = 0; r < d.tblProps1->rowCount(); ++r) {
            row = d.tblProps1->item(r, 0)->text() == QStringLiteral("文本") ? r : row;
        }
        QVERIFY(row >= 0);
        auto* edit = qobject_cast<QLineEdit*>(d.tblProps1->cellWidget(row, 1));
        QVERIFY(edit);
        const QString second = d.Template().Bands[band].Objects[1].Text;
        edit->setText(QStringLiteral("改过的文本"));
        // editingFinished is emitted by hand, and the selection then moves to object 1.
        // QTRY_COMPARE waits for the edit to apply, and it must land on object 0, the object the
        // editor showed, leaving object 1 unchanged.
        emit edit->editingFinished();
        d.Select(band, 1);
        QTRY_COMPARE(d.Template().Bands[band].Objects[0].Text, QStringLiteral("改过的文本"));
        QCOMPARE(d.Template().Bands[band].Objects[1].Text, second);
        QCOMPARE(d.Selection(), (QList<TDesignerFrm::TSel>{{band, 1}}));
    }

    void dataTreeOffersFieldsVariablesAndFunctions() {
        TDesignerFrm d(*m_job);
        QStringList tops;
        for (int i = 0; i < d.tvData1->topLevelItemCount(); ++i) {
            tops << d.tvData1->topLevelItem(i)->text(0);
        }
        // The top level holds the two data sets, the u variables, the system items and the
        // functions, in that order.
        QCOMPARE(tops, QStringList({"d0", "d1", "u", "系统", "函数"}));
        QTreeWidgetItem* lines = d.tvData1->topLevelItem(1);
        QTreeWidgetItem* qty = nullptr;
        for (int i = 0; i < lines->childCount(); ++i) {
            if (lines->child(i)->text(0) == QLatin1String("Qty")) {
                qty = lines->child(i);
            }
        }
        QVERIFY(qty);
        // Each field item carries its bracketed expression in UserRole; a double click inserts
        // this same form, as the u_Company check below shows.
        QCOMPARE(qty->data(0, Qt::UserRole).toString(), QStringLiteral("[d1.Qty]"));
        QCOMPARE(d.tvData1->topLevelItem(2)->child(0)->text(0), QStringLiteral("u_Company"));
        // a double click puts the item into the selected band
        const int band = BandIndex(d.Template(), TRptBandKind::PageFooter);
        d.SelectBand(band);
        emit d.tvData1->itemDoubleClicked(d.tvData1->topLevelItem(2)->child(0), 0);
        QCOMPARE(d.Template().Bands[band].Objects.last().Text, QStringLiteral("[u_Company]"));
    }

    void closingAsksToSaveChanges_data() {
        AddColumns<int, bool, bool>({"answer", "closed", "saved"});
        // Yes saves and closes, No closes without saving, and Cancel keeps the designer open with
        // the stored template unchanged.
        AddRow("yes", int(TPromptAnswer::Yes), true, true);
        AddRow("no", int(TPromptAnswer::No), true, false);
        AddRow("cancel", int(TPromptAnswer::Cancel), false, false);
    }
    void closingAsksToSaveChanges() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        // The stored Fr3File is read beforehand, so any difference after closing means the close
        // path saved.
        const QByteArray stored = w->Scalar("select Fr3File from report where Id=1").toByteArray();
        TDesignerFrm d(*m_job);
        d.show();
        // Adding a line marks the designer modified, which is what makes closing ask.
        d.AddObject(0, TRptObjectKind::Line, QPointF(0, 0));
        TPromptGuard prompt;
        prompt->AnswerYesNoCancel(TPromptAnswer(answer));
        d.acClose1->trigger();
        QCOMPARE(prompt->LastText(), QStringLiteral("报表样式已经修改, 是否保存?"));
        QCOMPARE(!d.isVisible(), closed);
        const QByteArray now = w->Scalar("select Fr3File from report where Id=1").toByteArray();
        QCOMPARE(now != stored, saved);
        // When Cancel kept the designer open, answering No closes it, so no modified designer
        // outlives the test.
        if (!closed) {
            prompt->AnswerYesNoCancel(TPromptAnswer::No);
            d.acClose1->trigger();
        }
    }

    void designFromThePrintDialog() {
        TModalScript modal;
        bool designed = false;
        // Each step runs on the next modal dialog shown, in order: first the print dialog, where
        // design is triggered, then the designer it opens.
        modal.Then([&](QDialog& dlg) {
            auto& f = static_cast<TReporterFrm&>(dlg);
            f.acDesign1->trigger();
            QCOMPARE(f.result(), int(QDialog::Rejected)); // the dialog stays open
        });
        modal.Then([&](QDialog& dlg) {
            auto& d = static_cast<TDesignerFrm&>(dlg);
            designed = d.windowTitle() == QStringLiteral("报表设计 - 销售发货单") &&
                       !d.Template().IsEmpty();
        });
        // Printing the data sets with template 1 shows the print dialog modally. The Shown list
        // then proves both dialogs appeared in sequence.
        TProjRep::PrintDataSets({m_head.get(), m_lines.get()}, 1);
        QCOMPARE(modal.Shown, QStringList({"ReporterFrm", "DesignerFrm"}));
        QVERIFY(designed);
    }

    // The preview of the ready delivery note and the designer on it, as pictures (into
    // QZ_SCREENSHOTS when set): both must show a drawn page, not an empty window.
    void windowsDrawTheirPages() {
        const QString dirName = qEnvironmentVariable("QZ_SCREENSHOTS");
        QTemporaryDir temp;
        // Pictures go to QZ_SCREENSHOTS when it is set, and otherwise to a temporary directory
        // removed at the end of the test.
        const QDir out(dirName.isEmpty() ? temp.path() : dirName);
        QDir().mkpath(out.path());
        w->Co().Fax = QStringLiteral("0571-88886667");
        // a stored delivery, printed as its window prints it
        RSale bill;
        SetHead(bill, 1, QDate(2012, 3, 5).startOfDay(), 1);
        bill.Note = QStringLiteral("请于月底前送达, 货到付款");
        bill.Conveyancer = QStringLiteral("顺丰速运");
        bill.Transcosts = 35;
        for (int i = 1; i <= 14; ++i) {
            RSaledl l;
            l.WareId = 1 + i % 3;
            l.Qty = double(i * 100 % 700 + 50);
            l.Price = 0.12 * (i % 5 + 1);
            l.Discount = i % 4 == 0 ? 0.95 : 1.0;
            l.Fund = std::round(*l.Qty * *l.Price * *l.Discount * 100) / 100;
            l.UnitRate = 1;
            l.UnitName = QStringLiteral("只");
            if (i == 3) {
                l.dlNote = QStringLiteral("样品");
            }
            bill.TotalFund += *l.Fund;
            bill.Lines << l;
        }
        // The freight of 35 is added to the total after all lines are summed.
        bill.TotalFund += bill.Transcosts;
        QString message;
        QVERIFY2(TSaleBill(&w->Db(), &w->Op()).SaveBill(bill, message), qPrintable(message));
        TDocumentPrintData data(&w->Db());
        // Print data is loaded for the stored delivery by its Id, so the job prints what the bill
        // window would print.
        QVERIFY(data.Load(1, bill.Id));
        TProjRep job;
        job.SetDataSets(data.DataSets());
        job.LoadTemplate(1);
        TPreviewFrm preview(job.Prepare(), job.TemplateTitle());
        preview.resize(1000, 1100);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.SetZoomText(QStringLiteral("页宽"));
        const QImage shot = preview.grab().toImage();
        QVERIFY(shot.save(out.filePath("preview-delivery.png")));
        const QImage page = preview.PageView1->grab().toImage();
        // Requiring more than 2% dark pixels on the page view, and more than 5% in the design
        // view, separates a drawn page from an empty widget. The failure message reports the
        // actual share.
        QVERIFY2(Ink(page) > 0.02, qPrintable(QString::number(Ink(page))));

        TDesignerFrm designer(job);
        designer.resize(1400, 900);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // Selecting the first page header object draws a selection on the design view before it is
        // grabbed.
        designer.Select(BandIndex(designer.Template(), TRptBandKind::PageHeader), 0);
        const QImage view = designer.DesignView1->grab().toImage();
        QVERIFY(designer.grab().toImage().save(out.filePath("designer-delivery.png")));
        QVERIFY2(Ink(view) > 0.05, qPrintable(QString::number(Ink(view))));
    }
};

QZ_REGISTER_TEST(DesignerTest)
#include "DesignerTest.moc"
