/*
 * Implements the report designer dialog: a data tree whose items drag or double-click into bands
 * as text objects, a band view that draws and mouse-edits the template, and a property table
 * rebuilt from the selection. TDesignerFrm holds the working template m_tpl, the selection m_sel
 * of band and object indexes (object -1 meaning the band itself), and undo and redo stacks of
 * whole-template copies. Edits go through Change, which records undo only when the JSON differs.
 * Mouse drags run BeginDrag, DragTo and EndDrag instead, and record one step per drag. Properties
 * supplies getter and setter pairs shared by the table, SetProperty and PropertyValue.
 */
#include "reports/ui/DesignerFrm.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/DataSet.h"
#include "reports/Rep.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportRender.h"
#include "reports/ui/PreviewFrm.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleValidator>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMargin = 24;   // pixels left of the bands
constexpr int kCaption = 18;  // the caption bar of a band
constexpr int kGap = 6;       // between bands
constexpr double kGrid = 0.5; // millimetres: moves and sizes snap to it
// Once more snapshots than this are held, the oldest is dropped; Change and EndDrag both enforce
// it.
constexpr int kUndoDepth = 100;

// Rounds to the nearest half millimetre: 1.3 mm gives 2.6 halves, rounds to 3 and returns 1.5,
// while 1.2 gives 2.4, rounds to 2 and returns 1.0.
double Snap(double mm) {
    return std::round(mm / kGrid) * kGrid;
}

// Kinds that belong together share a colour, and the two data kinds fall to the default case.
QColor BandColor(TRptBandKind kind) {
    switch (kind) {
    case TRptBandKind::ReportTitle:
    case TRptBandKind::ReportSummary:
        return QColor(0x6A, 0x8C, 0x3C);
    case TRptBandKind::PageHeader:
    case TRptBandKind::PageFooter:
        return QColor(0x5B, 0x7B, 0xA8);
    case TRptBandKind::ColumnHeader:
    case TRptBandKind::DetailFooter:
        return QColor(0x8C, 0x6A, 0xA8);
    case TRptBandKind::GroupHeader:
    case TRptBandKind::GroupFooter:
        return QColor(0xA8, 0x7A, 0x3C);
    default:
        return QColor(0x3C, 0x8C, 0x8C);
    }
}

// An object as it is drawn in the designer: its text as written.
TRptPrim DesignPrim(const TRptObject& o) {
    // The rectangle is in millimetres relative to the band, the same units the band view later
    // scales by pixels per millimetre. Text keeps its bracket expressions unevaluated.
    TRptPrim p = StyledPrim(o, QRectF(o.Left, o.Top, o.Width, o.Height));
    switch (o.Kind) {
    case TRptObjectKind::Text:
        p.Text = o.Text;
        break;
    case TRptObjectKind::Line:
        // Built from the two end points without normalising, so a line with a negative width or
        // height keeps its direction.
        p.Rect = QRectF(QPointF(o.Left, o.Top), QPointF(o.Left + o.Width, o.Top + o.Height));
        break;
    case TRptObjectKind::Rect:
        break;
    case TRptObjectKind::Picture:
        p.Image = QImage::fromData(o.Picture);
        break;
    case TRptObjectKind::Barcode: {
        // the data is known only when printing: a sample of the same length shows the size
        QString sample = o.Text;
        sample.remove(QLatin1Char('['));
        sample.remove(QLatin1Char(']'));
        p.Text = o.ShowText ? o.Text : QString();
        // The sample only sets a length. "[d0.Code]" loses its brackets to become 7 characters, 7
        // / 3 gives 2, and the fixed pattern is repeated twice. Fewer than 6 characters also give
        // 2 repetitions.
        p.Bars = QStringLiteral("1101001000011011001100").repeated(qMax(2, int(sample.size()) / 3));
        break;
    }
    }
    return p;
}

// Only eight border sets have their own caption. Any other mix, such as left plus top, shows the
// catch-all caption, which is not among the choices offered in the property table.
QString BordersCaption(int b) {
    switch (b) {
    case bdNone:
        return QStringLiteral("无");
    case bdAll:
        return QStringLiteral("全部");
    case bdTop:
        return QStringLiteral("上");
    case bdBottom:
        return QStringLiteral("下");
    case bdTop | bdBottom:
        return QStringLiteral("上下");
    case bdLeft:
        return QStringLiteral("左");
    case bdRight:
        return QStringLiteral("右");
    case bdLeft | bdRight:
        return QStringLiteral("左右");
    default:
        return QStringLiteral("自定义");
    }
}

// An unknown caption returns current, so a set without a caption of its own survives being shown
// and applied again.
int BordersFromCaption(const QString& s, int current) {
    static const QList<QPair<QString, int>> all{{QStringLiteral("无"), bdNone},
                                                {QStringLiteral("全部"), bdAll},
                                                {QStringLiteral("上"), bdTop},
                                                {QStringLiteral("下"), bdBottom},
                                                {QStringLiteral("上下"), bdTop | bdBottom},
                                                {QStringLiteral("左"), bdLeft},
                                                {QStringLiteral("右"), bdRight},
                                                {QStringLiteral("左右"), bdLeft | bdRight}};
    for (const auto& [caption, value] : all) {
        if (caption == s) {
            return value;
        }
    }
    return current;
}

// Position equals the enum value. Getters use value(int) and setters use indexOf, where unknown
// text gives -1, which is clamped to 0 (Left or Top).
const QStringList kHAligns{QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右")};
const QStringList kVAligns{QStringLiteral("上"), QStringLiteral("居中"), QStringLiteral("下")};

} // namespace

// ---------------------------------------------------------------- properties

struct TDesignerFrm::TProp {
    // Caption is also the key that SetProperty and PropertyValue search by, so the captions in one
    // list must differ. Get and Set take the template as an argument and capture indexes rather
    // than references, so they work on the copy that Change hands them.
    enum TType { Text, Number, Bool, Choice, Button };
    QString Caption;
    TType Type = Text;
    QStringList Choices;
    bool Editable = false; // a choice that also takes typed text
    bool ReadOnly = false;
    std::function<QVariant(const TRptTemplate&)> Get;
    std::function<void(TRptTemplate&, const QVariant&)> Set;
};

