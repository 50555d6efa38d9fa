/*
 * Draws the grid's two headers. TqzTitleHeader splits each column title on '|' into stacked
 * levels, so adjacent visible columns that share leading parts show one merged group cell above
 * their own titles. Each section paints all of its levels clipped to its own rect, and every level
 * uses the group rectangle from TitleCellRect, so a group's text stays centred across all of its
 * columns. The leaf level also shows the sort triangle and, when several keys are sorted, the
 * key's position. TqzIndicatorHeader marks the current row with a triangle and repaints only the
 * rows that change.
 */
#include "grid/ui/GridHeaders.h"

#include "grid/GridModel.h"

#include <QPainter>
#include <QPainterPath>

namespace GridColors {
QColor TitleBack() {
    return QColor(240, 240, 240);
}
QColor Line() {
    return QColor(190, 190, 190);
}
QColor TitleText() {
    return QColor(0, 0, 0);
}
} // namespace GridColors

// ---------------------------------------------------------------- TqzTitleHeader

TqzTitleHeader::TqzTitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("TitleHeader"));
    setSectionsClickable(true);
    setHighlightSections(false);
    // Columns can be reordered, so grouping below walks visual positions, not logical ones.
    setSectionsMovable(true);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumSectionSize(0);
    setStretchLastSection(false);
}

TqzGridModel* TqzTitleHeader::GridModel() const {
    return qobject_cast<TqzGridModel*>(model());
}

int TqzTitleHeader::LevelHeight() const {
    // The level height is at least the font height plus 4; e.g. a font 14 pixels high and
    // m_levelHeight 0 give 18.
    return std::max(m_levelHeight, fontMetrics().height() + 4);
}

void TqzTitleHeader::SetLevelHeight(int height) {
    m_levelHeight = height;
    updateGeometry();
}

QStringList TqzTitleHeader::Parts(int logicalIndex) const {
    const QString title =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // A title with no '|' gives one part; an empty title also gives one (empty) part, so every
    // column has at least one level.
    QStringList parts = title.split(QLatin1Char('|'));
    return parts;
}

void TqzTitleHeader::RefreshLevels() {
    int levels = 1;
    const int n = count();
    // The header has as many levels as its most-split title, and never fewer than 1.
    for (int i = 0; i < n; ++i) {
        levels = std::max(levels, int(Parts(i).size()));
    }
    // Geometry is recomputed only when the level count changes; the repaint is always needed
    // because titles may have changed.
    if (levels != m_levels) {
        m_levels = levels;
        updateGeometry();
    }
    viewport()->update();
}

// Only the height counts for a title row; the base class would measure every title's text
// again each time the rows change.
QSize TqzTitleHeader::sizeHint() const {
    return QSize(length(), LevelHeight() * m_levels);
}

QRect TqzTitleHeader::TitleCellRect(int logical, int level) const {
    const QStringList parts = Parts(logical);
    const int h = LevelHeight();
    const int m = int(parts.size());
    // A column with fewer parts than the header has levels stretches its last part down to the
    // bottom; e.g. with 2 levels of 18 pixels, a one-part title gets top 0 and height 36.
    if (level >= m - 1) {
        // the column's own (last) part fills the remaining levels
        const int top = (m - 1) * h;
        return QRect(sectionViewportPosition(logical), top, sectionSize(logical),
                     std::max(h, height() - top));
    }
    // Two columns join at this level when their first level+1 parts match and both have a deeper
    // part below.
    const QStringList prefix = parts.mid(0, level + 1);
    auto sameGroup = [&](int other) {
        if (other < 0 || isSectionHidden(other)) {
            return false;
        }
        const QStringList p = Parts(other);
        // A neighbour whose whole title equals the prefix has no deeper part, so it does not join
        // the group.
        return p.size() > level + 1 && p.mid(0, level + 1) == prefix;
    };
    const int visual = visualIndex(logical);
    int first = visual;
    int last = visual;
    // Hidden sections are stepped over, but the first visible neighbour that does not match ends
    // the group on that side.
    for (int v = visual - 1; v >= 0; --v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l)) {
            continue;
        }
        if (!sameGroup(l)) {
            break;
        }
        first = v;
    }
    for (int v = visual + 1; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l)) {
            continue;
        }
        if (!sameGroup(l)) {
            break;
        }
        last = v;
    }
    const int firstLogical = logicalIndex(first);
    const int lastLogical = logicalIndex(last);
    const int left = sectionViewportPosition(firstLogical);
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    // e.g. adjacent titles "数量|入库" and "数量|出库" both get a level 0 cell spanning both columns.
    return QRect(left, level * h, right - left, h);
}

void TqzTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    const QStringList parts = Parts(logicalIndex);
    const int m = int(parts.size());
    painter->save();
    // Each level's cell may be wider than this section, so clipping stops a section from painting
    // over its neighbours; together the sections paint the whole group.
    painter->setClipRect(rect);
    painter->setFont(font());
    const QFontMetrics fm(font());
    for (int level = 0; level < m; ++level) {
        const QRect cell = TitleCellRect(logicalIndex, level);
        painter->fillRect(cell, GridColors::TitleBack());
        painter->setPen(GridColors::Line());
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        QRect textRect = cell.adjusted(3, 0, -3, 0);
        const bool leaf = level == m - 1;
        TqzGridModel* gm = GridModel();
        // The sort marker is drawn only on the leaf level and only when a grid model is attached.
        if (leaf && gm) {
            const TSortMarker marker = gm->Marker(logicalIndex);
            if (marker != TSortMarker::None) {
                const int keys = gm->SortKeyCount();
                const int pos = gm->SortPosition(logicalIndex);
                QFont small = font();
                small.setPixelSize(
                    std::max(8, font().pixelSize() > 0 ? font().pixelSize() - 3 : 9));
                // The position number is shown only when more than one sort key is active.
                const QString num = keys > 1 ? QString::number(pos) : QString();
                const int numWidth = num.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(num);
                const int triW = 7;
                const int right = cell.right() - 4;
                const int cy = cell.center().y();
                // The triangle is 7 pixels wide and sits 4 pixels from the right edge, with room
                // for the number after it.
                const int triLeft = right - triW - numWidth;
                QPainterPath tri;
                // Ascending draws the apex above the base (pointing up), descending points down.
                if (marker == TSortMarker::Asc) {
                    tri.moveTo(triLeft, cy + 2);
                    tri.lineTo(triLeft + triW, cy + 2);
                    tri.lineTo(triLeft + triW / 2.0, cy - 3);
                } else {
                    tri.moveTo(triLeft, cy - 2);
                    tri.lineTo(triLeft + triW, cy - 2);
                    tri.lineTo(triLeft + triW / 2.0, cy + 3);
                }
                tri.closeSubpath();
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->fillPath(tri, QColor(90, 90, 90));
                painter->setRenderHint(QPainter::Antialiasing, false);
                if (!num.isEmpty()) {
                    painter->setFont(small);
                    painter->setPen(QColor(90, 90, 90));
                    painter->drawText(
                        QRect(triLeft + triW + 1, cell.top(), numWidth + 2, cell.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, num);
                    painter->setFont(font());
                }
                // The title text is cut off 2 pixels before the triangle so the two never overlap.
                textRect.setRight(triLeft - 2);
            }
        }
        painter->setPen(GridColors::TitleText());
        const QString text = fm.elidedText(parts[level], Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignCenter, text);
    }
    painter->restore();
}

// ---------------------------------------------------------------- TqzIndicatorHeader

TqzIndicatorHeader::TqzIndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("IndicatorHeader"));
    // Fixed section sizes mean rows are never resized by dragging this header.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(8);
}

void TqzIndicatorHeader::SetCurrentRow(int row) {
    // Only the old and new current rows are repainted, each as one strip of the header's width;
    // values out of range, such as -1 for no row, are skipped.
    if (row == m_current) {
        return;
    }
    const int old = m_current;
    m_current = row;
    if (old >= 0 && old < count()) {
        viewport()->update(0, sectionViewportPosition(old), width(), sectionSize(old));
    }
    if (row >= 0 && row < count()) {
        viewport()->update(0, sectionViewportPosition(row), width(), sectionSize(row));
    }
}

QSize TqzIndicatorHeader::sizeHint() const {
    // constant: the base walks the sections, which is slow on 100,000 rows
    return QSize(12, defaultSectionSize());
}

void TqzIndicatorHeader::paintSection(QPainter* painter, const QRect& rect,
                                      int logicalIndex) const {
    painter->fillRect(rect, GridColors::TitleBack());
    painter->setPen(GridColors::Line());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // The current row gets a small black triangle pointing right, centred in its section.
    if (logicalIndex == m_current) {
        const int cx = rect.center().x();
        const int cy = rect.center().y();
        QPainterPath tri;
        tri.moveTo(cx - 2, cy - 4);
        tri.lineTo(cx + 3, cy);
        tri.lineTo(cx - 2, cy + 4);
        tri.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->fillPath(tri, QColor(0, 0, 0));
        painter->restore();
    }
}
