/*
 * Shows a prepared report's pages in a scrolling, zoomable window with page navigation, printing
 * and export. TRptPageView lays out one rectangle per page, scaled by screen DPI and zoom and
 * stacked vertically with kGap between them, and paints each exposed page through
 * TRptPaint::PaintPage. TPreviewFrm owns the scroll area holding that view and keeps the 1-based
 * m_page, the spin box, the buttons and the vertical scroll bar in step. m_updating marks the
 * form's own setValue calls so their signals are not taken as user navigation. The fit modes "整页"
 * and "页宽" are recomputed whenever the viewport is resized, and export and print hand the report
 * to TRptExport or PrintReport.
 */
#include "reports/ui/PreviewFrm.h"
#include "reports/ui/ReportPrinter.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "reports/ReportExport.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Half of this gap (8 px) is the boundary PageTop and PageAt use between one page and the next.
constexpr int kGap = 16; // pixels around and between pages

} // namespace

// ---------------------------------------------------------------- page view

TRptPageView::TRptPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageView1"));
    setAutoFillBackground(false);
}

// Only the pointer is kept, so the report must outlive the view; a null report lays out to an
// empty 32x16 view.
void TRptPageView::SetReport(const TPreparedReport* report) {
    m_report = report;
    Relayout();
}

// Logical DPI over 25.4 mm per inch gives pixels per millimetre at 100%, e.g. 96 dpi gives about
// 3.78.
double TRptPageView::BasePixelsPerMm() const {
    return logicalDpiX() / 25.4;
}

void TRptPageView::SetZoom(double zoom) {
    // Clamped to 0.1..8.0, so a requested 12 becomes 8.
    m_zoom = qBound(0.1, zoom, 8.0);
    Relayout();
}

// Rebuilds the page rectangles from scratch; e.g. two 210x297 mm pages at 3.78 px/mm are 794x1123
// px, placed at y=16 and y=1155, giving a view 826 px wide and 2294 px high.
void TRptPageView::Relayout() {
    m_pages.clear();
    int y = kGap;
    int width = 0;
    if (m_report) {
        const double ppm = BasePixelsPerMm() * m_zoom;
        for (const TRptPreparedPage& p : m_report->Pages) {
            const QSize s(int(std::lround(p.Width * ppm)), int(std::lround(p.Height * ppm)));
            m_pages << QRect(QPoint(kGap, y), s);
            y += s.height() + kGap;
            width = qMax(width, s.width());
        }
    }
    // pages centred in the view's width
    for (QRect& r : m_pages) {
        // Narrower pages are centred on the widest: with widths 1123 and 794, the 794 page moves
        // to x = 16 + 164 = 180.
        r.moveLeft(kGap + (width - r.width()) / 2);
    }
    // A fixed size is what the scroll area scrolls over; y already includes the gap after the last
    // page.
    setFixedSize(width + 2 * kGap, y);
    update();
}

int TRptPageView::PageTop(int page) const {
    // Half a gap above the page, so scrolling here leaves a strip of grey margin above it; an
    // out-of-range page gives 0.
    return page >= 0 && page < m_pages.size() ? m_pages[page].top() - kGap / 2 : 0;
}

// The first page whose lower edge plus half a gap lies below y; a point past every page maps to
// the last one, and an empty layout gives -1.
int TRptPageView::PageAt(int y) const {
    for (int i = 0; i < m_pages.size(); ++i) {
        if (y < m_pages[i].bottom() + kGap / 2) {
            return i;
        }
    }
    return int(m_pages.size()) - 1;
}

QSize TRptPageView::sizeHint() const {
    // The size fixed by Relayout, so the scroll area sizes to the laid-out pages.
    return size();
}

void TRptPageView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!m_report) {
        return;
    }
    const double ppm = BasePixelsPerMm() * m_zoom;
    for (int i = 0; i < m_pages.size(); ++i) {
        const QRect& r = m_pages[i];
        // The 4 px margin covers the drop shadow drawn 3 px off the page, so a page is skipped
        // only when neither it nor its shadow is exposed.
        if (!r.adjusted(-4, -4, 4, 4).intersects(event->rect())) {
            continue;
        }
        p.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.fillRect(r, Qt::white);
        p.save();
        // Clipped and translated so PaintPage draws in page-local pixels and cannot spill onto the
        // neighbouring gap.
        p.setClipRect(r);
        p.translate(r.topLeft());
        TRptPaint::PaintPage(p, m_report->Pages[i], ppm);
        p.restore();
    }
}

