#include "widgets/BaseFrm.h"

#include "core/AppInfo.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

// Gives a TaFrm the keys of its controls first (the old forms' key preview). Installed once
// on the application; it acts only where the event first arrives, not while it is handed on
// to the parents.
class TKeyPreviewFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        auto* form = qobject_cast<TaFrm*>(widget->window());
        if (!form || (widget != form && widget != QApplication::focusWidget())) {
            return false;
        }
        return form->PreviewKey(static_cast<QKeyEvent*>(event));
    }
};

namespace {

QPointer<QWidget>& MainFormRef() {
    static QPointer<QWidget> form;
    return form;
}

void InstallKeyPreview() {
    static TKeyPreviewFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new TKeyPreviewFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

Qt::CursorShape CursorFor(Qt::Edges edges) {
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge)) {
        return Qt::SizeFDiagCursor;
    }
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge)) {
        return Qt::SizeBDiagCursor;
    }
    if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        return Qt::SizeHorCursor;
    }
    return Qt::SizeVerCursor;
}

QRect ScreenRectAt(QPoint global) {
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The window manager's frame around a window: known once the window was shown; before that
// a title bar and thin borders are assumed where there is a window manager at all.
QMargins FrameOf(const QWidget* w) {
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    const QMargins known = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    return known.isNull() ? QMargins(2, 26, 2, 2) : known;
}

// The whole window, frame included, on the available area of the screen it is placed on; a
// window larger than that area is made smaller.
void KeepOnScreen(QWidget* w) {
    if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    const QPoint at = w->pos();
    const QMargins frame = FrameOf(w);
    const QRect area = ScreenRectAt(QRect(at, w->size()).center());
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    if (w->width() > room.width() || w->height() > room.height()) {
        const QSize smaller = w->size().boundedTo(room);
        if (w->minimumSize() == w->maximumSize()) {
            w->setFixedSize(smaller);
        } else {
            w->setMinimumSize(w->minimumSize().boundedTo(smaller));
            w->resize(smaller);
        }
    }
    const QSize outer = w->size().grownBy(frame);
    // the top-left corner wins where the window is still larger (its title bar stays reachable)
    const int x = qMax(area.left(), qMin(at.x(), area.right() + 1 - outer.width()));
    const int y = qMax(area.top(), qMin(at.y(), area.bottom() + 1 - outer.height()));
    // a window that fits is left alone (one nobody placed keeps the dialog's centring)
    if (QPoint(x, y) != at) {
        w->move(x, y);
    }
}

// A window of its own (not a dialog) that has an owner stays above the owner: the window
// manager keeps a dialog above the window it belongs to, a plain window it does not.
Qt::WindowFlags OwnedWindowFlags(QWidget* parent, Qt::WindowFlags flags) {
    if (!parent || (flags & Qt::WindowType_Mask) != Qt::Window) {
        return flags;
    }
    return (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::CustomizeWindowHint |
           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
           Qt::WindowCloseButtonHint;
}

// The owner of a window of its own: the main window, whichever window opened it, so that it
// stays above the main window and outlives the window it was opened from.
QWidget* OwnerOf(QWidget* parent) {
    QWidget* main = MainFormRef();
    if (parent && main && parent->window() != main) {
        return main;
    }
    return parent;
}

} // namespace

// ---------------------------------------------------------------- TaFrm

void SetDialogButtons(QWidget* dialog) {
    // an owned window keeps its own buttons (OwnedWindowFlags)
    if (dialog->windowType() != Qt::Dialog ||
        dialog->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint)) {
        return;
    }
    // without the customise hint the window manager gives a dialog minimise and maximise
    // buttons too
    const Qt::WindowFlags keep =
        dialog->windowFlags() &
        (Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | keep);
}

TaFrm::TaFrm(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, OwnedWindowFlags(parent, flags)) {
    SetDialogButtons(this);
    setFont(ProgramFont(12));
    setMouseTracking(true);
    InstallKeyPreview();
}

