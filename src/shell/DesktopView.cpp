/*
 * Wraps a QListView in icon mode over its own item model, each item carrying an action name and a
 * hint in user roles. In free placement the view stores positions in m_positions and puts them
 * back after every layout pass. Its mouse handlers replace the built-in drag: a press on a
 * selected icon defers the selection change, and a move past the drag distance shifts every
 * selected icon from where it started. A release without a drag selects just the pressed icon.
 * Double click and Return emit iconActivated with the name, and hovering emits hintChanged.
 */
#include "shell/DesktopView.h"

#include "widgets/Resources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

namespace {
// Item roles: the name identifies an icon for every lookup; the hint is what the footer shows.
constexpr int kNameRole = Qt::UserRole;
constexpr int kHintRole = Qt::UserRole + 1;
} // namespace

TDesktopView::TDesktopView(bool freePlacement, QWidget* parent)
    : QListView(parent), m_model(new QStandardItemModel(this)), m_free(freePlacement) {
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(32, 32));
    setGridSize(QSize(92, 70));
    setWordWrap(true);
    setSpacing(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    if (m_free) {
        // Free, not Static: only then may icons have positions of their own; the built-in
        // drag is off, the moves are our own
        setMovement(QListView::Free);
        setResizeMode(QListView::Fixed);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionRectVisible(true);
    } else {
        setMovement(QListView::Static);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // In a free view paintEvent fills the viewport with its own gradient; a flowing view keeps the
    // palette's base colour.
    viewport()->setAutoFillBackground(!m_free);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        const QString hint = index.data(kHintRole).toString();
        // An icon with an empty hint shows its caption instead.
        emit hintChanged(hint.isEmpty() ? index.data(Qt::DisplayRole).toString() : hint);
    });
    // Moving from an icon onto empty viewport space clears the hint.
    connect(this, &QAbstractItemView::viewportEntered, this, [this] { emit hintChanged({}); });
}

void TDesktopView::Clear() {
    m_model->clear();
    m_positions.clear();
    // Press, pending-selection and drag state are reset with the items, so a press made before
    // Clear cannot act on the new icons.
    m_pressIndex = QPersistentModelIndex();
    m_pendingSelect = QPersistentModelIndex();
    m_dragging = false;
}

void TDesktopView::AddIcon(const QString& name, const QString& caption, const QIcon& icon,
                           const QString& hint) {
    auto* item = new QStandardItem(icon, caption);
    item->setData(name, kNameRole);
    item->setData(hint, kHintRole);
    item->setEditable(false);
    item->setDragEnabled(false);
    item->setDropEnabled(false);
    m_model->appendRow(item);
}

QStringList TDesktopView::Names() const {
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        names << NameOf(m_model->index(row, 0));
    }
    return names;
}

// Linear search by name: the first row with that name wins, and an unknown name gives an invalid
// index.
QModelIndex TDesktopView::IndexOf(const QString& name) const {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (NameOf(index) == name) {
            return index;
        }
    }
    return QModelIndex();
}

QString TDesktopView::NameOf(const QModelIndex& index) {
    return index.data(kNameRole).toString();
}

void TDesktopView::ShowOnly(const QStringList& names) {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool shown = names.contains(NameOf(m_model->index(row, 0)));
        // Hidden rows are deselected first, so SelectedNames, and with it moves and alignments,
        // never touch an icon of another page.
        if (!shown) {
            selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Deselect);
        }
        setRowHidden(row, !shown);
    }
    // Relayout so the visible icons are placed again; in a free view doItemsLayout then restores
    // their stored positions.
    doItemsLayout();
    viewport()->update();
}

bool TDesktopView::IconShown(const QString& name) const {
    const QModelIndex index = IndexOf(name);
    return index.isValid() && !isRowHidden(index.row());
}

