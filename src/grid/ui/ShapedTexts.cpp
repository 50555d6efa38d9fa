/*
 * Paints single-line texts from a cache of prepared QStaticText layouts keyed by font and text, so
 * repeated paints of the same text skip layout. When the full text is too wide, Draw switches to
 * an elided layout whose key also includes the rect width. It then aligns the layout and clips
 * only when the layout overflows rect.
 */
#include "grid/ui/ShapedTexts.h"

#include <QFontMetrics>
#include <QPainter>

TShapedTexts::TShapedTexts(int capacity) : m_texts(capacity) {}

QStaticText* TShapedTexts::Shaped(const QString& key, const QString& text, const QFont& font) {
    // QCache owns what is inserted and may delete old entries when capacity is exceeded; the
    // returned pointer is used at once, before the next insert.
    QStaticText* shaped = m_texts.object(key);
    if (!shaped) {
        shaped = new QStaticText(text);
        shaped->setTextFormat(Qt::PlainText);
        shaped->prepare(QTransform(), font);
        m_texts.insert(key, shaped);
    }
    return shaped;
}

void TShapedTexts::Draw(QPainter* painter, const QRect& rect, Qt::Alignment align,
                        const QString& text, const QFont& font) {
    // font.key() is rebuilt only when the font differs from the last draw, not for every cell.
    if (m_fontKey.isEmpty() || !(font == m_font)) {
        m_font = font;
        m_fontKey = font.key() + QChar(0x1f);
    }
    QStaticText* shaped = Shaped(m_fontKey + text, text, font);
    // Each width keeps its own "…" form. A width of 80 caches under font key + "80" + U+001E +
    // text.
    if (shaped->size().width() > rect.width()) {
        const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
        shaped =
            Shaped(m_fontKey + QString::number(rect.width()) + QChar(0x1e) + text, elided, font);
    }
    const QSizeF size = shaped->size();
    qreal x = rect.left();
    if (align & Qt::AlignRight) {
        // With rect left 10, width 100 and text width 60, right alignment gives x = 109 + 1 - 60 =
        // 50, and centring gives 10 + 20 = 30.
        x = rect.right() + 1 - size.width();
    } else if (align & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - size.width()) / 2;
    }
    const qreal y = rect.top() + (rect.height() - size.height()) / 2;
    // Save, clip and restore are paid for only by a layout that overflows rect, for example a rect
    // shorter than one line.
    const bool clip = size.width() > rect.width() || size.height() > rect.height();
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    painter->setFont(font);
    painter->drawStaticText(QPointF(x, y), *shaped);
    if (clip) {
        painter->restore();
    }
}