// ---------------------------------------------------------------- window

TPreviewFrm::TPreviewFrm(const TPreparedReport& report, const QString& title, QWidget* parent)
    : TaFrm(parent), m_report(report), m_title(title) {
    // The page view is given the address of this form's m_report member, so it reads the form's
    // own report for its whole lifetime.
    setObjectName(QStringLiteral("PreviewFrm"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览")
                                   : QStringLiteral("打印预览 - %1").arg(title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    SetDialogKeys(true);

    auto* bar = new QHBoxLayout;
    btnPrint1 = NewNamed<QPushButton>("btnPrint1", QStringLiteral("打印(&P)..."), this);
    btnExport1 = NewNamed<QToolButton>("btnExport1", this);
    btnExport1->setText(QStringLiteral("导出(&E)"));
    btnExport1->setPopupMode(QToolButton::InstantPopup);
    btnExport1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = NewNamed<QMenu>("pmExport1", btnExport1);
    // Each callback is captured by value into the connection, because the action fires long after
    // this lambda and its arguments are gone.
    auto addExport = [&](const char* name, const QString& text, std::function<void()> fn) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [fn] { fn(); });
    };
    addExport("acPdf1", QStringLiteral("PDF 文件..."), [this] { ExportPdf(); });
    addExport("acXlsx1", QStringLiteral("Excel 工作簿 (.xlsx)..."), [this] { ExportXlsx(); });
    addExport("acPng1", QStringLiteral("PNG 图片..."), [this] { ExportImages("png"); });
    addExport("acJpeg1", QStringLiteral("JPEG 图片..."), [this] { ExportImages("jpg"); });
    addExport("acHtml1", QStringLiteral("网页 (HTML)..."), [this] { ExportHtml(); });
    btnExport1->setMenu(menu);

    cbZoom1 = NewNamed<QComboBox>("cbZoom1", this);
    cbZoom1->addItems({QStringLiteral("整页"), QStringLiteral("页宽"), QStringLiteral("50%"),
                       QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                       QStringLiteral("200%")});
    btnFirst1 = NewNamed<QPushButton>("btnFirst1", QStringLiteral("|<"), this);
    btnFirst1->setToolTip(QStringLiteral("第一页"));
    btnPrior1 = NewNamed<QPushButton>("btnPrior1", QStringLiteral("<"), this);
    btnPrior1->setToolTip(QStringLiteral("上一页"));
    spnPage1 = NewNamed<QSpinBox>("spnPage1", this);
    btnNext1 = NewNamed<QPushButton>("btnNext1", QStringLiteral(">"), this);
    btnNext1->setToolTip(QStringLiteral("下一页"));
    btnLast1 = NewNamed<QPushButton>("btnLast1", QStringLiteral(">|"), this);
    btnLast1->setToolTip(QStringLiteral("最后一页"));
    for (QPushButton* b : {btnFirst1, btnPrior1, btnNext1, btnLast1}) {
        b->setFixedWidth(32);
    }
    lblPages1 = NewNamed<QLabel>("lblPages1", this);
    btnClose1 = NewNamed<QPushButton>("btnClose1", QStringLiteral("关闭"), this);
    bar->addWidget(btnPrint1);
    bar->addWidget(btnExport1);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("显示比例:"), this));
    bar->addWidget(cbZoom1);
    bar->addSpacing(12);
    bar->addWidget(btnFirst1);
    bar->addWidget(btnPrior1);
    bar->addWidget(spnPage1);
    bar->addWidget(btnNext1);
    bar->addWidget(btnLast1);
    bar->addWidget(lblPages1);
    bar->addStretch(1);
    bar->addWidget(btnClose1);

    sbPages1 = NewNamed<QScrollArea>("sbPages1", this);
    sbPages1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    sbPages1->setBackgroundRole(QPalette::Dark);
    PageView1 = new TRptPageView;
    PageView1->SetReport(&m_report);
    sbPages1->setWidget(PageView1);
    // Viewport resizes reach eventFilter, which refits the fit modes.
    sbPages1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(sbPages1, 1);

    const int pages = m_report.PageCount();
    // With no pages the spin box runs 0..1; otherwise 1..page count.
    spnPage1->setRange(pages > 0 ? 1 : 0, qMax(1, pages));
    lblPages1->setText(QStringLiteral("共 %1 页").arg(pages));

    connect(btnPrint1, &QPushButton::clicked, this, [this] { PrintBtn1Click(); });
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFirst1, &QPushButton::clicked, this, [this] { GotoPage(1); });
    connect(btnPrior1, &QPushButton::clicked, this, [this] { GotoPage(CurrentPage() - 1); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { GotoPage(CurrentPage() + 1); });
    connect(btnLast1, &QPushButton::clicked, this, [this] { GotoPage(m_report.PageCount()); });
    connect(spnPage1, &QSpinBox::valueChanged, this, [this](int page) {
        // UpdatePageControls sets the spin box itself with m_updating raised, and that must not
        // start another GotoPage.
        if (!m_updating) {
            GotoPage(page);
        }
    });
    connect(cbZoom1, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { SetZoomText(text); });
    connect(sbPages1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // GotoPage raises m_updating around its own setValue, so only scrolling by the user gets
        // past this test.
        if (m_updating || m_report.Pages.isEmpty()) {
            return;
        }
        // scrolled by hand: the page whose top is in view
        m_page = PageView1->PageAt(value + kGap) + 1;
        UpdatePageControls();
    });

    // Without a primary screen a 1280x900 area is assumed; the window is at most 1100x900 and 40
    // px smaller than the screen.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 900);
    resize(qMin(1100, screen.width() - 40), qMin(900, screen.height() - 40));
    cbZoom1->setCurrentText(QStringLiteral("页宽"));
    SetZoomText(cbZoom1->currentText());
    UpdatePageControls();
}

void TPreviewFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        CentreOn(parentWidget());
    }
}

void TPreviewFrm::SetZoomText(const QString& text) {
    if (m_report.Pages.isEmpty()) {
        return;
    }
    const TRptPreparedPage& page = m_report.Pages[0];
    const double base = PageView1->BasePixelsPerMm();
    const QSize area = sbPages1->viewport()->size();
    double zoom = 1.0;
    if (text == QStringLiteral("整页")) {
        zoom = qMin((area.width() - 2.0 * kGap) / (page.Width * base),
                    (area.height() - 2.0 * kGap) / (page.Height * base));
    } else if (text == QStringLiteral("页宽")) {
        zoom = (area.width() - 2.0 * kGap - 4) / (page.Width * base);
    } else {
        QString t = text;
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        zoom = ok ? v / 100.0 : 1.0;
    }
    // Read before zooming: the relayout can move the scroll bar, which the scroll handler would
    // turn into a different m_page.
    const int current = CurrentPage();
    PageView1->SetZoom(zoom);
    GotoPage(current);
}

int TPreviewFrm::CurrentPage() const {
    // 0 with no pages, otherwise the stored 1-based page.
    return m_report.Pages.isEmpty() ? 0 : m_page;
}

void TPreviewFrm::GotoPage(int page) {
    if (m_report.Pages.isEmpty()) {
        return;
    }
    // Out-of-range requests are clamped, so 0 goes to page 1 and count+1 to the last page.
    m_page = qBound(1, page, m_report.PageCount());
    m_updating = true;
    sbPages1->verticalScrollBar()->setValue(PageView1->PageTop(m_page - 1));
    m_updating = false;
    UpdatePageControls();
}

void TPreviewFrm::UpdatePageControls() {
    const int pages = m_report.PageCount();
    // Raised so the spin box's valueChanged handler does not call GotoPage again.
    m_updating = true;
    spnPage1->setValue(m_page);
    m_updating = false;
    btnFirst1->setEnabled(m_page > 1);
    btnPrior1->setEnabled(m_page > 1);
    // At either end the matching buttons are disabled; with one page all four are.
    btnNext1->setEnabled(m_page < pages);
    btnLast1->setEnabled(m_page < pages);
}

bool TPreviewFrm::eventFilter(QObject* watched, QEvent* event) {
    // m_fitting stops the refit's own viewport resize from starting another refit.
    if (event->type() == QEvent::Resize && watched == sbPages1->viewport() && !m_fitting) {
        const QString zoom = cbZoom1->currentText();
        if (zoom == QStringLiteral("整页") || zoom == QStringLiteral("页宽")) {
            // a scroll bar that comes or goes resizes the area again: fit once per change
            m_fitting = true;
            SetZoomText(zoom);
            m_fitting = false;
        }
    }
    // The event is always passed on; the filter never consumes it.
    return TaFrm::eventFilter(watched, event);
}

