#pragma once
#include "data/DataSet.h"
#include "data/DataSetModel.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

enum class TSortMarker { None, Asc, Desc };

// One column of a grid. The field is found again by name after every reset of the set, so a
// set that rebuilds its fields on open keeps its grid layout.
struct TqzGridColumn {
    QString FieldName;
    TField* Field = nullptr;
    QString Title; // "上级|下级" draws a two-level title
    bool Visible = true;
    int Width = 64;
    bool ReadOnly = false;
    bool Ellipsis = false;
    bool FooterSum = false;
    bool TitleButton = true; // clicking the title sorts
};

// The grid's table model: the grid's own columns (visible or hidden, in grid order) over a data
// set, the layout text, the sort markers read from the set's sort string, footer sums kept up
// to date from the set's row signals, and editing through the set.
class TqzGridModel : public TDataSetModel {
    Q_OBJECT
public:
    explicit TqzGridModel(TDataSet* dataSet, QObject* parent = nullptr);

    // Width in pixels of a new column for the field; set by the grid (it knows the font).
    std::function<int(const TField*)> DefaultWidth;

    // Columns
    int ColumnCount() const { return int(m_columns.size()); }
    const TqzGridColumn& Column(int column) const { return m_columns[column]; }
    // Removes all columns and adds one per visible field, in field order.
    void BuildDefaultColumns();
    // One line per column: Name=True120 (visible, 120 pixels), joined by CR LF.
    QString LayoutText() const;
    // Default columns, then visibility, width and order from the text. Malformed text is
    // applied as far as it goes; lines for fields the set no longer has are ignored.
    void ApplyLayout(const QString& text);
    // The last column on the field of that name, or -1.
    int FindColumn(const QString& fieldName) const;
    void MoveColumn(int from, int to);
    void SetColumnVisible(int column, bool visible);
    void SetColumnWidth(int column, int width);
    void SetColumnReadOnly(int column, bool readOnly);
    void SetColumnEllipsis(int column, bool ellipsis);
    void SetColumnTitle(int column, const QString& title);
    // Sets visibility and order at once: order lists the present columns in their new order.
    void ArrangeColumns(const QVector<int>& order, const QVector<bool>& visible);

    // Sorting: the set's sort string is the one truth; markers are read from it.
    // ("Name DESC , Code" -> [(Name, true), (Code, false)])
    static QList<QPair<QString, bool>> ParseSort(const QString& sort);
    // Each key followed by " DESC , " or ", ", the last two characters removed.
    static QString SortString(const QList<QPair<QString, bool>>& keys);
    TSortMarker Marker(int column) const;
    // 1-based position of the column among the sorted keys, 0 when unsorted.
    int SortPosition(int column) const;
    int SortKeyCount() const;
    // The sort string after cycling the column's marker none -> ascending -> descending -> none.
    QString CycledSort(int column) const;

    // A column's footer sum: the total and, per bookmark, the value last counted.
    struct TFooterSum {
        double Total = 0;
        QVector<double> Shown;
    };
    // The sum of a field over the rows the set shows. Reads the set only, so it may run on the
    // thread that has just filled the set (a year of lines is summed there, not on the window's).
    static TFooterSum SumOf(const TDataSet& ds, int fieldIndex);
    // Footer sums, adjusted row by row as the set changes. counted: the sum of the set's rows
    // as they are now, taken instead of counting them again.
    void SetFooterSum(int column, bool on, const TFooterSum* counted = nullptr);
    bool HasFooterSums() const { return !m_sums.isEmpty(); }
    double FooterValue(int column) const;
    QString FooterText(int column) const;

    // Editing
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool CellEditable(int column) const;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Re-shows the columns after their structure changed (rebuild, move, show or hide).
    void ColumnsChanged();

signals:
    // Columns were rebuilt, moved, shown or hidden: the view re-applies widths and visibility.
    void columnsChanged();
    void footerChanged();

protected:
    QList<TField*> ResetColumns() override;

private:
    // The field's sum over the bound set's rows (none without a set).
    TFooterSum CountedSum(int fieldIndex) const;
    double ShownValue(int row, int fieldIndex) const;
    void RecomputeSums();
    void ResolveFields();
    void SyncSums();

    QVector<TqzGridColumn> m_columns;
    QHash<int, TFooterSum> m_sums; // by field index
    bool m_readOnly = false;
};
