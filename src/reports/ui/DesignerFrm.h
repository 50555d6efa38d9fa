#pragma once
#include "reports/ReportTemplate.h"
#include "widgets/BaseFrm.h"

#include <QList>
#include <QPointF>
#include <QTreeWidget>
#include <QVector>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QTableWidget;
class QToolBar;
class TDesignerFrm;
class TRep;

// The bands of the template one under the other, each under a caption bar; objects are drawn
// as they will print, with the expressions as written. Objects are selected (Ctrl adds),
// moved and resized with the mouse; a band is sized by its lower edge.
class TRptDesignView : public QWidget {
    Q_OBJECT
public:
    explicit TRptDesignView(TDesignerFrm* owner);
    double PixelsPerMm() const;
    // Geometry, after Relayout: the caption bar and the area of each band.
    QRect BandCaption(int band) const { return m_captions.value(band); }
    QRect BandArea(int band) const { return m_areas.value(band); }
    // The band under a point of the view (its area or caption), -1 for none.
    int BandAt(const QPoint& p) const;
    // A point of the view in millimetres from the top left of the band's area.
    QPointF ToMm(int band, const QPoint& p) const;
    QRect ObjectRect(int band, int object) const;
    void Relayout();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class TDrag { None, Move, Resize, BandHeight, Rubber };
    TDesignerFrm* m_owner;
    QVector<QRect> m_captions;
    QVector<QRect> m_areas;
    TDrag m_drag = TDrag::None;
    int m_dragBand = -1;
    QPoint m_pressPos;
    QPoint m_rubberEnd;
};

// The data tree: the job's data sets with their fields, the variables and the functions.
// Items are dragged onto a band to become a text object.
class TRptDataTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TRptDataTree(QWidget* parent = nullptr);
    static QString MimeType();

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

// The report designer (报表设计) on the job's template.
class TDesignerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TDesignerFrm(TRep& job, QWidget* parent = nullptr);

    // A selected object, or a band when Object is -1.
    struct TSel {
        int Band = -1;
        int Object = -1;
        bool operator==(const TSel&) const = default;
    };

    QToolBar* tbMain1;
    QAction* acSave1;
    QAction* acSaveAs1;
    QAction* acOpen1;
    QAction* acUndo1;
    QAction* acRedo1;
    QAction* acText1;
    QAction* acLine1;
    QAction* acRect1;
    QAction* acPicture1;
    QAction* acBarcode1;
    QAction* acDelete1;
    QAction* acAlignLeft1;
    QAction* acAlignTop1;
    QAction* acSameWidth1;
    QAction* acSameHeight1;
    QAction* acAddBand1;
    QAction* acDeleteBand1;
    QAction* acBandUp1;
    QAction* acBandDown1;
    QAction* acPage1;
    QAction* acPreview1;
    QAction* acClose1;
    QComboBox* cbZoom1;
    TRptDataTree* tvData1;
    QTableWidget* tblProps1;
    QScrollArea* sbDesign1;
    TRptDesignView* DesignView1;
    QLabel* lblStatus1;

    const TRptTemplate& Template() const { return m_tpl; }
    TRep& Job() { return m_job; }
    bool Modified() const { return m_modified; }

    // Every change goes through here: one undo step.
    void Change(const std::function<void(TRptTemplate&)>& fn);
    void Undo();
    void Redo();
    bool CanUndo() const { return !m_undo.isEmpty(); }
    bool CanRedo() const { return !m_redo.isEmpty(); }

    const QList<TSel>& Selection() const { return m_sel; }
    void Select(int band, int object, bool add = false);
    void SelectBand(int band);
    void ClearSelection();
    // The band new objects go into: the selected one, else the first data band, else the first.
    int TargetBand() const;

    // Adds an object to a band and selects it; returns its index in the band.
    int AddObject(int band, TRptObjectKind kind, QPointF posMm, const QString& text = QString());
    void DeleteSelection();
    void MoveSelection(double dxMm, double dyMm);
    void ResizeSelection(double dwMm, double dhMm);
    // 0 left edges, 1 top edges, 2 same width, 3 same height: as the first selected object.
    void AlignSelection(int how);
    int AddBand(TRptBandKind kind);
    void DeleteBand();
    void MoveBand(int delta);
    // Sets a property of the selection by its caption in the property editor ("高(mm)").
    bool SetProperty(const QString& caption, const QVariant& value);
    QVariant PropertyValue(const QString& caption) const;

    bool Save();
    bool SaveAs(QString path = QString());
    bool Open(QString path = QString());
    void PreviewTemplate();
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }

    // For the view's dragging: the template as it was when the drag began, and the live one.
    void BeginDrag();
    void DragTo(const std::function<void(TRptTemplate&)>& fn);
    void EndDrag();

protected:
    bool PreviewKey(QKeyEvent* event) override;
    void PlaceWindow(bool firstShow) override;
    void reject() override;

private:
    friend class TRptDesignView;
    struct TProp;
    QList<TProp> Properties() const;
    void Refresh(bool layout = true);
    void RefreshProps();
    void RefreshActions();
    void BuildDataTree();
    void InsertFromTree(QTreeWidgetItem* item);
    bool ConfirmClose();

    TRep& m_job;
    TRptTemplate m_tpl;
    TRptTemplate m_dragBase;
    bool m_dragging = false;
    QVector<TRptTemplate> m_undo;
    QVector<TRptTemplate> m_redo;
    QList<TSel> m_sel;
    bool m_modified = false;
    double m_zoom = 1.0;
    bool m_refreshingProps = false;
};

// The report designer on the job's current template; modal.
void RunReportDesigner(TRep& job, QWidget* owner);
