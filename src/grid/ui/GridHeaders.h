#pragma once
#include <QHeaderView>

class TqzGridModel;

// The grid's title row: flat titles of one level or several ("进货|数量" puts 进货 over every
// neighbouring column whose title starts with the same level), and the sort markers read from
// the model (a triangle, with the key's position when several columns are sorted).
class TqzTitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TqzTitleHeader(QWidget* parent = nullptr);

    // Height of one title level in pixels (20 by default, more when the font needs it).
    int LevelHeight() const;
    void SetLevelHeight(int height);
    // Number of title levels: the most "|"-separated parts among the titles.
    int Levels() const { return m_levels; }
    // Counts the levels again after titles changed.
    void RefreshLevels();

    // The rectangle of one title cell: level k of the column's title, spanning the
    // neighbouring columns that share the same parts up to k (viewport coordinates).
    QRect TitleCellRect(int logical, int level) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QStringList Parts(int logicalIndex) const;
    TqzGridModel* GridModel() const;
    int m_levelHeight = 20;
    int m_levels = 1;
};

// The narrow column at the left of the rows: a triangle marks the current row.
class TqzIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TqzIndicatorHeader(QWidget* parent = nullptr);
    void SetCurrentRow(int row);
    int CurrentRow() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_current = -1;
};

// Colours of the grid's frame parts, shared by the titles, the indicator and the footer.
namespace GridColors {
QColor TitleBack();
QColor Line();
QColor TitleText();
} // namespace GridColors
