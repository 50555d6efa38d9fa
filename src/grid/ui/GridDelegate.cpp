/*
 * Paints and edits the data cells of a TqzDBGrid and paints its footer of column sums. The
 * delegate asks the grid for each cell's style, draws the grid lines as thin fills, and adds an
 * ellipsis button and a current-cell frame where the grid calls for them. Editing uses a QLineEdit
 * whose pointer is stored in the grid's m_editor from createEditor until destroyEditor, so paint
 * can treat editor focus as grid focus. In grids where Enter moves between cells, the event filter
 * takes over Enter and Tab in the editor; the footer follows the horizontal header's section
 * positions so sums scroll with their columns.
 */
#include "grid/ui/GridDelegate.h"

#include "data/DataSet.h"
#include "grid/GridModel.h"
#include "grid/ui/GridHeaders.h"
#include "grid/ui/ShapedTexts.h"
#include "grid/ui/qzDBGrids.h"
#include "widgets/ErrorHandler.h"
#include "widgets/Named.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// A 16×16 transparent pixmap with three dark dots at x = 4, 8 and 12, used as the editor's
// trailing ellipsis icon.
QIcon EllipsisIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(4.0 + 4 * i, 10.0), 1.3, 1.3);
    }
    return QIcon(pm);
}

} // namespace

// ---------------------------------------------------------------- TqzGridDelegate

TqzGridDelegate::TqzGridDelegate(TqzDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TqzGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    TGridDrawState state = 0;
    if (option.state & QStyle::State_Selected) {
        state |= gdSelected;
    }
    // Focus in the cell editor counts as grid focus, so the current cell keeps its focused look
    // while being edited.
    const bool focused = m_grid->hasFocus() || (m_grid->m_editor && m_grid->m_editor->hasFocus());
    if (focused) {
        state |= gdFocused;
    }
    const QModelIndex current = m_grid->currentIndex();
    if (current.row() == row && current.column() == column) {
        state |= gdCurrent;
    }
    // the grid lines go with the cell, right and below it: a filled line costs a fraction of a
    // drawn one, and a bill grid repaints every visible cell with each new line
    const QRect& cell = option.rect;
    const QRect inner = TqzDBGrid::CellInterior(cell);
    // The palette's cacheKey changes whenever the palette does, so the style's grid line colour is
    // fetched again only then.
    if (m_linePalette != option.palette.cacheKey()) {
        m_linePalette = option.palette.cacheKey();
        m_line = QColor(
            QRgb(m_grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, m_grid)));
    }
    // One-pixel fills along the cell's right and bottom edges; the bottom line stops one pixel
    // short because the right line already covers that corner.
    painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), m_line);
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width() - 1, 1), m_line);
    // Background and text colours come from the grid for this cell and state, then the interior is
    // filled, leaving the grid lines untouched.
    const TCellStyle style = m_grid->CellStyle(inner, row, column, state);
    painter->fillRect(inner, style.Background);

    QString text = index.data(Qt::DisplayRole).toString();
    // Cells are drawn on one line: "\r\n" is replaced first so a Windows line break becomes one
    // space, not two.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    QRect textRect = inner.adjusted(3, 0, -3, 0);
    const TqzGridModel* model = m_grid->GridModel();
    // The ellipsis button is shown only in the current row, and only for columns the model marks
    // with Ellipsis.
    const bool ellipsis = model && column < model->ColumnCount() &&
                          model->Column(column).Ellipsis && current.row() == row;
    if (ellipsis) {
        // The text stops 2 pixels left of the button so it never runs under it.
        textRect.setRight(m_grid->EllipsisRect(inner).left() - 2);
    }
    if (!text.isEmpty()) {
        painter->setPen(style.Foreground);
        m_texts.Draw(painter, textRect, Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()),
                     text, style.Font);
    }
    if (ellipsis) {
        const QRect b = m_grid->EllipsisRect(inner);
        painter->fillRect(b, GridColors::TitleBack());
        painter->setPen(GridColors::Line());
        painter->drawRect(b.adjusted(0, 0, -1, -1));
        painter->setPen(QColor(40, 40, 40));
        painter->drawText(b, Qt::AlignCenter, QStringLiteral("…"));
    }
    // A bill grid (Enter moves between cells) draws a 2-pixel frame on the current cell even
    // without focus: highlight colour when focused, grey otherwise.
    if ((state & gdCurrent) && m_grid->EnterMovesOn()) {
        // a bill grid marks its current cell always, so that the user sees where typing goes
        const QColor frame = (state & gdFocused)
                                 ? m_grid->palette().color(QPalette::Active, QPalette::Highlight)
                                 : QColor(120, 120, 120);
        painter->fillRect(QRect(inner.left(), inner.top(), inner.width(), 2), frame);
        painter->fillRect(QRect(inner.left(), inner.bottom() - 1, inner.width(), 2), frame);
        painter->fillRect(QRect(inner.left(), inner.top(), 2, inner.height()), frame);
        painter->fillRect(QRect(inner.right() - 1, inner.top(), 2, inner.height()), frame);
    } else if ((state & gdCurrent) && (state & gdFocused)) {
        QPen pen(style.Foreground);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(inner.adjusted(0, 0, -1, -1));
    }
}