QPoint TDesktopView::IconPos(const QString& name) const {
    // A stored position wins. Otherwise the place the layout gave the icon is used, or 0,0 for an
    // unknown name.
    const auto it = m_positions.constFind(name);
    if (it != m_positions.constEnd()) {
        return it.value();
    }
    const QModelIndex index = IndexOf(name);
    return index.isValid() ? rectForIndex(index).topLeft() : QPoint();
}

void TDesktopView::SetIconPos(const QString& name, const QPoint& pos) {
    const QModelIndex index = IndexOf(name);
    // A flowing view has no positions of its own, so nothing is stored for it.
    if (!index.isValid() || !m_free) {
        return;
    }
    m_positions.insert(name, pos);
    setPositionForIndex(pos, index);
}

void TDesktopView::ApplyPositions() {
    for (auto it = m_positions.constBegin(); it != m_positions.constEnd(); ++it) {
        const QModelIndex index = IndexOf(it.key());
        if (index.isValid()) {
            setPositionForIndex(it.value(), index);
        }
    }
}

void TDesktopView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // the scrolled area is the icons' extent at the new size, not at the size the desktop
    // was built with
    if (m_free) {
        // Scheduled, not run at once, so several resizes in a row lead to one layout pass.
        scheduleDelayedItemsLayout();
    }
}

void TDesktopView::doItemsLayout() {
    QListView::doItemsLayout();
    // a new layout pass flows the icons again; they go back where the operator put them
    if (m_free) {
        ApplyPositions();
    }
}

QStringList TDesktopView::SelectedNames() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows << index.row();
    }
    // Sorting by row makes the result follow icon order, whatever order the icons were selected
    // in.
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int row : rows) {
        names << NameOf(m_model->index(row, 0));
    }
    return names;
}