// Returns one of three lists: page settings when nothing is selected, band settings when the first
// entry is a band, and object settings otherwise.
QList<TDesignerFrm::TProp> TDesignerFrm::Properties() const {
    QList<TProp> props;
    auto add = [&](const QString& caption, TProp::TType type,
                   std::function<QVariant(const TRptTemplate&)> get,
                   std::function<void(TRptTemplate&, const QVariant&)> set,
                   const QStringList& choices = {}) {
        TProp p;
        p.Caption = caption;
        p.Type = type;
        p.Get = std::move(get);
        p.Set = std::move(set);
        p.Choices = choices;
        props << p;
    };
    // Goes through the string so that typed text and stored doubles both work. Text that is no
    // number gives 0, which the clamps below then raise; e.g. the paper width becomes 20.
    auto num = [](const QVariant& v) { return v.toString().toDouble(); };

    if (m_sel.isEmpty()) {
        // The 20 mm floor matches the size below which FromJson refuses a template.
        add(
            QStringLiteral("纸宽(mm)"), TProp::Number,
            [](const TRptTemplate& t) { return t.Page.PaperWidth; },
            [num](TRptTemplate& t, const QVariant& v) { t.Page.PaperWidth = qMax(20.0, num(v)); });
        add(
            QStringLiteral("纸高(mm)"), TProp::Number,
            [](const TRptTemplate& t) { return t.Page.PaperHeight; },
            [num](TRptTemplate& t, const QVariant& v) { t.Page.PaperHeight = qMax(20.0, num(v)); });
        add(
            QStringLiteral("横向"), TProp::Bool,
            [](const TRptTemplate& t) { return t.Page.Landscape; },
            [](TRptTemplate& t, const QVariant& v) { t.Page.Landscape = v.toBool(); });
        add(
            QStringLiteral("左边距(mm)"), TProp::Number,
            [](const TRptTemplate& t) { return t.Page.MarginLeft; },
            [num](TRptTemplate& t, const QVariant& v) { t.Page.MarginLeft = qMax(0.0, num(v)); });
        add(
            QStringLiteral("上边距(mm)"), TProp::Number,
            [](const TRptTemplate& t) { return t.Page.MarginTop; },
            [num](TRptTemplate& t, const QVariant& v) { t.Page.MarginTop = qMax(0.0, num(v)); });
        add(
            QStringLiteral("右边距(mm)"), TProp::Number,
            [](const TRptTemplate& t) { return t.Page.MarginRight; },
            [num](TRptTemplate& t, const QVariant& v) { t.Page.MarginRight = qMax(0.0, num(v)); });
        add(
            QStringLiteral("下边距(mm)"), TProp::Number,
            [](const TRptTemplate& t) { return t.Page.MarginBottom; },
            [num](TRptTemplate& t, const QVariant& v) { t.Page.MarginBottom = qMax(0.0, num(v)); });
        return props;
    }

    // Only the first entry decides which list is built.
    const TSel first = m_sel.first();
    if (first.Object < 0) {
        const int b = first.Band;
        // Setters capture the band index b. A blank name is ignored, so a band always keeps a
        // name.
        add(
            QStringLiteral("名称"), TProp::Text,
            [b](const TRptTemplate& t) { return t.Bands[b].Name; },
            [b](TRptTemplate& t, const QVariant& v) {
                if (!v.toString().trimmed().isEmpty()) {
                    t.Bands[b].Name = v.toString().trimmed();
                }
            });
        // Shown only: its setter does nothing, and SetProperty refuses read-only rows.
        add(
            QStringLiteral("类型"), TProp::Text,
            [b](const TRptTemplate& t) { return TRptTemplate::KindCaption(t.Bands[b].Kind); },
            [](TRptTemplate&, const QVariant&) {});
        props.last().ReadOnly = true;
        add(
            QStringLiteral("高度(mm)"), TProp::Number,
            [b](const TRptTemplate& t) { return t.Bands[b].Height; },
            [b, num](TRptTemplate& t, const QVariant& v) {
                t.Bands[b].Height = qMax(0.0, num(v));
            });
        const TRptBand& band = m_tpl.Bands[b];
        if (band.IsData()) {
            // The empty first choice means no data set. Editable lets the user type a name that is
            // not in DataSetNames.
            QStringList sets{QString()};
            sets << m_job.DataSetNames();
            add(
                QStringLiteral("数据集"), TProp::Choice,
                [b](const TRptTemplate& t) { return t.Bands[b].DataSet; },
                [b](TRptTemplate& t, const QVariant& v) {
                    t.Bands[b].DataSet = v.toString().trimmed();
                },
                sets);
            props.last().Editable = true;
        }
        if (band.Kind == TRptBandKind::GroupHeader) {
            add(
                QStringLiteral("分组条件"), TProp::Text,
                [b](const TRptTemplate& t) { return t.Bands[b].Condition; },
                [b](TRptTemplate& t, const QVariant& v) { t.Bands[b].Condition = v.toString(); });
        }
        // A pointer to member lets one helper build the row for each bool field of the band.
        auto flag = [&](const QString& caption, bool TRptBand::*member) {
            add(
                caption, TProp::Bool,
                [b, member](const TRptTemplate& t) { return t.Bands[b].*member; },
                [b, member](TRptTemplate& t, const QVariant& v) {
                    t.Bands[b].*member = v.toBool();
                });
        };
        flag(QStringLiteral("可增长"), &TRptBand::CanGrow);
        flag(QStringLiteral("保持在一起"), &TRptBand::KeepTogether);
        flag(QStringLiteral("新页开始"), &TRptBand::StartNewPage);
        flag(QStringLiteral("底部打印"), &TRptBand::PrintOnBottom);
        // Repeat matters only for column and group headers, so only they show it.
        if (band.Kind == TRptBandKind::ColumnHeader || band.Kind == TRptBandKind::GroupHeader) {
            flag(QStringLiteral("每页重复"), &TRptBand::Repeat);
        }
        return props;
    }

    // objects: read from the first, written to every selected object
    const QList<TSel> sel = m_sel;
    // Wraps a field reader so that the row reads from the first selected object.
    auto get = [first](auto fn) {
        return [first, fn](const TRptTemplate& t) -> QVariant {
            return fn(t.Bands[first.Band].Objects[first.Object]);
        };
    };
    // Writes to every selected object, skipping band entries and any indexes the given template no
    // longer has.
    auto setAll = [sel](auto fn) {
        return [sel, fn](TRptTemplate& t, const QVariant& v) {
            for (const TSel& s : sel) {
                if (s.Object >= 0 && s.Band < t.Bands.size() &&
                    s.Object < t.Bands[s.Band].Objects.size()) {
                    fn(t.Bands[s.Band].Objects[s.Object], v);
                }
            }
        };
    };
    // Only the first object's kind decides which rows appear. The setters still write to every
    // selected object, whatever its kind.
    const TRptObject& o = m_tpl.Bands[first.Band].Objects[first.Object];
    // Renames only the first object, and a blank name is ignored.
    add(QStringLiteral("名称"), TProp::Text, get([](const TRptObject& x) { return x.Name; }),
        [first](TRptTemplate& t, const QVariant& v) {
            if (!v.toString().trimmed().isEmpty()) {
                t.Bands[first.Band].Objects[first.Object].Name = v.toString().trimmed();
            }
        });
    // Position and size rows take the number as typed with no clamp, unlike mouse moves, which
    // stop at 0.
    add(QStringLiteral("左(mm)"), TProp::Number, get([](const TRptObject& x) { return x.Left; }),
        setAll([num](TRptObject& x, const QVariant& v) { x.Left = num(v); }));
    add(QStringLiteral("上(mm)"), TProp::Number, get([](const TRptObject& x) { return x.Top; }),
        setAll([num](TRptObject& x, const QVariant& v) { x.Top = num(v); }));
    add(QStringLiteral("宽(mm)"), TProp::Number, get([](const TRptObject& x) { return x.Width; }),
        setAll([num](TRptObject& x, const QVariant& v) { x.Width = num(v); }));
    add(QStringLiteral("高(mm)"), TProp::Number, get([](const TRptObject& x) { return x.Height; }),
        setAll([num](TRptObject& x, const QVariant& v) { x.Height = num(v); }));
    const bool text = o.Kind == TRptObjectKind::Text;
    if (text || o.Kind == TRptObjectKind::Barcode) {
        add(text ? QStringLiteral("文本") : QStringLiteral("条码数据"), TProp::Text,
            get([](const TRptObject& x) { return x.Text; }),
            setAll([](TRptObject& x, const QVariant& v) { x.Text = v.toString(); }));
    }
    if (text) {
        add(QStringLiteral("格式"), TProp::Choice,
            get([](const TRptObject& x) { return x.Format; }),
            setAll([](TRptObject& x, const QVariant& v) { x.Format = v.toString().trimmed(); }),
            {QString(), QStringLiteral("Money"), QStringLiteral("Qty"), QStringLiteral("Price"),
             QStringLiteral(",0.00"), QStringLiteral("0.00"), QStringLiteral("0.##"),
             QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日")});
        props.last().Editable = true;
        add(QStringLiteral("水平对齐"), TProp::Choice,
            get([](const TRptObject& x) { return kHAligns.value(int(x.HAlign)); }),
            setAll([](TRptObject& x, const QVariant& v) {
                // Text outside kHAligns gives index -1, which becomes 0.
                x.HAlign = TRptHAlign(qMax(0, int(kHAligns.indexOf(v.toString()))));
            }),
            kHAligns);
        add(QStringLiteral("垂直对齐"), TProp::Choice,
            get([](const TRptObject& x) { return kVAligns.value(int(x.VAlign)); }),
            setAll([](TRptObject& x, const QVariant& v) {
                x.VAlign = TRptVAlign(qMax(0, int(kVAligns.indexOf(v.toString()))));
            }),
            kVAligns);
    }
    if (text || o.Kind == TRptObjectKind::Barcode) {
        add(QStringLiteral("字体"), TProp::Text,
            get([](const TRptObject& x) { return x.Font.Family; }),
            setAll(
                [](TRptObject& x, const QVariant& v) { x.Font.Family = v.toString().trimmed(); }));
        add(QStringLiteral("字号"), TProp::Number,
            get([](const TRptObject& x) { return x.Font.Size; }),
            setAll([num](TRptObject& x, const QVariant& v) {
                // Clamped to 4–72 points: 100 becomes 72 and 2 becomes 4.
                x.Font.Size = qBound(4.0, num(v), 72.0);
            }));
    }
    if (text) {
        add(QStringLiteral("粗体"), TProp::Bool,
            get([](const TRptObject& x) { return x.Font.Bold; }),
            setAll([](TRptObject& x, const QVariant& v) { x.Font.Bold = v.toBool(); }));
        add(QStringLiteral("斜体"), TProp::Bool,
            get([](const TRptObject& x) { return x.Font.Italic; }),
            setAll([](TRptObject& x, const QVariant& v) { x.Font.Italic = v.toBool(); }));
        add(QStringLiteral("下划线"), TProp::Bool,
            get([](const TRptObject& x) { return x.Font.Underline; }),
            setAll([](TRptObject& x, const QVariant& v) { x.Font.Underline = v.toBool(); }));
        // Choosing a caption writes its set of lines. When the current set has only the catch-all
        // caption, the table adds it as an extra choice so it can be shown.
        add(QStringLiteral("边框"), TProp::Choice,
            get([](const TRptObject& x) { return BordersCaption(x.Borders); }),
            setAll([](TRptObject& x, const QVariant& v) {
                x.Borders = BordersFromCaption(v.toString(), x.Borders);
            }),
            {QStringLiteral("无"), QStringLiteral("全部"), QStringLiteral("上"),
             QStringLiteral("下"), QStringLiteral("上下"), QStringLiteral("左"),
             QStringLiteral("右"), QStringLiteral("左右")});
        add(QStringLiteral("自动换行"), TProp::Bool,
            get([](const TRptObject& x) { return x.WordWrap; }),
            setAll([](TRptObject& x, const QVariant& v) { x.WordWrap = v.toBool(); }));
        add(QStringLiteral("自动高度"), TProp::Bool,
            get([](const TRptObject& x) { return x.AutoHeight; }),
            setAll([](TRptObject& x, const QVariant& v) { x.AutoHeight = v.toBool(); }));
        add(QStringLiteral("零值不显示"), TProp::Bool,
            get([](const TRptObject& x) { return x.HideZeros; }),
            setAll([](TRptObject& x, const QVariant& v) { x.HideZeros = v.toBool(); }));
        add(QStringLiteral("内边距(mm)"), TProp::Number,
            get([](const TRptObject& x) { return x.Padding; }),
            setAll([num](TRptObject& x, const QVariant& v) { x.Padding = qMax(0.0, num(v)); }));
    }
    // Line width applies to text borders, lines and rectangles, with a floor of 0.05 mm.
    if (o.Kind != TRptObjectKind::Picture && o.Kind != TRptObjectKind::Barcode) {
        add(QStringLiteral("线宽(mm)"), TProp::Number,
            get([](const TRptObject& x) { return x.LineWidth; }),
            setAll([num](TRptObject& x, const QVariant& v) { x.LineWidth = qMax(0.05, num(v)); }));
    }
    add(QStringLiteral("随区拉伸"), TProp::Bool,
        get([](const TRptObject& x) { return x.StretchToBand; }),
        setAll([](TRptObject& x, const QVariant& v) { x.StretchToBand = v.toBool(); }));
    if (o.Kind != TRptObjectKind::Picture) {
        add(QStringLiteral("颜色"), TProp::Text,
            get([](const TRptObject& x) { return x.Color.name(); }),
            setAll([](TRptObject& x, const QVariant& v) {
                // A colour name that QColor cannot parse is ignored, keeping the old colour.
                const QColor c(v.toString().trimmed());
                if (c.isValid()) {
                    x.Color = c;
                }
            }));
    }
    if (text || o.Kind == TRptObjectKind::Rect) {
        // Empty or unparsable text gives an invalid colour, which is how a fill is removed.
        add(QStringLiteral("填充色"), TProp::Text,
            get([](const TRptObject& x) { return x.Fill.isValid() ? x.Fill.name() : QString(); }),
            setAll(
                [](TRptObject& x, const QVariant& v) { x.Fill = QColor(v.toString().trimmed()); }));
    }
    if (o.Kind == TRptObjectKind::Picture) {
        add(QStringLiteral("保持比例"), TProp::Bool,
            get([](const TRptObject& x) { return x.KeepAspect; }),
            setAll([](TRptObject& x, const QVariant& v) { x.KeepAspect = v.toBool(); }));
        // The getter yields a label for the button (none, or a byte count), while the setter
        // expects the image bytes that the button handler passes in.
        add(QStringLiteral("图片"), TProp::Button, get([](const TRptObject& x) {
                return x.Picture.isEmpty() ? QStringLiteral("(无)")
                                           : QStringLiteral("%1 字节").arg(x.Picture.size());
            }),
            setAll([](TRptObject& x, const QVariant& v) { x.Picture = v.toByteArray(); }));
    }
    if (o.Kind == TRptObjectKind::Barcode) {
        add(QStringLiteral("显示文字"), TProp::Bool,
            get([](const TRptObject& x) { return x.ShowText; }),
            setAll([](TRptObject& x, const QVariant& v) { x.ShowText = v.toBool(); }));
    }
    return props;
}

// ---------------------------------------------------------------- data tree

TRptDataTree::TRptDataTree(QWidget* parent) : QTreeWidget(parent) {
    // Drag-only with single selection: items are dragged out into bands, and nothing can be
    // dropped on the tree.
    setObjectName(QStringLiteral("tvData1"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("数据"), QStringLiteral("标题")});
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// Shared by the tree and the band view, which accepts drops only in this format.
QString TRptDataTree::MimeType() {
    return QStringLiteral("application/x-qzreport-text");
}

QStringList TRptDataTree::mimeTypes() const {
    return {MimeType()};
}

QMimeData* TRptDataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only items that carry text in UserRole can be dragged. Data set headers carry none, and a
    // null result cancels the drag.
    if (items.isEmpty() || items.first()->data(0, Qt::UserRole).toString().isEmpty()) {
        return nullptr;
    }
    auto* mime = new QMimeData;
    mime->setData(MimeType(), items.first()->data(0, Qt::UserRole).toString().toUtf8());
    // The text is also set as plain text, so other drop targets receive it.
    mime->setText(items.first()->data(0, Qt::UserRole).toString());
    return mime;
}

// ---------------------------------------------------------------- design view

TRptDesignView::TRptDesignView(TDesignerFrm* owner) : QWidget(nullptr), m_owner(owner) {
    // Mouse tracking lets mouseMoveEvent change the cursor over band edges with no button pressed.
    // Strong focus lets the view hold the focus that PreviewKey requires before it handles arrows
    // and Delete.
    setObjectName(QStringLiteral("DesignView1"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

double TRptDesignView::PixelsPerMm() const {
    // Logical dots per inch over 25.4 mm per inch, times the zoom; 96 dpi at 100% gives about 3.78
    // pixels per millimetre.
    return logicalDpiX() / 25.4 * m_owner->Zoom();
}

// Stacks the bands top to bottom: a gap, then each band's caption bar and area, each band followed
// by a gap. At 3.78 px/mm a 10 mm band gets a 38-pixel area, and an area is never under 4 pixels,
// so even a zero-height band can be hit. Must run after band heights, page size or zoom change,
// because hit tests use these cached rectangles.
void TRptDesignView::Relayout() {
    const TRptTemplate& t = m_owner->Template();
    const double ppm = PixelsPerMm();
    // Every area is as wide as the page content, which is the paper minus both side margins for
    // the current orientation.
    const int width = int(std::lround(t.Page.ContentWidth() * ppm));
    m_captions.clear();
    m_areas.clear();
    int y = kGap;
    for (const TRptBand& b : t.Bands) {
        m_captions << QRect(kMargin, y, width, kCaption);
        y += kCaption;
        const int h = qMax(4, int(std::lround(b.Height * ppm)));
        m_areas << QRect(kMargin, y, width, h);
        y += h + kGap;
    }
    // The fixed size makes the scroll area scroll, and it is never less than 200 pixels high.
    setFixedSize(width + 2 * kMargin, qMax(y + kGap, 200));
    update();
}

QSize TRptDesignView::sizeHint() const {
    return size();
}

int TRptDesignView::BandAt(const QPoint& p) const {
    for (int i = 0; i < m_areas.size(); ++i) {
        // The area is widened 4 pixels downward so the band-height handle just below it still
        // belongs to the band. The first matching band wins.
        if (m_captions[i].contains(p) || m_areas[i].adjusted(0, 0, 0, 4).contains(p)) {
            return i;
        }
    }
    return -1;
}

QPointF TRptDesignView::ToMm(int band, const QPoint& p) const {
    const QRect a = m_areas.value(band);
    const double ppm = PixelsPerMm();
    // Millimetres relative to the band area's top-left corner. The result is negative to the left
    // of or above the area, and an unknown band measures from the widget origin.
    return QPointF((p.x() - a.left()) / ppm, (p.y() - a.top()) / ppm);
}

QRect TRptDesignView::ObjectRect(int band, int object) const {
    const TRptObject& o = m_owner->Template().Bands[band].Objects[object];
    const double ppm = PixelsPerMm();
    const QRect a = m_areas.value(band);
    QRectF r(a.left() + o.Left * ppm, a.top() + o.Top * ppm, o.Width * ppm, o.Height * ppm);
    // Normalised so that lines with a negative width or height still get a proper box, then grown
    // by a pixel each way so thin objects stay visible and clickable.
    return r.normalized().toAlignedRect().adjusted(-1, -1, 1, 1);
}

void TRptDesignView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xC8, 0xC8, 0xC8));
    const TRptTemplate& t = m_owner->Template();
    const double ppm = PixelsPerMm();
    const QList<TDesignerFrm::TSel>& sel = m_owner->Selection();
    for (int i = 0; i < t.Bands.size() && i < m_areas.size(); ++i) {
        const TRptBand& b = t.Bands[i];
        // The caption is highlighted only when the band itself is selected, not one of its
        // objects.
        const bool bandSelected = sel.contains(TDesignerFrm::TSel{i, -1});
        // caption bar
        p.fillRect(m_captions[i], bandSelected ? QColor(0xE0, 0x8A, 0x1E) : BandColor(b.Kind));
        p.setPen(Qt::white);
        p.setFont(QFont(font().family(), 9));
        QString caption = TRptTemplate::KindCaption(b.Kind) + QStringLiteral(": ") + b.Name;
        if (b.IsData()) {
            caption += QStringLiteral("  [%1]").arg(b.DataSet.isEmpty() ? QStringLiteral("一行")
                                                                        : b.DataSet);
        }
        if (b.Kind == TRptBandKind::GroupHeader && !b.Condition.isEmpty()) {
            caption += QStringLiteral("  分组: ") + b.Condition;
        }
        p.drawText(m_captions[i].adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        // area with a grid of dots every 5 mm
        const QRect a = m_areas[i];
        p.fillRect(a, Qt::white);
        p.setPen(QColor(0xD8, 0xD8, 0xD8));
        // Dots every 5 mm from the area's top-left corner; at 3.78 px/mm that is about every 19
        // pixels.
        for (double x = 5; x * ppm < a.width(); x += 5) {
            for (double y = 5; y * ppm < a.height(); y += 5) {
                p.drawPoint(QPointF(a.left() + x * ppm, a.top() + y * ppm));
            }
        }
        // objects as they print, texts as written
        p.save();
        p.setClipRect(a);
        p.translate(a.topLeft());
        // The band's objects are drawn by the same painter that draws prepared pages, after
        // translating to the band's top-left so object millimetres start at 0. The clip keeps any
        // overflow inside the area.
        TRptPreparedPage page;
        for (const TRptObject& o : b.Objects) {
            page.Prims << DesignPrim(o);
        }
        TRptPaint::PaintPage(p, page, ppm);
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        for (const TRptObject& o : b.Objects) {
            // A dotted outline marks objects that would otherwise have no full visible edge: text
            // without all four borders, pictures and barcodes. Lines and rectangles draw their own
            // edges.
            if ((o.Kind == TRptObjectKind::Text && o.Borders != bdAll) ||
                o.Kind == TRptObjectKind::Picture || o.Kind == TRptObjectKind::Barcode) {
                p.drawRect(QRectF(o.Left * ppm, o.Top * ppm, o.Width * ppm, o.Height * ppm));
            }
        }
        p.restore();
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DashLine));
        p.drawLine(a.bottomLeft(), a.bottomRight());
    }
    // selection handles
    p.setPen(QPen(QColor(0x1E, 0x64, 0xDC), 1));
    for (const TDesignerFrm::TSel& s : sel) {
        // Selection entries are checked because they may still point to objects that a change
        // removed.
        if (s.Object < 0 || s.Band >= t.Bands.size() ||
            s.Object >= t.Bands[s.Band].Objects.size()) {
            continue;
        }
        const QRect r = ObjectRect(s.Band, s.Object);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setBrush(QColor(0x1E, 0x64, 0xDC));
        // Eight handles are drawn, but mousePressEvent resizes only from the bottom-right one.
        for (const QPoint& h :
             {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
              QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
              QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())}) {
            p.drawRect(QRect(h - QPoint(2, 2), QSize(5, 5)));
        }
    }
    if (m_drag == TDrag::Rubber) {
        p.setBrush(QColor(0x1E, 0x64, 0xDC, 40));
        p.setPen(QPen(QColor(0x1E, 0x64, 0xDC), 1, Qt::DashLine));
        p.drawRect(QRect(m_pressPos, m_rubberEnd).normalized());
    }
}

