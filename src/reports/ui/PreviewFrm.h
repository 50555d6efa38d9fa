#pragma once
#include "reports/PreparedReport.h"
#include "widgets/BaseFrm.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The pages of a prepared report, one under the other, at a zoom.
class TRptPageView : public QWidget {
    Q_OBJECT
public:
    explicit TRptPageView(QWidget* parent = nullptr);
    void SetReport(const TPreparedReport* report);
    // Screen pixels per millimetre at 100 %.
    double BasePixelsPerMm() const;
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    // The top of a page in the view's coordinates.
    int PageTop(int page) const;
    // The page shown at a height of the view.
    int PageAt(int y) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Relayout();
    const TPreparedReport* m_report = nullptr;
    double m_zoom = 1.0;
    QVector<QRect> m_pages;
};

// The preview window (打印预览): pages at several zooms, page navigation, printing through
// the printer dialog and exports to PDF, .xlsx, PNG/JPEG pictures and HTML.
class TPreviewFrm : public TaFrm {
    Q_OBJECT
public:
    TPreviewFrm(const TPreparedReport& report, const QString& title, QWidget* parent = nullptr);

    QPushButton* btnPrint1;
    QToolButton* btnExport1;
    QComboBox* cbZoom1;
    QPushButton* btnFirst1;
    QPushButton* btnPrior1;
    QSpinBox* spnPage1;
    QPushButton* btnNext1;
    QPushButton* btnLast1;
    QLabel* lblPages1;
    QPushButton* btnClose1;
    QScrollArea* sbPages1;
    TRptPageView* PageView1;

    const TPreparedReport& Report() const { return m_report; }
    int CurrentPage() const; // 1-based
    void GotoPage(int page);
    // Exports; an empty path asks for a file. Return whether a file was written.
    bool ExportPdf(QString path = QString());
    bool ExportXlsx(QString path = QString());
    bool ExportImages(const QString& format, QString path = QString());
    bool ExportHtml(QString path = QString());
    void PrintBtn1Click();
    void SetZoomText(const QString& text);

protected:
    void PlaceWindow(bool firstShow) override;
    // The fitting zooms follow the page area's size, which is known only once laid out.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdatePageControls();
    QString AskFile(const QString& caption, const QString& filter, const QString& ext);
    TPreparedReport m_report;
    QString m_title;
    bool m_updating = false;
    bool m_fitting = false;
    int m_page = 1;
};

// Shows the preview modally.
void ShowReportPreview(const TPreparedReport& report, const QString& title, QWidget* owner);