QString TPreviewFrm::AskFile(const QString& caption, const QString& filter, const QString& ext) {
    // The suggested name is the title made file-safe through SafeFileName, in the home directory.
    QString path = Prompt().SaveFileName(
        caption,
        QDir(QDir::homePath())
            .filePath(SafeFileName(m_title, QStringLiteral("报表")) + QLatin1Char('.') + ext),
        filter);
    // An empty path means the dialog was cancelled and is returned as is.
    if (path.isEmpty()) {
        return path;
    }
    // An extension is added only when the user typed none, e.g. "月报" becomes "月报.pdf" while
    // "月报.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + ext;
    }
    return path;
}

bool TPreviewFrm::ExportPdf(QString path) {
    if (path.isEmpty()) {
        path = AskFile(QStringLiteral("导出为 PDF 文件"), QStringLiteral("PDF 文件 (*.pdf)"),
                       QStringLiteral("pdf"));
    }
    if (path.isEmpty()) {
        return false;
    }
    // The wait cursor is restored on success and before rethrowing, so an export error reaches the
    // caller without leaving the cursor stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TRptExport::ToPdf(m_report, path, m_title);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

bool TPreviewFrm::ExportXlsx(QString path) {
    if (path.isEmpty()) {
        path = AskFile(QStringLiteral("导出为 Excel 工作簿"),
                       QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
    }
    if (path.isEmpty()) {
        return false;
    }
    // No wait cursor here; errors from ToXlsx propagate to the caller.
    TRptExport::ToXlsx(m_report, path, m_title);
    return true;
}

bool TPreviewFrm::ExportImages(const QString& format, QString path) {
    // "jpg" or "jpeg" select JPEG; any other format gives PNG.
    const bool jpeg = format == QLatin1String("jpg") || format == QLatin1String("jpeg");
    const QString ext = jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
    if (path.isEmpty()) {
        path = AskFile(QStringLiteral("导出为图片"),
                       jpeg ? QStringLiteral("JPEG 图片 (*.jpg *.jpeg)")
                            : QStringLiteral("PNG 图片 (*.png)"),
                       ext);
    }
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo fi(path);
    // With several pages the chosen file's folder and base name become the base for a set of files
    // handed to ToImages.
    if (m_report.PageCount() == 1) {
        // one page: exactly the file that was chosen
        const QImage image = TRptExport::PageImage(m_report, 0, 150);
        // 92 is QImage's 0-100 quality setting; a failed write is raised as EQzError rather than
        // returned as false.
        if (!image.save(path, jpeg ? "JPG" : "PNG", 92)) {
            throw EQzError(QStringLiteral("无法写入文件 %1.").arg(path));
        }
        return true;
    }
    TRptExport::ToImages(m_report, fi.absolutePath(), fi.completeBaseName(), ext, 150);
    return true;
}

bool TPreviewFrm::ExportHtml(QString path) {
    if (path.isEmpty()) {
        path = AskFile(QStringLiteral("导出为网页"), QStringLiteral("网页 (*.html *.htm)"),
                       QStringLiteral("html"));
    }
    if (path.isEmpty()) {
        return false;
    }
    TRptExport::ToHtml(m_report, path, m_title);
    return true;
}

void TPreviewFrm::PrintBtn1Click() {
    if (m_report.Pages.isEmpty()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    // The print dialog is limited to the report's own pages, 1..count.
    printer.setFromTo(1, m_report.PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setMinMax(1, m_report.PageCount());
    if (ExecModal(dialog) != QDialog::Accepted) {
        return;
    }
    // from and to stay 0 unless the user picked a page range in the dialog.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The wait cursor is restored on both paths, and a print error is rethrown.
        PrintReport(m_report, printer, from, to);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void ShowReportPreview(const TPreparedReport& report, const QString& title, QWidget* owner) {
    // The form lives on the stack and is shown modally, so this returns only after the window is
    // closed.
    TPreviewFrm frm(report, title, owner);
    ExecModal(frm);
}
