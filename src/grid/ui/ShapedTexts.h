#pragma once
#include <QCache>
#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>

class QPainter;

// Texts laid out once for painting. Laying out a text is the dearest part of painting a grid
// cell, and a grid paints the same texts again with every new line, scroll or current-cell
// move.
class TShapedTexts {
public:
    explicit TShapedTexts(int capacity = 5000);

    // One line of text in rect, aligned and vertically centred; text wider than rect ends in
    // "…".
    void Draw(QPainter* painter, const QRect& rect, Qt::Alignment align, const QString& text,
              const QFont& font);

private:
    QStaticText* Shaped(const QString& key, const QString& text, const QFont& font);

    // by font key + U+001F + text; an elided text also by its width + U+001E
    QCache<QString, QStaticText> m_texts;
    QFont m_font; // the font of the last draw and its key
    QString m_fontKey;
};