// Tests in priority order. Outside every band clears the selection. Within 3 pixels of an area's
// bottom starts a band-height drag. The caption selects the band. Near the bottom-right of a
// single selected object starts a resize. An object under the pointer is selected or moved. Empty
// area starts a rubber band.
void TRptDesignView::mousePressEvent(QMouseEvent* e) {
    setFocus();
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const QPoint pos = e->position().toPoint();
    m_pressPos = pos;
    m_rubberEnd = pos;
    const int band = BandAt(pos);
    // Ctrl or Shift toggles objects in the selection instead of replacing it.
    const bool add = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (band < 0) {
        m_owner->ClearSelection();
        return;
    }
    const QRect area = m_areas[band];
    if (qAbs(pos.y() - area.bottom()) <= 3) {
        m_drag = TDrag::BandHeight;
        m_dragBand = band;
        m_owner->SelectBand(band);
        m_owner->BeginDrag();
        return;
    }
    if (m_captions[band].contains(pos)) {
        m_owner->SelectBand(band);
        return;
    }
    const QList<TDesignerFrm::TSel>& sel = m_owner->Selection();
    if (sel.size() == 1 && sel.first().Object >= 0 && sel.first().Band == band) {
        const QRect r = ObjectRect(band, sel.first().Object);
        // Within 6 pixels of the corner, counted as horizontal plus vertical distance.
        if ((pos - r.bottomRight()).manhattanLength() <= 6) {
            m_drag = TDrag::Resize;
            m_owner->BeginDrag();
            return;
        }
    }
    const QList<TRptObject>& objects = m_owner->Template().Bands[band].Objects;
    // Searches from the last object back, since later objects are drawn on top and should be hit
    // first.
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        if (!ObjectRect(band, i).adjusted(-2, -2, 2, 2).contains(pos)) {
            continue;
        }
        const TDesignerFrm::TSel s{band, i};
        // With a modifier, the click only toggles the object and starts no drag.
        if (add) {
            m_owner->Select(band, i, true);
            return;
        }
        // Clicking an object that is already selected keeps the other selected objects, so they
        // all move together.
        if (!sel.contains(s)) {
            m_owner->Select(band, i);
        }
        m_drag = TDrag::Move;
        m_owner->BeginDrag();
        return;
    }
    // Without a modifier, the band is selected at once. A rubber band that catches objects
    // replaces the selection either way.
    if (!add) {
        m_owner->SelectBand(band);
    }
    m_drag = TDrag::Rubber;
    m_dragBand = band;
}

