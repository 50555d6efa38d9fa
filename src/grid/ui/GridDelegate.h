#pragma once
#include "grid/ui/ShapedTexts.h"
#include <QStyledItemDelegate>
#include <QWidget>

class TqzDBGrid;

// Draws the grid's data cells with the style the grid gives (selection, bill colours,
// OnDrawFieldCell) and edits them in a plain line edit, with an ellipsis button on columns
// that have one.
class TqzGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TqzGridDelegate(TqzDBGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // Ctrl+Enter in a bill grid: the current cell's ellipsis button (unit picker, price
    // history), when it has one.
    void RunEllipsis() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TqzDBGrid* m_grid;
    mutable TShapedTexts m_texts;
    // the style's grid line colour for one palette; the style derives it anew on every ask
    mutable qint64 m_linePalette = -1;
    mutable QColor m_line;
};

// The footer row under the data: the column sums, aligned with the columns and scrolled with
// them.
class TqzGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TqzGridFooter(TqzDBGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TqzDBGrid* m_grid;
};