void TDesktopView::SelectNames(const QStringList& names) {
    QItemSelection selection;
    for (const QString& name : names) {
        const QModelIndex index = IndexOf(name);
        if (index.isValid()) {
            selection.select(index, index);
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!names.isEmpty()) {
        // The first name becomes current without changing the selection; if that name is unknown,
        // the current index becomes invalid.
        selectionModel()->setCurrentIndex(IndexOf(names.first()), QItemSelectionModel::NoUpdate);
    }
}

void TDesktopView::MoveSelected(const QPoint& offset) {
    const QStringList names = SelectedNames();
    if (names.isEmpty()) {
        return;
    }
    int minX = INT_MAX;
    int minY = INT_MAX;
    for (const QString& name : names) {
        minX = qMin(minX, IconPos(name).x());
        minY = qMin(minY, IconPos(name).y());
    }
    // The offset is clamped by the leftmost and topmost selected icons, so the group moves as one
    // and stops at 0. Example: icons at x 30 and 100 with offset -50 give d.x = -30, so they end
    // at 0 and 70.
    const QPoint d(qMax(offset.x(), -minX), qMax(offset.y(), -minY));
    for (const QString& name : names) {
        SetIconPos(name, IconPos(name) + d);
    }
    viewport()->update();
}

void TDesktopView::AlignSelectedTops() {
    const QStringList names = SelectedNames();
    // Fewer than two selected icons leave nothing to align.
    if (names.size() < 2) {
        return;
    }
    const int top = IconPos(names.first()).y();
    for (const QString& name : names) {
        SetIconPos(name, QPoint(IconPos(name).x(), top));
    }
    viewport()->update();
}

void TDesktopView::AlignSelectedLefts() {
    const QStringList names = SelectedNames();
    if (names.size() < 2) {
        return;
    }
    const int left = IconPos(names.first()).x();
    for (const QString& name : names) {
        SetIconPos(name, QPoint(left, IconPos(name).y()));
    }
    viewport()->update();
}

void TDesktopView::mousePressEvent(QMouseEvent* event) {
    m_dragging = false;
    m_pendingSelect = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left press in a free view can start a move. Other presses leave m_pressIndex invalid,
    // so mouseMoveEvent passes them through.
    m_pressIndex = (m_free && event->button() == Qt::LeftButton) ? QPersistentModelIndex(index)
                                                                 : QPersistentModelIndex();
    m_pressPos = event->position().toPoint();
    // Presses with modifiers go to QListView, so Ctrl and Shift still toggle and extend the
    // selection.
    if (m_pressIndex.isValid() && event->modifiers() == Qt::NoModifier &&
        selectionModel()->isSelected(index)) {
        // a press on a selected icon may start moving the whole selection: keep it
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_pendingSelect = index;
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TDesktopView::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressIndex.isValid() && (event->buttons() & Qt::LeftButton)) {
        const QPoint offset = event->position().toPoint() - m_pressPos;
        // The drag begins only past the platform's drag distance and only while the pressed icon
        // is still selected. The start positions of the whole selection are captured once, at that
        // moment.
        if (!m_dragging && offset.manhattanLength() >= QApplication::startDragDistance() &&
            selectionModel()->isSelected(m_pressIndex)) {
            m_dragging = true;
            m_pendingSelect = QPersistentModelIndex();
            m_dragStart.clear();
            for (const QString& name : SelectedNames()) {
                m_dragStart.insert(name, IconPos(name));
            }
        }
        // Each move first resets the icons to their start positions and then applies the whole
        // offset. This way the offset is never added twice, and MoveSelected clamps against the
        // start positions.
        if (m_dragging) {
            // follow the mouse from where the icons were when the drag began
            for (auto it = m_dragStart.constBegin(); it != m_dragStart.constEnd(); ++it) {
                SetIconPos(it.key(), it.value());
            }
            MoveSelected(offset);
            event->accept();
            return;
        }
    }
    QListView::mouseMoveEvent(event);
}

void TDesktopView::mouseReleaseEvent(QMouseEvent* event) {
    // A finished drag consumes the release, so QListView does not change the selection.
    if (m_dragging) {
        m_dragging = false;
        m_pressIndex = QPersistentModelIndex();
        event->accept();
        return;
    }
    if (m_pendingSelect.isValid()) {
        // a click (no drag) on one of several selected icons selects just that one
        selectionModel()->select(m_pendingSelect, QItemSelectionModel::ClearAndSelect);
        selectionModel()->setCurrentIndex(m_pendingSelect, QItemSelectionModel::NoUpdate);
        m_pendingSelect = QPersistentModelIndex();
        m_pressIndex = QPersistentModelIndex();
        event->accept();
        return;
    }
    m_pressIndex = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
}

void TDesktopView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // Clearing the press state keeps the double click from turning into a move.
        m_pressIndex = QPersistentModelIndex();
        m_pendingSelect = QPersistentModelIndex();
        event->accept();
        emit iconActivated(NameOf(index));
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void TDesktopView::keyPressEvent(QKeyEvent* event) {
    // Return or Enter on the current icon acts like a double click on it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        emit iconActivated(NameOf(currentIndex()));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TDesktopView::paintEvent(QPaintEvent* event) {
    if (m_free) {
        // the desktop: a quiet gradient and the product's mark in the corner
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
        g.setColorAt(1, QColor(0xe4, 0xed, 0xf7));
        p.fillRect(r, g);
        // The mark is a square of at most 220 pixels and at most half the viewport's smaller side,
        // and it is skipped below 61. Example: a 500 by 300 viewport gives 150.
        const int side = qMin(220, qMin(r.width(), r.height()) / 2);
        if (side > 60) {
            // The picture is rebuilt only when its size changes, not on every paint.
            if (m_mark.deviceIndependentSize().toSize() != QSize(side, side)) {
                m_mark =
                    ProgramPicture(QStringLiteral("logo"), QSize(side, side), devicePixelRatioF());
            }
            p.setOpacity(0.07);
            p.drawPixmap(r.right() - side - 24, r.bottom() - side - 16, m_mark);
        }
    }
    // The base paint then draws the icons over the background.
    QListView::paintEvent(event);
}