void TRptDesignView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // With no button held, only the cursor changes, to a vertical-resize cursor over a band's
    // bottom edge.
    if (m_drag == TDrag::None) {
        const int band = BandAt(pos);
        const bool edge = band >= 0 && qAbs(pos.y() - m_areas[band].bottom()) <= 3;
        setCursor(edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    const double ppm = PixelsPerMm();
    // Offsets are taken from the press point, not the last move, and are snapped: 20 pixels at
    // 3.78 px/mm is 5.29 mm, which snaps to 5.5. DragTo applies them to the snapshot from
    // BeginDrag, so they never accumulate.
    const double dx = Snap((pos.x() - m_pressPos.x()) / ppm);
    const double dy = Snap((pos.y() - m_pressPos.y()) / ppm);
    const QList<TDesignerFrm::TSel> sel = m_owner->Selection();
    switch (m_drag) {
    case TDrag::Move:
        m_owner->DragTo([&](TRptTemplate& t) {
            for (const TDesignerFrm::TSel& s : sel) {
                if (s.Object >= 0) {
                    TRptObject& o = t.Bands[s.Band].Objects[s.Object];
                    // Moved objects stop at the band's left and top edges.
                    o.Left = qMax(0.0, o.Left + dx);
                    o.Top = qMax(0.0, o.Top + dy);
                }
            }
        });
        break;
    case TDrag::Resize:
        m_owner->DragTo([&](TRptTemplate& t) {
            for (const TDesignerFrm::TSel& s : sel) {
                if (s.Object >= 0) {
                    TRptObject& o = t.Bands[s.Band].Objects[s.Object];
                    const bool line = o.Kind == TRptObjectKind::Line;
                    // Lines may shrink past zero and flip direction, while other kinds keep at
                    // least 1 mm.
                    o.Width = line ? o.Width + dx : qMax(1.0, o.Width + dx);
                    o.Height = line ? o.Height + dy : qMax(1.0, o.Height + dy);
                }
            }
        });
        break;
    case TDrag::BandHeight:
        m_owner->DragTo([&](TRptTemplate& t) {
            // Taken from the snapshot height, so dragging 4 mm up from a 3 mm band gives the 1 mm
            // floor.
            t.Bands[m_dragBand].Height = qMax(1.0, t.Bands[m_dragBand].Height + dy);
        });
        break;
    case TDrag::Rubber:
        // The rubber band only repaints; the template changes only on release.
        m_rubberEnd = pos;
        update();
        break;
    default:
        break;
    }
}

void TRptDesignView::mouseReleaseEvent(QMouseEvent*) {
    const TDrag drag = m_drag;
    m_drag = TDrag::None;
    // Every drag that began with BeginDrag ends here, recording one undo step if the template
    // changed.
    if (drag == TDrag::Move || drag == TDrag::Resize || drag == TDrag::BandHeight) {
        m_owner->EndDrag();
    } else if (drag == TDrag::Rubber) {
        const QRect r = QRect(m_pressPos, m_rubberEnd).normalized();
        // A drag of at most 3 pixels each way counts as a click and keeps the band selection made
        // on press. Otherwise, objects in the pressed band that touch the rectangle are selected,
        // even if they lie partly outside it.
        if (r.width() > 3 || r.height() > 3) {
            const QList<TRptObject>& objects = m_owner->Template().Bands[m_dragBand].Objects;
            bool first = true;
            for (int i = 0; i < objects.size(); ++i) {
                if (ObjectRect(m_dragBand, i).intersects(r)) {
                    // The first hit replaces the selection, and later hits are added to it.
                    m_owner->Select(m_dragBand, i, !first);
                    first = false;
                }
            }
        }
        update();
    }
}

// Edits the text of a single selected text or barcode object when the double-click lands on it.
void TRptDesignView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QList<TDesignerFrm::TSel>& sel = m_owner->Selection();
    if (sel.size() != 1 || sel.first().Object < 0) {
        return;
    }
    if (!ObjectRect(sel.first().Band, sel.first().Object).contains(e->position().toPoint())) {
        return;
    }
    const TRptObject& o = m_owner->Template().Bands[sel.first().Band].Objects[sel.first().Object];
    if (o.Kind != TRptObjectKind::Text && o.Kind != TRptObjectKind::Barcode) {
        return;
    }
    QString text = o.Text;
    if (Prompt().InputText(QStringLiteral("编辑文本"),
                           QStringLiteral("文本 (方括号中为表达式, 如 [d0.Code]):"), text)) {
        // Goes through SetProperty so the edit can be undone. The captions must match the rows
        // built by Properties.
        m_owner->SetProperty(o.Kind == TRptObjectKind::Text ? QStringLiteral("文本")
                                                            : QStringLiteral("条码数据"),
                             text);
    }
}