QString TaFrm::HelpTopic() const {
    const QString name = objectName();
    return name.size() > 3 ? name.left(name.size() - 3) : QString();
}

void TaFrm::ShowHelp(const QString& topic) {
    ShowHelpTopic(topic.isEmpty() ? HelpTopic() : topic);
}

QPoint TaFrm::PlaceAtMouse(QSize window, QPoint mouse, QSize screen) {
    auto place = [](int pointer, int extent, int screenExtent, int farMargin) {
        int v = pointer - extent / 2;
        if (v < 0) {
            v = 20;
        }
        v = qMin(v, screenExtent - extent - farMargin);
        // a window larger than the screen keeps its title bar and left edge reachable
        return qMax(v, 0);
    };
    return QPoint(place(mouse.x(), window.width(), screen.width(), 20),
                  place(mouse.y(), window.height(), screen.height(), 50));
}

Qt::Edges TaFrm::HitTest(QSize size, QPoint p) {
    const int w = size.width();
    const int h = size.height();
    const int x = p.x();
    const int y = p.y();
    if (x < 10 && y < 10) {
        return Qt::TopEdge | Qt::LeftEdge;
    }
    if (x > w - 10 && y < 10) {
        return Qt::TopEdge | Qt::RightEdge;
    }
    if (x > w - 10 && y > h - 10) {
        return Qt::BottomEdge | Qt::RightEdge;
    }
    if (x < 10 && y > h - 10) {
        return Qt::BottomEdge | Qt::LeftEdge;
    }
    if (x < 5) {
        return Qt::LeftEdge;
    }
    if (y < 5) {
        return Qt::TopEdge;
    }
    if (x > w - 5) {
        return Qt::RightEdge;
    }
    if (y > h - 5) {
        return Qt::BottomEdge;
    }
    return {};
}

void TaFrm::SetMainForm(QWidget* form) {
    MainFormRef() = form;
}

QWidget* TaFrm::MainForm() {
    return MainFormRef();
}

void TaFrm::setVisible(bool visible) {
    if (visible && isWindow() && !isVisible()) {
        // the size the window will be shown with, as Qt would compute it on showing
        if (!testAttribute(Qt::WA_Resized)) {
            adjustSize();
            setAttribute(Qt::WA_Resized, false);
        }
        PlaceWindow(!m_shown);
        KeepOnScreen(this);
        m_shown = true;
    }
    QDialog::setVisible(visible);
    if (visible && isWindow() && !isModal()) {
        // a window opened or shown again comes to the front with the focus
        raise();
        activateWindow();
    }
}

void TaFrm::PlaceWindow(bool firstShow) {
    if (!firstShow || windowType() == Qt::Popup || windowType() == Qt::ToolTip) {
        return;
    }
    const QPoint mouse = QCursor::pos();
    const QRect screen = ScreenRectAt(mouse);
    move(screen.topLeft() + PlaceAtMouse(size(), mouse - screen.topLeft(), screen.size()));
}

void TaFrm::CentreOn(QWidget* other) {
    QRect area;
    if (other && other->isVisible()) {
        area = other->window()->frameGeometry();
    } else {
        area = ScreenRectAt(other ? other->window()->geometry().center() : QCursor::pos());
    }
    // the frame is known only once the window has been shown
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect r(QPoint(), size().grownBy(frame));
    r.moveCenter(area.center());
    // keep the title bar on the screen
    const QRect screen = ScreenRectAt(area.center());
    r.moveLeft(qMax(screen.left(), qMin(r.left(), screen.right() - r.width())));
    r.moveTop(qMax(screen.top(), qMin(r.top(), screen.bottom() - r.height())));
    move(r.topLeft());
}

void TaFrm::PlaceAtScreenBottom(int offset) {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = ScreenRectAt(owner ? owner->geometry().center() : QCursor::pos());
    const int left = owner ? owner->x() + offset : area.left();
    move(left, qMax(area.top(), area.bottom() + 1 - height() - 30));
}

