#pragma once
#include "data/DataSet.h"
#include "grid/GridModel.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>
#include <functional>

class QAction;
enum class TExportFormat;
class TqzTitleHeader;
class TqzIndicatorHeader;
class TqzGridFooter;
class TqzGridDelegate;
class TqzPopupMenu;

// What a cell is drawn with; OnDrawFieldCell may change it.
struct TCellStyle {
    QColor Background;
    QColor Foreground;
    QFont Font;
};

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdCurrent = 4 };
using TGridDrawState = int;

// The data grid of every list, picker, finder and report window: columns over a data set with
// saved layouts, title-click sorting, footer sums, multi-row selection, the popup menu with
// its commands (sort, columns, layout, exports) and the batch update.
class TqzDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TqzDBGrid(QWidget* parent = nullptr);
    ~TqzDBGrid() override;

    // Binding: the grid shows the set (nullptr: nothing). Columns are rebuilt from its fields.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return m_dataSet; }
    TqzGridModel* GridModel() const { return m_model; }

    // The layout key in syscols; setting it loads that layout at once.
    int LayoutId() const { return m_layoutId; }
    void SetLayoutId(int key);
    // The key a layout is saved under when LayoutId is 0 (pickers set it).
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    TqzPopupMenu* PopupMenuQz() const { return m_popup; }
    QAction* ActionExport() const { return m_actExport; }
    QAction* ActionExport2Excel() const { return m_actExcel; }
    QAction* ActionExport2Html() const { return m_actHtml; }
    QAction* ActionColVisible() const { return m_actColVisible; }
    QAction* ActionTableStyleSave() const { return m_actStyleSave; }
    QAction* ActionSort() const { return m_actSort; }

    // Called after each row the batch update changed; the batch update refuses to run
    // without it.
    std::function<void()> BatchProc;
    // Sets the colours and font of a data cell before it is drawn.
    std::function<void(const QRect& rect, int row, int column, TGridDrawState state, TField* field,
                       TCellStyle& style)>
        OnDrawFieldCell;
    // A data cell was clicked (its row is current by then).
    std::function<void(TField* field)> OnFieldCellClick;
    // Every key pressed in the grid, after the grid's own handling.
    std::function<void(QKeyEvent* event)> OnKeyDown;
    // The ellipsis button of a column was clicked.
    std::function<void(TField* field)> OnEditButtonClick;

    // Columns
    int ColumnCount() const;
    TField* ColumnField(int column) const;
    QString ColumnTitle(int column) const;
    bool ColumnVisible(int column) const;
    int ColumnWidth(int column) const;
    void SetColumnVisible(int column, bool visible);
    void SetColumnWidth(int column, int width);
    void SetColumnTitle(int column, const QString& title);
    void BuildDefaultColumns();
    QString LayoutText() const;
    void ApplyLayout(const QString& text);
    void LoadLayout(int key);
    virtual bool SaveLayout(int key);
    // The last column on the field, or -1.
    int FindColumn(const TField* field) const;
    bool SetColumnReadOnly(const TField* field, bool readOnly);
    void SetColumnEllipsis(const TField* field);
    // counted: the field's sum over the set's rows as they are now (TqzGridModel::SumOf).
    void SetFooterSum(const TField* field, const TqzGridModel::TFooterSum* counted = nullptr);
    QString FooterText(int column) const;

    // The grid as a whole
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SetMultiSelect(bool multiSelect);
    // True when an open data set is bound; otherwise says why.
    bool CheckDataSet();
    // Pops the grid's menu up under the control (its bottom-left corner).
    void PopupButtonClick(QWidget* control);

    // Selection: rows by their position among the set's rows; SelectedRows gives bookmarks.
    QList<TBookmark> SelectedRows() const;
    bool RowSelected(int row) const;
    void SelectRow(int row, bool select);
    void ClearRowSelection();
    // The column of the current cell, -1 when there is none.
    int SelectedColumn() const;
    void SetSelectedColumn(int column);
    // Writes a cell editor that is open into the set.
    void CommitEditor();

    // Commands (also behind the popup menu and the actions)
    virtual void SaveToExcel();
    virtual void SaveToHtml();
    virtual void SaveToExcelClick();
    virtual void SaveToHtmlClick();
    virtual void SaveLayoutClick();
    virtual void PickColumnsClick();
    void SortClick();
    void FilterClick();
    void ExportClick();
    void BatchUpdateClick();
    // A click on a column's title: cycles its sort marker and sorts the set.
    void TitleClick(int column);

    // The style a data cell is drawn with (after OnDrawFieldCell or the bill colours).
    virtual TCellStyle CellStyle(const QRect& rect, int row, int column,
                                 TGridDrawState state) const;

    int FooterHeight() const;
    TqzTitleHeader* TitleHeader() const { return m_titles; }
    TqzIndicatorHeader* IndicatorHeader() const { return m_indicator; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The part of the key handling subclasses replace; returns whether the key was handled.
    virtual bool HandleKey(QKeyEvent* event);
    // Opens an editor on the new current cell when the grid edits cell by cell.
    virtual void AfterCellEntered(const QModelIndex& current);
    // Whether Enter in an open editor goes on to the next cell (bill grid).
    virtual bool EnterMovesOn() const { return false; }
    virtual void EnterKey() {}
    void RequireRight(int right) const;
    // The file export of SaveToExcel and SaveToHtml: the visible columns, then an offer to open
    // the file.
    void SaveTo(TExportFormat format, const QString& caption, const QString& filter,
                const QString& extension);
    // Columns of the exports: the visible ones, in column order.
    QList<int> VisibleColumns() const;
    // The ellipsis button's rectangle in a cell.
    QRect EllipsisRect(const QRect& cell) const;
    // The cell without its grid lines, which are drawn right of and below it.
    static QRect CellInterior(const QRect& cell) { return cell.adjusted(0, 0, -1, -1); }
    int NextVisibleColumn(int from, int step, int stopAt) const;
    void MoveToRow(int row);

    friend class TqzGridDelegate;
    friend class TqzGridFooter;
    QPointer<QWidget> m_editor;

private:
    void SyncHeader();
    void SyncCurrentFromDataSet(int row);
    void SaveSelection();
    // The selected rows' bookmarks, of the set's rows as they are now.
    void KeepSelection();
    void RestoreSelection();
    void OnSectionMoved(int logical, int oldVisual, int newVisual);
    void OnSectionResized(int logical, int oldSize, int newSize);
    void PlaceFooter();
    int DefaultColumnWidth(const TField* field) const;
    void BuildMenu();

    QPointer<TDataSet> m_dataSet;
    TqzGridModel* m_model = nullptr;
    TqzTitleHeader* m_titles = nullptr;
    TqzIndicatorHeader* m_indicator = nullptr;
    TqzGridFooter* m_footer = nullptr;
    TqzGridDelegate* m_delegate = nullptr;
    TqzPopupMenu* m_popup = nullptr;
    QAction* m_actExport = nullptr;
    QAction* m_actExcel = nullptr;
    QAction* m_actHtml = nullptr;
    QAction* m_actColVisible = nullptr;
    QAction* m_actStyleSave = nullptr;
    QAction* m_actSort = nullptr;
    int m_layoutId = 0;
    int m_tag = 0;
    bool m_syncing = false;
    bool m_rowsChanging = false;
    bool m_readOnly = false;
    bool m_headerBusy = false;
    bool m_showFooter = false;
    QList<TBookmark> m_savedSelection;
    quint64 m_selectionGeneration = 0; // the set's rows the bookmarks name
    QString m_lastLayout;

protected:
    // Shows the footer row even without sums (the bill grid's footer row).
    void SetFooterVisible(bool visible);

private:
    void UpdateFooterVisibility();
};

// The grid of a bill's lines: edits cell by cell (the value is posted when the cell is left),
// Enter goes on to the next editable cell and calls OnLastRowEnter on the last row, read-only
// cells are cream and money green by turns, Shift-click selects a range of rows.
class TqzBillGrid : public TqzDBGrid {
    Q_OBJECT
public:
    explicit TqzBillGrid(QWidget* parent = nullptr);

    // Enter on the last editable cell of the last row (the bill window appends a line).
    std::function<void(QObject* sender)> OnLastRowEnter;

    TCellStyle CellStyle(const QRect& rect, int row, int column,
                         TGridDrawState state) const override;
    // Enter: the next editable column, then the next row, then OnLastRowEnter.
    void EnterKey() override;

    static QColor Cream() { return QColor(255, 251, 240); }
    static QColor MoneyGreen() { return QColor(192, 220, 192); }

protected:
    bool HandleKey(QKeyEvent* event) override;
    void AfterCellEntered(const QModelIndex& current) override;
    bool EnterMovesOn() const override { return true; }
    void mousePressEvent(QMouseEvent* event) override;
};