void TRptDesignView::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(TRptDataTree::MimeType())) {
        e->acceptProposedAction();
    }
}

void TRptDesignView::dragMoveEvent(QDragMoveEvent* e) {
    const int band = BandAt(e->position().toPoint());
    // Drops are accepted only over a band.
    if (band >= 0 && e->mimeData()->hasFormat(TRptDataTree::MimeType())) {
        e->acceptProposedAction();
    } else {
        e->ignore();
    }
}

void TRptDesignView::dropEvent(QDropEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int band = BandAt(pos);
    if (band < 0) {
        e->ignore();
        return;
    }
    const QString text = QString::fromUtf8(e->mimeData()->data(TRptDataTree::MimeType()));
    QPointF mm = ToMm(band, pos);
    // The drop point in millimetres within the band is clamped to 0 and snapped; e.g. 12.3 mm
    // becomes 12.5.
    mm.setX(Snap(qMax(0.0, mm.x())));
    mm.setY(Snap(qMax(0.0, mm.y())));
    m_owner->AddObject(band, TRptObjectKind::Text, mm, text);
    e->acceptProposedAction();
}

// ---------------------------------------------------------------- window

TDesignerFrm::TDesignerFrm(TRep& job, QWidget* parent)
    : TaFrm(parent), m_job(job), m_tpl(job.Template()) {
    // The designer edits m_tpl, which starts from the job's template. Save hands it back with
    // SetTemplate.
    setObjectName(QStringLiteral("DesignerFrm"));
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(job.TemplateTitle()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);

    tbMain1 = NewNamed<QToolBar>("tbMain1", this);
    tbMain1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbMain1->setIconSize(QSize(18, 18));
    // each action's icon: its name without "ac" and "1", lower case ("acSaveAs1" -> saveas)
    static const QHash<QString, QString> icons{{"acDelete1", "cleardata"}, {"acClose1", "exit"}};
    // Creates a toolbar action whose icon comes from its object name, with a tooltip and an
    // optional shortcut, and connects it to fn.
    auto action = [&](const char* name, const QString& text, const QString& tip,
                      std::function<void()> fn, const QKeySequence& key = QKeySequence()) {
        const QString objectName = QLatin1String(name);
        const QString icon =
            icons.value(objectName, objectName.mid(2, objectName.size() - 3).toLower());
        QAction* a = tbMain1->addAction(ProgramIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        if (!key.isEmpty()) {
            a->setShortcut(key);
        }
        connect(a, &QAction::triggered, this, [fn] { fn(); });
        return a;
    };
    acSave1 = action(
        "acSave1", QStringLiteral("保存"), QStringLiteral("保存到数据库中的这个报表"),
        [this] { Save(); }, QKeySequence::Save);
    acSaveAs1 = action("acSaveAs1", QStringLiteral("另存为"), QStringLiteral("存为报表模板文件"),
                       [this] { SaveAs(); });
    acOpen1 = action("acOpen1", QStringLiteral("打开"), QStringLiteral("从报表模板文件读入"),
                     [this] { Open(); });
    tbMain1->addSeparator();
    acUndo1 = action(
        "acUndo1", QStringLiteral("撤销"), QString(), [this] { Undo(); }, QKeySequence::Undo);
    acRedo1 = action(
        "acRedo1", QStringLiteral("重做"), QString(), [this] { Redo(); }, QKeySequence::Redo);
    tbMain1->addSeparator();
    auto adder = [this](TRptObjectKind kind) {
        // New objects go to the top-left corner of TargetBand.
        return [this, kind] {
            const int band = TargetBand();
            if (band < 0) {
                ShowInfo(QStringLiteral("请先添加一个报表区."));
                return;
            }
            AddObject(band, kind, QPointF(0, 0));
        };
    };
    acText1 = action("acText1", QStringLiteral("文本"), QStringLiteral("在选中的区中添加文本"),
                     adder(TRptObjectKind::Text));
    acLine1 = action("acLine1", QStringLiteral("直线"), QString(), adder(TRptObjectKind::Line));
    acRect1 = action("acRect1", QStringLiteral("矩形"), QString(), adder(TRptObjectKind::Rect));
    acPicture1 =
        action("acPicture1", QStringLiteral("图片"), QString(), adder(TRptObjectKind::Picture));
    acBarcode1 =
        action("acBarcode1", QStringLiteral("条码"), QString(), adder(TRptObjectKind::Barcode));
    acDelete1 = action("acDelete1", QStringLiteral("删除"), QStringLiteral("删除选中的对象"),
                       [this] { DeleteSelection(); });
    tbMain1->addSeparator();
    acAlignLeft1 =
        action("acAlignLeft1", QStringLiteral("左对齐"), QString(), [this] { AlignSelection(0); });
    acAlignTop1 =
        action("acAlignTop1", QStringLiteral("顶对齐"), QString(), [this] { AlignSelection(1); });
    acSameWidth1 =
        action("acSameWidth1", QStringLiteral("等宽"), QString(), [this] { AlignSelection(2); });
    acSameHeight1 =
        action("acSameHeight1", QStringLiteral("等高"), QString(), [this] { AlignSelection(3); });
    tbMain1->addSeparator();
    // Added directly rather than through action, because it opens a menu of every band kind in
    // BandKinds order instead of running a function. Instant popup opens that menu on a plain
    // click.
    acAddBand1 =
        tbMain1->addAction(ProgramIcon(QStringLiteral("addband")), QStringLiteral("添加区"));
    acAddBand1->setObjectName(QStringLiteral("acAddBand1"));
    auto* bandMenu = NewNamed<QMenu>("pmBands1", this);
    for (TRptBandKind kind : TRptTemplate::BandKinds()) {
        QAction* a = bandMenu->addAction(TRptTemplate::KindCaption(kind));
        a->setObjectName(QStringLiteral("acBand") + TRptTemplate::KindName(kind));
        connect(a, &QAction::triggered, this, [this, kind] { AddBand(kind); });
    }
    acAddBand1->setMenu(bandMenu);
    if (auto* b = qobject_cast<QToolButton*>(tbMain1->widgetForAction(acAddBand1))) {
        b->setPopupMode(QToolButton::InstantPopup);
    }
    acDeleteBand1 =
        action("acDeleteBand1", QStringLiteral("删除区"), QString(), [this] { DeleteBand(); });
    acBandUp1 = action("acBandUp1", QStringLiteral("上移区"), QString(), [this] { MoveBand(-1); });
    acBandDown1 =
        action("acBandDown1", QStringLiteral("下移区"), QString(), [this] { MoveBand(1); });
    tbMain1->addSeparator();
    // Clearing the selection is what makes the property table show the page settings.
    acPage1 = action("acPage1", QStringLiteral("页面"), QStringLiteral("纸张和页边距"),
                     [this] { ClearSelection(); });
    cbZoom1 = NewNamed<QComboBox>("cbZoom1", this);
    cbZoom1->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                       QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%")});
    cbZoom1->setCurrentText(QStringLiteral("100%"));
    tbMain1->addWidget(cbZoom1);
    acPreview1 = action("acPreview1", QStringLiteral("预览"), QStringLiteral("用当前数据预览"),
                        [this] { PreviewTemplate(); });
    acClose1 = action("acClose1", QStringLiteral("关闭"), QString(), [this] { reject(); });

    tvData1 = new TRptDataTree(this);
    tblProps1 = NewNamed<QTableWidget>("tblProps1", 0, 2, this);
    tblProps1->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    tblProps1->verticalHeader()->setVisible(false);
    tblProps1->horizontalHeader()->setStretchLastSection(true);
    tblProps1->setSelectionMode(QAbstractItemView::NoSelection);
    tblProps1->setColumnWidth(0, 90);

    // Created without a parent; the scroll area takes it when it becomes the scroll area's widget.
    DesignView1 = new TRptDesignView(this);
    sbDesign1 = NewNamed<QScrollArea>("sbDesign1", this);
    sbDesign1->setWidget(DesignView1);
    sbDesign1->setBackgroundRole(QPalette::Mid);

    lblStatus1 = NewNamed<QLabel>("lblStatus1", this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("数据 (拖到报表区中)"), left));
    leftLayout->addWidget(tvData1);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("属性"), right));
    rightLayout->addWidget(tblProps1);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(sbDesign1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 760, 260});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tbMain1);
    layout->addWidget(split, 1);
    layout->addWidget(lblStatus1);

    // "125%" loses its percent sign, reads as 125 and sets a zoom of 1.25.
    connect(cbZoom1, &QComboBox::currentTextChanged, this, [this](QString text) {
        text.remove(QLatin1Char('%'));
        SetZoom(text.toDouble() / 100.0);
    });
    connect(tvData1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { InsertFromTree(item); });

    BuildDataTree();
    // A fallback for when there is no primary screen. The window is at most 1280 by 860, and 40
    // pixels smaller than the available area.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 900);
    resize(qMin(1280, screen.width() - 40), qMin(860, screen.height() - 40));
    Refresh();
}

void TDesignerFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        CentreOn(parentWidget());
    }
}