bool TaFrm::PreviewKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return true;
    }
    return false;
}

void TaFrm::keyPressEvent(QKeyEvent* event) {
    if (m_dialogKeys) {
        QDialog::keyPressEvent(event);
    } else {
        // not QDialog's: Escape and Enter keep their meaning in the controls only
        QWidget::keyPressEvent(event);
    }
}

bool TaFrm::IsBorderless() const {
    return isWindow() && windowFlags().testFlag(Qt::FramelessWindowHint);
}

void TaFrm::mousePressEvent(QMouseEvent* event) {
    if (IsBorderless() && event->button() == Qt::LeftButton) {
        const Qt::Edges edges = HitTest(size(), event->position().toPoint());
        if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) {
            event->accept();
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void TaFrm::mouseMoveEvent(QMouseEvent* event) {
    if (IsBorderless() && event->buttons() == Qt::NoButton) {
        const Qt::Edges edges = HitTest(size(), event->position().toPoint());
        if (edges) {
            setCursor(CursorFor(edges));
        } else {
            unsetCursor();
        }
    }
    QDialog::mouseMoveEvent(event);
}

// ---------------------------------------------------------------- dialogs

namespace {

QFrame* MakeBevel(QWidget* parent) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumWidth(75);
    return button;
}

// Body above, bevel, then the buttons at the right.
QWidget* BuildFrame(QDialog* dlg, QFrame* bevel, const QList<QPushButton*>& buttons) {
    auto* body = new QWidget(dlg);
    body->setObjectName(QStringLiteral("Body1"));
    auto* layout = new QVBoxLayout(dlg);
    layout->setObjectName(QStringLiteral("FrameLayout1"));
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(body, 1);
    layout->addWidget(bevel);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("ButtonLayout1"));
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        row->addWidget(b);
    }
    layout->addLayout(row);
    return body;
}

} // namespace

TADlgFrm::TADlgFrm(QWidget* parent)
    : TaFrm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint) {
    SetDialogKeys(true);
    setModal(true);
    Bevel1 = MakeBevel(this);
    btnOk1 = MakeButton(this, QStringLiteral("btnOk1"), QStringLiteral("确定(&O)"));
    btnCancel1 = MakeButton(this, QStringLiteral("btnCancel1"), QStringLiteral("取消"));
    btnHelp1 = MakeButton(this, QStringLiteral("btnHelp1"), QStringLiteral("帮助"));
    btnOk1->setDefault(true);
    btnCancel1->setAutoDefault(false);
    btnHelp1->setAutoDefault(false);
    m_body = BuildFrame(this, Bevel1, {btnOk1, btnCancel1, btnHelp1});
    connect(btnOk1, &QPushButton::clicked, this, [this] { OkBtn1Click(); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp1, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TADlgFrm::OkBtn1Click() {
    accept();
}

void TADlgFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        // a fixed dialog border: the size it is first shown with stays
        setFixedSize(size());
    }
    QWidget* owner = parentWidget() ? parentWidget()->window() : MainForm();
    CentreOn(owner);
}

TAInfoDlgFrm::TAInfoDlgFrm(QWidget* parent)
    : TaFrm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    SetDialogKeys(true);
    Bevel1 = MakeBevel(this);
    btnClose1 = MakeButton(this, QStringLiteral("btnClose1"), QStringLiteral("关闭"));
    btnHelp1 = MakeButton(this, QStringLiteral("btnHelp1"), QStringLiteral("帮助"));
    btnClose1->setDefault(true);
    btnHelp1->setAutoDefault(false);
    m_body = BuildFrame(this, Bevel1, {btnClose1, btnHelp1});
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp1, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TAInfoDlgFrm::PlaceWindow(bool) {
    QWidget* main = MainForm();
    CentreOn(main && main != this ? main : (parentWidget() ? parentWidget()->window() : nullptr));
}

TWinFrm::TWinFrm(QWidget* parent) : TaFrm(OwnerOf(parent), Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}