QWidget* TqzGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    auto* edit = NewNamed<QLineEdit>("CellEditor", parent);
    edit->setFrame(false);
    const TqzGridModel* model = m_grid->GridModel();
    if (model && index.column() < model->ColumnCount()) {
        const TqzGridColumn& c = model->Column(index.column());
        // Numeric fields are right-aligned while editing, matching how they are usually displayed.
        if (c.Field && c.Field->IsNumeric()) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        // For string fields with a positive Size, the editor caps input at that length; a size of
        // 0 leaves input unlimited.
        if (c.Field &&
            (c.Field->Kind() == TFieldKind::String || c.Field->Kind() == TFieldKind::WideString) &&
            c.Field->Size() > 0) {
            edit->setMaxLength(c.Field->Size());
        }
        if (c.Ellipsis) {
            QAction* button = edit->addAction(EllipsisIcon(), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("EllipsisButton"));
            // The lambda captures the grid and field, not the delegate, and the grid is the
            // connection context, so the connection ends when the grid is destroyed.
            TField* field = c.Field;
            TqzDBGrid* grid = m_grid;
            connect(button, &QAction::triggered, grid, [grid, field] {
                // Nothing happens when the grid has no OnEditButtonClick handler set.
                if (grid->OnEditButtonClick) {
                    RunGuarded([grid, field] { grid->OnEditButtonClick(field); });
                }
            });
        }
    }
    // Stored so paint can check editor focus; destroyEditor clears it again.
    m_grid->m_editor = edit;
    return edit;
}

void TqzGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    const TqzGridModel* model = m_grid->GridModel();
    if (!edit || !model || index.column() >= model->ColumnCount()) {
        return;
    }
    const TField* f = model->Column(index.column()).Field;
    const QVariant raw = index.data(Qt::EditRole);
    // With a field, the raw edit value is turned into text according to the field's kind; without
    // one, a plain QVariant conversion is used.
    edit->setText(f ? TField::TextOf(f->Kind(), raw) : raw.toString());
    // Selecting all means the first keystroke replaces the old value.
    edit->selectAll();
}

void TqzGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The raw text goes to the model unchanged; turning it into the field's type is left to
        // the model's setData.
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

void TqzGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const {
    // The editor covers only the cell interior, so the grid lines drawn in paint stay visible
    // around it.
    editor->setGeometry(TqzDBGrid::CellInterior(option.rect));
}

void TqzGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Cleared only when it is the same editor, so a newer editor already stored in the grid is not
    // forgotten.
    if (m_grid->m_editor == editor) {
        m_grid->m_editor = nullptr;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TqzGridDelegate::RunEllipsis() const {
    const TqzGridModel* model = m_grid->GridModel();
    const int column = m_grid->SelectedColumn();
    // The call does nothing without a model, a valid selected column, an Ellipsis column or a
    // handler.
    if (!model || column < 0 || column >= model->ColumnCount() || !model->Column(column).Ellipsis ||
        !m_grid->OnEditButtonClick) {
        return;
    }
    // Any pending edit is committed first, so the handler runs after the typed value has reached
    // the model.
    m_grid->CommitEditor();
    TqzDBGrid* grid = m_grid;
    TField* field = model->Column(column).Field;
    RunGuarded([grid, field] { grid->OnEditButtonClick(field); });
}

bool TqzGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    // Enter and Tab are intercepted only in grids where Enter moves between cells; other grids
    // keep the base delegate's key handling.
    if (editor && event->type() == QEvent::KeyPress && m_grid->EnterMovesOn()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit commitData(editor);
            // NoHint closes the editor without letting the view move; the grid then chooses the
            // next cell itself through EnterKey.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (key->modifiers() & Qt::ControlModifier) {
                RunEllipsis();
            } else {
                m_grid->EnterKey();
            }
            // Returning true consumes the key, so the base filter never handles Enter as well.
            return true;
        }
        // Tab leaves the bill grid from a cell as from the grid itself (Enter walks the cells)
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Focus moves to the next or previous widget after the grid, not to another cell;
            // Backtab or Shift+Tab goes backwards.
            m_grid->focusNextPrevChild(!back);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- TqzGridFooter

TqzGridFooter::TqzGridFooter(TqzDBGrid* grid) : QWidget(grid), m_grid(grid) {
    setObjectName(QStringLiteral("GridFooter"));
    setAutoFillBackground(false);
}

void TqzGridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor window = m_grid->palette().color(QPalette::Base);
    p.fillRect(rect(), window);
    const QHeaderView* vh = m_grid->verticalHeader();
    // When the row indicator column is visible, the footer leaves that width at its left edge and
    // fills it in the title colour.
    const int left = vh->isVisible() ? vh->width() : 0;
    if (left > 0) {
        p.fillRect(QRect(0, 0, left, height()), GridColors::TitleBack());
    }
    p.setPen(GridColors::Line());
    p.drawLine(0, 0, width(), 0);
    const TqzGridModel* model = m_grid->GridModel();
    if (!model) {
        return;
    }
    const QHeaderView* hh = m_grid->horizontalHeader();
    p.setFont(m_grid->font());
    const QFontMetrics fm(m_grid->font());
    // Clipping keeps sums of columns scrolled left of the data area from being drawn over the
    // indicator strip.
    p.setClipRect(QRect(left, 0, width() - left, height()));
    for (int c = 0; c < model->ColumnCount(); ++c) {
        if (hh->isSectionHidden(c)) {
            continue;
        }
        // sectionViewportPosition already includes the horizontal scroll, so adding the indicator
        // width lines each footer cell up with its column.
        const int x = left + hh->sectionViewportPosition(c);
        const int w = hh->sectionSize(c);
        // Columns lying entirely outside the footer are skipped; e.g. left 12, x 5, w 6 gives 11 <
        // 12, so that column is skipped.
        if (x + w < left || x > width()) {
            continue;
        }
        const QRect cell(x, 1, w, height() - 1);
        p.setPen(GridColors::Line());
        p.drawLine(cell.right(), 0, cell.right(), height());
        const QString text = model->FooterText(c);
        if (text.isEmpty()) {
            continue;
        }
        const TField* f = model->Column(c).Field;
        const Qt::Alignment align =
            (f && f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QRect textRect = cell.adjusted(3, 0, -4, 0);
        p.setPen(m_grid->palette().color(QPalette::Text));
        // ElideLeft drops leading characters, so the last digits of a sum too wide for its column
        // stay visible.
        p.drawText(textRect, int(align), fm.elidedText(text, Qt::ElideLeft, textRect.width()));
    }
}