// Fills the tree with one branch per data set holding its fields, then the job's variables, system
// values and function samples. Each leaf's UserRole text is what a drag or double-click inserts.
void TDesignerFrm::BuildDataTree() {
    tvData1->clear();
    auto item = [](QTreeWidgetItem* parent, const QString& name, const QString& caption,
                   const QString& text) {
        auto* it = new QTreeWidgetItem(parent, {name, caption});
        it->setData(0, Qt::UserRole, text);
        it->setToolTip(0, text);
        return it;
    };
    const QStringList names = m_job.DataSetNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* top = new QTreeWidgetItem(tvData1, {names[i], QStringLiteral("数据集")});
        if (TDataSet* ds = m_job.DataSetAt(i)) {
            for (int f = 0; f < ds->FieldCount(); ++f) {
                const TField* field = ds->Fields(f);
                // Field items insert "[set.field]", e.g. "[d0.Code]".
                item(top, field->FieldName(), field->DisplayLabel(),
                     QStringLiteral("[%1.%2]").arg(names[i], field->FieldName()));
            }
        }
        // Only the last data set is expanded, or every set when there are at most two.
        top->setExpanded(i == names.size() - 1 || names.size() <= 2);
    }
    auto* vars = new QTreeWidgetItem(tvData1, {QStringLiteral("u"), QStringLiteral("变量")});
    for (const QString& v : m_job.VarNames()) {
        item(vars, v, QString(), QLatin1Char('[') + v + QLatin1Char(']'));
    }
    vars->setExpanded(true);
    auto* sys = new QTreeWidgetItem(tvData1, {QStringLiteral("系统"), QStringLiteral("系统变量")});
    item(sys, QStringLiteral("Page"), QStringLiteral("页码"), QStringLiteral("[Page]"));
    item(sys, QStringLiteral("TotalPages"), QStringLiteral("总页数"),
         QStringLiteral("[TotalPages]"));
    item(sys, QStringLiteral("页码"), QStringLiteral("第 n 页 共 m 页"),
         QStringLiteral("第 [Page] 页 共 [TotalPages] 页"));
    item(sys, QStringLiteral("Date"), QStringLiteral("日期"), QStringLiteral("[Date]"));
    item(sys, QStringLiteral("Time"), QStringLiteral("时间"), QStringLiteral("[Time]"));
    item(sys, QStringLiteral("Line"), QStringLiteral("行号"), QStringLiteral("[Line]"));
    auto* fn = new QTreeWidgetItem(tvData1, {QStringLiteral("函数"), QString()});
    // Function samples refer to the last data set, or to "d0" when the job has none.
    const QString last = names.isEmpty() ? QStringLiteral("d0") : names.last();
    item(fn, QStringLiteral("SUM"), QStringLiteral("合计"),
         QStringLiteral("[SUM(%1.Fund)]").arg(last));
    item(fn, QStringLiteral("COUNT"), QStringLiteral("行数"), QStringLiteral("[COUNT()]"));
    item(fn, QStringLiteral("AVG"), QStringLiteral("平均"),
         QStringLiteral("[AVG(%1.Price)]").arg(last));
    item(fn, QStringLiteral("MIN"), QStringLiteral("最小"),
         QStringLiteral("[MIN(%1.Price)]").arg(last));
    item(fn, QStringLiteral("MAX"), QStringLiteral("最大"),
         QStringLiteral("[MAX(%1.Price)]").arg(last));
    item(fn, QStringLiteral("AmountInWords"), QStringLiteral("金额大写"),
         QStringLiteral("[AmountInWords(SUM(%1.Fund))]").arg(last));
    item(fn, QStringLiteral("IIF"), QStringLiteral("条件"),
         QStringLiteral("[IIF(d0.Sign < 0, '退回', '收入')]"));
}

// A double-click on a leaf inserts its text at the top-left of TargetBand. Headers without text,
// or a template with no band, do nothing.
void TDesignerFrm::InsertFromTree(QTreeWidgetItem* item) {
    const QString text = item ? item->data(0, Qt::UserRole).toString() : QString();
    const int band = TargetBand();
    if (text.isEmpty() || band < 0) {
        return;
    }
    AddObject(band, TRptObjectKind::Text, QPointF(0, 0), text);
}

void TDesignerFrm::Refresh(bool layout) {
    if (layout) {
        // Relayout recomputes the band geometry. A plain update only repaints, which is enough
        // when only the selection changed.
        DesignView1->Relayout();
    } else {
        DesignView1->update();
    }
    RefreshProps();
    RefreshActions();
}

// Delete needs at least one selected object. Band actions need any selection and act on the first
// entry's band. Alignment needs two or more entries.
void TDesignerFrm::RefreshActions() {
    acUndo1->setEnabled(CanUndo());
    acRedo1->setEnabled(CanRedo());
    bool objects = false;
    for (const TSel& s : m_sel) {
        objects = objects || s.Object >= 0;
    }
    acDelete1->setEnabled(objects);
    const bool band = !m_sel.isEmpty();
    acDeleteBand1->setEnabled(band);
    acBandUp1->setEnabled(band);
    acBandDown1->setEnabled(band);
    for (QAction* a : {acAlignLeft1, acAlignTop1, acSameWidth1, acSameHeight1}) {
        a->setEnabled(m_sel.size() > 1);
    }
    QString status;
    if (m_sel.isEmpty()) {
        status = QStringLiteral("页面 %1 x %2 mm").arg(m_tpl.Page.Width()).arg(m_tpl.Page.Height());
    } else if (m_sel.first().Object < 0) {
        status = QStringLiteral("%1, 高 %2 mm")
                     .arg(m_tpl.Bands[m_sel.first().Band].Name)
                     .arg(m_tpl.Bands[m_sel.first().Band].Height);
    } else {
        const TRptObject& o = m_tpl.Bands[m_sel.first().Band].Objects[m_sel.first().Object];
        status = QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 mm")
                     .arg(o.Name)
                     .arg(o.Left)
                     .arg(o.Top)
                     .arg(o.Width)
                     .arg(o.Height);
        if (m_sel.size() > 1) {
            status += QStringLiteral("  (共选中 %1 个)").arg(m_sel.size());
        }
    }
    // The marker follows m_modified, which Save clears.
    lblStatus1->setText(status + (m_modified ? QStringLiteral("   已修改") : QString()));
}

void TDesignerFrm::RefreshProps() {
    m_refreshingProps = true;
    // Clearing the rows drops the old editors before new ones are created for the current
    // selection.
    tblProps1->setRowCount(0);
    const QList<TProp> props = Properties();
    tblProps1->setRowCount(int(props.size()));
    for (int row = 0; row < props.size(); ++row) {
        const TProp& p = props[row];
        auto* name = new QTableWidgetItem(p.Caption);
        name->setFlags(Qt::ItemIsEnabled);
        tblProps1->setItem(row, 0, name);
        const QVariant value = p.Get(m_tpl);
        const QString caption = p.Caption;
        // applied after the editor's signal has returned (the change rebuilds the editors), to
        // the objects it was shown for: leaving the editor by clicking another object must not
        // give that object the value
        const QList<TSel> shownFor = m_sel;
        auto apply = [this, caption, shownFor](const QVariant& v) {
            QTimer::singleShot(0, this, [this, caption, v, shownFor] {
                // Restores shownFor for the setter, then puts back the selection of that moment,
                // dropping entries the change left pointing past a band or object.
                const QList<TSel> now = m_sel;
                m_sel = shownFor;
                SetProperty(caption, v);
                m_sel.clear();
                for (const TSel& x : now) {
                    if (x.Band < m_tpl.Bands.size() &&
                        (x.Object < 0 || x.Object < m_tpl.Bands[x.Band].Objects.size())) {
                        m_sel << x;
                    }
                }
                Refresh(false);
            });
        };
        QWidget* editor = nullptr;
        switch (p.Type) {
        case TProp::Bool: {
            auto* box = new QCheckBox;
            box->setChecked(value.toBool());
            connect(box, &QCheckBox::toggled, this, [apply](bool on) { apply(on); });
            editor = box;
            break;
        }
        case TProp::Choice: {
            auto* combo = new QComboBox;
            combo->setEditable(p.Editable);
            combo->addItems(p.Choices);
            // A current value that is not among the choices is added, so the combo can show it.
            if (!p.Choices.contains(value.toString())) {
                combo->addItem(value.toString());
            }
            combo->setCurrentText(value.toString());
            // activated fires only when the user makes a choice, so setting the current text above
            // applies nothing.
            connect(combo, &QComboBox::activated, this,
                    [apply, combo](int) { apply(combo->currentText()); });
            if (p.Editable) {
                // Typed text is applied when editing ends, but only if it differs from the value
                // shown.
                connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                        [apply, combo, value] {
                            if (combo->currentText() != value.toString()) {
                                apply(combo->currentText());
                            }
                        });
            }
            editor = combo;
            break;
        }
        case TProp::Button: {
            auto* button = new QPushButton(value.toString() + QStringLiteral("  载入..."));
            connect(button, &QPushButton::clicked, this, [apply] {
                // The picture is read and checked to decode as an image, and only then applied. A
                // cancelled dialog, an unreadable file or an unknown format leaves the object
                // unchanged.
                const QString file = Prompt().OpenFileName(
                    QStringLiteral("选择图片"), QDir::homePath(),
                    QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp);;所有文件 (*)"));
                if (file.isEmpty()) {
                    return;
                }
                QFile f(file);
                if (!f.open(QIODevice::ReadOnly)) {
                    ShowInfo(QStringLiteral("无法打开文件 %1.").arg(file));
                    return;
                }
                const QByteArray data = f.readAll();
                if (QImage::fromData(data).isNull()) {
                    ShowInfo(QStringLiteral("%1 不是可以识别的图片.").arg(file));
                    return;
                }
                apply(data);
            });
            editor = button;
            break;
        }
        default: {
            auto* edit = new QLineEdit;
            edit->setText(p.Type == TProp::Number ? QString::number(value.toDouble())
                                                  : value.toString());
            edit->setReadOnly(p.ReadOnly);
            if (p.Type == TProp::Number) {
                // Accepts numbers from -10000 to 10000 with up to two decimals.
                edit->setValidator(new QDoubleValidator(-10000, 10000, 2, edit));
            }
            connect(edit, &QLineEdit::editingFinished, this, [apply, edit, value, p] {
                const QString now = edit->text();
                // Compared with the same formatting used to fill the field, so leaving an
                // untouched field makes no change; a width of 6.0 shows and compares as "6".
                const QString was =
                    p.Type == TProp::Number ? QString::number(value.toDouble()) : value.toString();
                if (!p.ReadOnly && now != was) {
                    apply(now);
                }
            });
            editor = edit;
            break;
        }
        }
        // prop0, prop1 and so on name the editors by row.
        editor->setObjectName(QStringLiteral("prop") + QString::number(row));
        tblProps1->setCellWidget(row, 1, editor);
    }
    m_refreshingProps = false;
}

// Applies fn to a copy and compares the JSON, so an edit that changes nothing adds no undo step.
// Because the JSON rounds to hundredths of a millimetre, a difference below 0.005 mm also counts
// as no change.
void TDesignerFrm::Change(const std::function<void(TRptTemplate&)>& fn) {
    TRptTemplate next = m_tpl;
    fn(next);
    if (next.ToJson() == m_tpl.ToJson()) {
        return;
    }
    // The template as it was before the edit becomes the newest undo entry, and a new edit empties
    // the redo history.
    m_undo << m_tpl;
    if (m_undo.size() > kUndoDepth) {
        m_undo.removeFirst();
    }
    m_redo.clear();
    m_tpl = next;
    m_modified = true;
    // the selection may point past what is left
    QList<TSel> kept;
    for (const TSel& s : m_sel) {
        if (s.Band < m_tpl.Bands.size() &&
            (s.Object < 0 || s.Object < m_tpl.Bands[s.Band].Objects.size())) {
            kept << s;
        }
    }
    m_sel = kept;
    Refresh();
}

// The selection is dropped because its indexes may not fit the restored template. m_modified stays
// set even when undoing back to the saved state.
void TDesignerFrm::Undo() {
    if (m_undo.isEmpty()) {
        return;
    }
    m_redo << m_tpl;
    m_tpl = m_undo.takeLast();
    m_modified = true;
    m_sel.clear();
    Refresh();
}

void TDesignerFrm::Redo() {
    if (m_redo.isEmpty()) {
        return;
    }
    m_undo << m_tpl;
    m_tpl = m_redo.takeLast();
    m_modified = true;
    m_sel.clear();
    Refresh();
}

void TDesignerFrm::BeginDrag() {
    // The snapshot that every DragTo starts from, and that EndDrag records as the undo entry.
    m_dragBase = m_tpl;
    m_dragging = true;
}

// Rebuilds the template from the snapshot and applies fn each time, so fn must apply the total
// offset since the press. It does nothing without BeginDrag; a rubber band never calls it. It
// records neither undo nor the modified state itself.
void TDesignerFrm::DragTo(const std::function<void(TRptTemplate&)>& fn) {
    if (!m_dragging) {
        return;
    }
    m_tpl = m_dragBase;
    fn(m_tpl);
    Refresh(true);
}

// Records at most one undo step per drag. A press released without moving changes nothing and
// records nothing.
void TDesignerFrm::EndDrag() {
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    if (m_tpl.ToJson() != m_dragBase.ToJson()) {
        m_undo << m_dragBase;
        if (m_undo.size() > kUndoDepth) {
            m_undo.removeFirst();
        }
        m_redo.clear();
        m_modified = true;
    }
    Refresh();
}

// Without add, the object replaces the selection. m_sel keeps its order, so the first object
// clicked stays first and is the reference for AlignSelection and the property table.
void TDesignerFrm::Select(int band, int object, bool add) {
    const TSel s{band, object};
    if (add) {
        // Ctrl: toggles an object; a band selection gives way to objects
        m_sel.removeIf([](const TSel& x) { return x.Object < 0; });
        if (m_sel.contains(s)) {
            m_sel.removeAll(s);
        } else {
            m_sel << s;
        }
    } else {
        m_sel = {s};
    }
    Refresh(false);
}

void TDesignerFrm::SelectBand(int band) {
    m_sel = {TSel{band, -1}};
    Refresh(false);
}

void TDesignerFrm::ClearSelection() {
    m_sel.clear();
    Refresh(false);
}

// Returns the first selected entry's band, else the first data band, else band 0, or -1 when there
// are no bands.
int TDesignerFrm::TargetBand() const {
    if (!m_sel.isEmpty()) {
        return m_sel.first().Band;
    }
    for (int i = 0; i < m_tpl.Bands.size(); ++i) {
        if (m_tpl.Bands[i].IsData()) {
            return i;
        }
    }
    return m_tpl.Bands.isEmpty() ? -1 : 0;
}

// Returns the new object's index in its band, or -1 for a band out of range.
int TDesignerFrm::AddObject(int band, TRptObjectKind kind, QPointF posMm, const QString& text) {
    if (band < 0 || band >= m_tpl.Bands.size()) {
        return -1;
    }
    int index = -1;
    Change([&](TRptTemplate& t) {
        TRptObject o;
        o.Kind = kind;
        o.Left = posMm.x();
        o.Top = posMm.y();
        // Names come from the kind, e.g. "Text1", then "Text2".
        o.Name = t.UniqueName(TRptTemplate::KindName(kind));
        switch (kind) {
        case TRptObjectKind::Text:
            o.Text = text.isEmpty() ? QStringLiteral("文本") : text;
            // Width grows with the text, about 2.2 mm per character plus 3, kept between 20 and 80
            // mm; "[d0.Code]" (9 characters) gives 22.8 mm.
            o.Width = qBound(20.0, 3.0 + 2.2 * o.Text.size(), 80.0);
            // At most 6 mm and at least 3 mm, otherwise the space left below Top. A 10 mm band
            // with Top 8 leaves 2, so 3 is used, and the band then grows to fit.
            o.Height = qMin(6.0, qMax(3.0, t.Bands[band].Height - o.Top));
            break;
        case TRptObjectKind::Line:
            o.Width = 40;
            o.Height = 0;
            break;
        case TRptObjectKind::Rect:
            o.Width = 30;
            o.Height = 15;
            break;
        case TRptObjectKind::Picture:
            o.Width = 30;
            o.Height = 20;
            break;
        case TRptObjectKind::Barcode:
            o.Text = text.isEmpty() ? QStringLiteral("[d0.Code]") : text;
            o.Width = 45;
            o.Height = 14;
            break;
        }
        // an object that would hang out of its band makes the band as high as it needs
        TRptBand& b = t.Bands[band];
        // Negative line heights count as 0 here.
        b.Height = qMax(b.Height, o.Top + qMax(0.0, o.Height));
        b.Objects << o;
        index = int(b.Objects.size()) - 1;
    });
    // index was set inside the Change function, which runs once before Change returns.
    m_sel = {TSel{band, index}};
    Refresh(false);
    return index;
}

void TDesignerFrm::DeleteSelection() {
    QList<TSel> objects;
    for (const TSel& s : m_sel) {
        if (s.Object >= 0) {
            objects << s;
        }
    }
    if (objects.isEmpty()) {
        return;
    }
    // from the back, so that earlier indexes stay right
    std::sort(objects.begin(), objects.end(), [](const TSel& a, const TSel& b) {
        return a.Band != b.Band ? a.Band > b.Band : a.Object > b.Object;
    });
    // Cleared before Change, so the selection pruning in Change has nothing left to keep.
    m_sel.clear();
    Change([&](TRptTemplate& t) {
        for (const TSel& s : objects) {
            t.Bands[s.Band].Objects.removeAt(s.Object);
        }
    });
}

// Moves the selected objects by keyboard steps. Positions stop at 0, and a move that changes
// nothing records no undo step.
void TDesignerFrm::MoveSelection(double dx, double dy) {
    const QList<TSel> sel = m_sel;
    Change([&](TRptTemplate& t) {
        for (const TSel& s : sel) {
            if (s.Object >= 0) {
                TRptObject& o = t.Bands[s.Band].Objects[s.Object];
                o.Left = qMax(0.0, o.Left + dx);
                o.Top = qMax(0.0, o.Top + dy);
            }
        }
    });
}

void TDesignerFrm::ResizeSelection(double dw, double dh) {
    const QList<TSel> sel = m_sel;
    Change([&](TRptTemplate& t) {
        for (const TSel& s : sel) {
            if (s.Object >= 0) {
                TRptObject& o = t.Bands[s.Band].Objects[s.Object];
                o.Width = qMax(1.0, o.Width + dw);
                // Width keeps at least 1 mm for every kind. Height may reach 0 for lines and keeps
                // 1 mm for other kinds.
                o.Height = qMax(o.Kind == TRptObjectKind::Line ? 0.0 : 1.0, o.Height + dh);
            }
        }
    });
}

// how 0 copies Left, 1 copies Top, 2 copies Width and any other value copies Height, each from the
// first selected object. That object is copied before Change, so the edit does not affect it.
void TDesignerFrm::AlignSelection(int how) {
    QList<TSel> objects;
    for (const TSel& s : m_sel) {
        if (s.Object >= 0) {
            objects << s;
        }
    }
    if (objects.size() < 2) {
        return;
    }
    const TRptObject first = m_tpl.Bands[objects[0].Band].Objects[objects[0].Object];
    Change([&](TRptTemplate& t) {
        for (const TSel& s : objects) {
            TRptObject& o = t.Bands[s.Band].Objects[s.Object];
            switch (how) {
            case 0:
                o.Left = first.Left;
                break;
            case 1:
                o.Top = first.Top;
                break;
            case 2:
                o.Width = first.Width;
                break;
            default:
                o.Height = first.Height;
                break;
            }
        }
    });
}

int TDesignerFrm::AddBand(TRptBandKind kind) {
    // The new band goes after the first selected entry's band. With nothing selected it goes at
    // the end, except that a title or page header goes to the top.
    int at = m_sel.isEmpty() ? int(m_tpl.Bands.size()) : m_sel.first().Band + 1;
    if (m_sel.isEmpty()) {
        // title and page header go to the top, the rest after what there is
        if (kind == TRptBandKind::ReportTitle || kind == TRptBandKind::PageHeader) {
            at = 0;
        }
    }
    Change([&](TRptTemplate& t) {
        // Page footers start 8 mm high, and other bands 10 mm.
        TRptBand b = RptBuild::MakeBand(kind, kind == TRptBandKind::PageFooter ? 8 : 10);
        b.Name = t.UniqueName(TRptTemplate::KindName(kind));
        if (b.IsData()) {
            const QStringList sets = m_job.DataSetNames();
            // Data bands get a data set: a detail band takes the job's last, a master band its
            // first, and "d0" is used when the job has none. Data bands also start able to grow.
            b.DataSet = sets.isEmpty()
                            ? QStringLiteral("d0")
                            : (kind == TRptBandKind::DetailData ? sets.last() : sets.first());
            b.CanGrow = true;
        }
        t.Bands.insert(at, b);
    });
    // The new band becomes the selection.
    SelectBand(at);
    return at;
}

void TDesignerFrm::DeleteBand() {
    if (m_sel.isEmpty()) {
        return;
    }
    const int band = m_sel.first().Band;
    const TRptBand& b = m_tpl.Bands[band];
    // Asks only when the band holds objects; an empty band is removed at once.
    if (!b.Objects.isEmpty() && !ConfirmDelete(QStringLiteral("%1 %2 及其中的 %3 个对象")
                                                   .arg(TRptTemplate::KindCaption(b.Kind), b.Name)
                                                   .arg(b.Objects.size()))) {
        return;
    }
    // Cleared first, since the indexes of bands after the removed one shift down.
    m_sel.clear();
    Change([&](TRptTemplate& t) { t.Bands.removeAt(band); });
}

void TDesignerFrm::MoveBand(int delta) {
    if (m_sel.isEmpty()) {
        return;
    }
    const int band = m_sel.first().Band;
    const int to = band + delta;
    // A move past either end does nothing.
    if (to < 0 || to >= m_tpl.Bands.size()) {
        return;
    }
    Change([&](TRptTemplate& t) { t.Bands.move(band, to); });
    SelectBand(to);
}

// Looks the caption up in the list for the current selection and runs its setter through Change.
// Table edits, double-click edits and outside callers therefore share undo. Returns false when no
// such row exists or the row is read-only.
bool TDesignerFrm::SetProperty(const QString& caption, const QVariant& value) {
    for (const TProp& p : Properties()) {
        if (p.Caption == caption) {
            if (p.ReadOnly) {
                return false;
            }
            Change([&](TRptTemplate& t) { p.Set(t, value); });
            return true;
        }
    }
    return false;
}

// Reads through the same getter as the table; an unknown caption gives an invalid QVariant.
QVariant TDesignerFrm::PropertyValue(const QString& caption) const {
    for (const TProp& p : Properties()) {
        if (p.Caption == caption) {
            return p.Get(m_tpl);
        }
    }
    return QVariant();
}

bool TDesignerFrm::Save() {
    // Hands the working template to the job and has the job save it, then clears m_modified and
    // updates only the status line and actions.
    m_job.SetTemplate(m_tpl);
    m_job.SaveTemplate();
    m_modified = false;
    RefreshActions();
    return true;
}

bool TDesignerFrm::SaveAs(QString path) {
    if (path.isEmpty()) {
        // Suggests a file in the home folder, named after the template title (with a fallback
        // name) and carrying the template extension.
        const QString name = SafeFileName(m_job.TemplateTitle(), QStringLiteral("报表"));
        path = Prompt().SaveFileName(
            QStringLiteral("另存为"),
            QDir(QDir::homePath())
                .filePath(name + QLatin1Char('.') + TRptTemplate::FileExtension()),
            TRptTemplate::FileFilter());
    }
    if (path.isEmpty()) {
        return false;
    }
    // A name without an extension gets the template extension appended.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + TRptTemplate::FileExtension();
    }
    // The job's template is swapped for the working one only while the file is written, then
    // restored. The saved state and m_modified are untouched.
    TRptTemplate saved = m_job.Template();
    m_job.SetTemplate(m_tpl);
    m_job.SaveTemplateToFile(path);
    m_job.SetTemplate(saved);
    return true;
}

bool TDesignerFrm::Open(QString path) {
    if (path.isEmpty()) {
        path = Prompt().OpenFileName(QStringLiteral("打开"), QDir::homePath(),
                                     TRptTemplate::FileFilter());
    }
    if (path.isEmpty()) {
        return false;
    }
    QFile f(path);
    // An unreadable file throws, and the parse below throws on any file that is not a template.
    if (!f.open(QIODevice::ReadOnly)) {
        throw EQzError(QStringLiteral("无法打开文件 %1.").arg(path));
    }
    // read first: a file that is no template leaves the designer as it was
    const TRptTemplate loaded = TRptTemplate::FromJson(f.readAll());
    m_sel.clear();
    // Loaded through Change, so it can be undone and marks the designer modified. A file identical
    // to the working template changes nothing.
    Change([&](TRptTemplate& t) { t = loaded; });
    return true;
}

void TDesignerFrm::PreviewTemplate() {
    // Renders the working template with the job's current data, unsaved changes included.
    TRptRenderer renderer(m_tpl, m_job);
    ShowReportPreview(renderer.Render(), m_job.TemplateTitle(), this);
}

void TDesignerFrm::SetZoom(double zoom) {
    // Text that is no number gives 0 and is ignored. Other values are clamped to 25%–400%; e.g. 5
    // becomes 4.
    if (zoom <= 0) {
        return;
    }
    m_zoom = qBound(0.25, zoom, 4.0);
    Refresh();
}

bool TDesignerFrm::PreviewKey(QKeyEvent* e) {
    if (TaFrm::PreviewKey(e)) {
        return true;
    }
    // keys belong to the band view only while it has the focus (not in the property editor)
    if (!DesignView1->hasFocus()) {
        return false;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        DeleteSelection();
        return true;
    case Qt::Key_Left:
        // Arrows move the selection by one grid step of 0.5 mm, and Shift with an arrow resizes by
        // the same step.
        shift ? ResizeSelection(-kGrid, 0) : MoveSelection(-kGrid, 0);
        return true;
    case Qt::Key_Right:
        shift ? ResizeSelection(kGrid, 0) : MoveSelection(kGrid, 0);
        return true;
    case Qt::Key_Up:
        shift ? ResizeSelection(0, -kGrid) : MoveSelection(0, -kGrid);
        return true;
    case Qt::Key_Down:
        shift ? ResizeSelection(0, kGrid) : MoveSelection(0, kGrid);
        return true;
    default:
        return false;
    }
}

// Yes saves and closes, No closes without saving, and any other answer keeps the window open.
bool TDesignerFrm::ConfirmClose() {
    if (!m_modified) {
        return true;
    }
    switch (Prompt().YesNoCancel(TPromptKind::Confirmation,
                                 QStringLiteral("报表样式已经修改, 是否保存?"))) {
    case TPromptAnswer::Yes:
        return Save();
    case TPromptAnswer::No:
        return true;
    default:
        return false;
    }
}

// Every way of closing that goes through reject, including the close action, asks first.
void TDesignerFrm::reject() {
    if (ConfirmClose()) {
        TaFrm::reject();
    }
}

void RunReportDesigner(TRep& job, QWidget* owner) {
    // The dialog lives on the stack and runs modally until it is closed.
    TDesignerFrm frm(job, owner);
    ExecModal(frm);
}
