/*
 * A database grid built on QTableView: it binds a TDataSet through a TqzGridModel it owns, and
 * keeps the view's current row, the set's current record and the title and row-indicator headers
 * in step. The three flags m_syncing, m_rowsChanging and m_headerBusy are shared by the handlers
 * so that a change made by one side is not echoed back by the other. The selection is saved as
 * sorted bookmarks tagged with the set's rows generation, so it can be restored after a model
 * reset. A footer widget is laid out in the bottom viewport margin, and a popup menu and
 * standalone actions run the sort, column, layout and export commands. TqzBillGrid is an entry
 * variant that opens an editor as each editable cell is entered, moves through editable columns
 * with Enter, and tints fixed columns by record number.
 */
#include "grid/ui/qzDBGrids.h"

#include "admin/Operator.h"
#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "grid/DataExport.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridModel.h"
#include "grid/ui/BatchUpdate.h"
#include "grid/ui/DataExporter.h"
#include "grid/ui/FltrDlg.h"
#include "grid/ui/GridDelegate.h"
#include "grid/ui/GridHeaders.h"
#include "grid/ui/Sort.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/xVisible.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>
#include <QUrl>

namespace {

// A two-level title as one line for exports and lists: "进货|数量" -> "进货-数量".
QString PlainTitle(const QString& title) {
    // A title without '|' comes back unchanged, and "a|b|c" becomes "a-b-c".
    return title.split(QLatin1Char('|')).join(QLatin1Char('-'));
}

// Adds the extension only when the name has none: "list" becomes "list.xlsx", "list.xls" stays as
// it is, and an empty name stays empty, which SaveTo takes as nothing chosen.
QString WithExtension(QString file, const QString& extension) {
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) {
        file += QLatin1Char('.') + extension;
    }
    return file;
}

// Least row height in pixels. The constructor takes the font height plus 2 when that is larger, so
// a font 18 high gives rows of 20 and a font 12 high gives 16.
constexpr int kRowHeight = 16;

} // namespace

// ---------------------------------------------------------------- construction

TqzDBGrid::TqzDBGrid(QWidget* parent) : QTableView(parent) {
    // The program's own headers replace the stock ones; the vertical one also marks the set's
    // current row.
    m_titles = new TqzTitleHeader(this);
    setHorizontalHeader(m_titles);
    m_indicator = new TqzIndicatorHeader(this);
    setVerticalHeader(m_indicator);
    const int rowHeight = std::max(kRowHeight, fontMetrics().height() + 2);
    // Default and minimum are the same, so rows keep one height and the footer, which is one row
    // plus 4, matches them.
    m_indicator->setDefaultSectionSize(rowHeight);
    m_indicator->setMinimumSectionSize(rowHeight);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Double-click, F2 or any key starts an editor; HandleKey below decides which typed keys reach
    // it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    // Tab moves the focus to the next control instead of walking the cells.
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);

    m_delegate = new TqzGridDelegate(this);
    setItemDelegate(m_delegate);
    // The footer is created hidden; UpdateFooterVisibility shows it when it is asked for or the
    // model has footer sums.
    setShowGrid(false); // the delegate draws the lines with the cells
    m_footer = new TqzGridFooter(this);
    m_footer->hide();

    // A title click becomes a sort request; moves and resizes of header sections are written back
    // to the model by the two handlers below.
    connect(m_titles, &QHeaderView::sectionClicked, this,
            [this](int logical) { RunGuarded([this, logical] { TitleClick(logical); }); });
    connect(m_titles, &QHeaderView::sectionMoved, this, &TqzDBGrid::OnSectionMoved);
    connect(m_titles, &QHeaderView::sectionResized, this, &TqzDBGrid::OnSectionResized);
    BuildMenu();
}

TqzDBGrid::~TqzDBGrid() {
    // the model goes before the set it points into can
    QAbstractItemModel* model = m_model;
    // Fetched before setModel(nullptr), since Qt does not delete the old selection model when the
    // model changes; the view is detached first, so it never holds freed objects.
    QItemSelectionModel* selection = selectionModel();
    setModel(nullptr);
    delete selection;
    delete model;
}

// Fills the popup and makes a second set of QActions for the same commands; every handler runs
// inside RunGuarded.
void TqzDBGrid::BuildMenu() {
    m_popup = NewNamed<TqzPopupMenu>("PopupMenuQz", this);
    auto item = [this](const char* name, const QString& caption, std::function<void()> run) {
        // Items are appended (atTop is false), and the grid is passed as sender, so a handler is
        // tied to the grid's life.
        QAction* a = m_popup->AddMenuItem(
            caption, false, [this, run = std::move(run)] { RunGuarded(run); }, this);
        // Each item and action gets a fixed object name, so other code can look it up.
        a->setObjectName(QLatin1String(name));
        return a;
    };
    item("miSort1", QStringLiteral("排序"), [this] { SortClick(); });
    m_popup->AddSeparator();
    item("miColVisible1", QStringLiteral("列选择"), [this] { PickColumnsClick(); });
    item("miTableStyleSave1", QStringLiteral("保存表格样式"), [this] { SaveLayoutClick(); });
    m_popup->AddSeparator();
    item("miExport2Excel1", QStringLiteral("导出到Excel文档"), [this] { SaveToExcelClick(); });
    item("miExport2Html1", QStringLiteral("导出到Html网页文件"), [this] { SaveToHtmlClick(); });

    auto action = [this](const char* name, const QString& caption, std::function<void()> run) {
        // These actions are owned by the grid and are not added to any menu here.
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] { RunGuarded(run); });
        return a;
    };
    m_actExport = action("ActionExport", QStringLiteral("导出"), [this] { ExportClick(); });
    m_actExcel = action("ActionExport2Excel", QStringLiteral("导出到Excel文档"),
                        [this] { SaveToExcelClick(); });
    m_actHtml = action("ActionExport2Html", QStringLiteral("导出到Html网页文件"),
                       [this] { SaveToHtmlClick(); });
    m_actColVisible =
        action("ActionColVisible", QStringLiteral("列选择"), [this] { PickColumnsClick(); });
    m_actStyleSave = action("ActionTableStyleSave", QStringLiteral("保存表格样式"),
                            [this] { SaveLayoutClick(); });
    m_actSort = action("ActionSort", QStringLiteral("排序"), [this] { SortClick(); });
}

// The :: prefix calls the free function; calling the member by that name would recurse.
void TqzDBGrid::RequireRight(int right) const {
    ::RequireRight(right);
}

// ---------------------------------------------------------------- binding

void TqzDBGrid::SetDataSet(TDataSet* dataSet) {
    // Binding the set that is already bound does nothing. A null set always goes on through, which
    // is how the grid is unbound.
    if (dataSet && dataSet == m_dataSet && m_model) {
        return;
    }
    // The open editor writes to the old model while that model still exists.
    CommitEditor();
    if (m_dataSet) {
        // Drops every connection from the old set to this grid, including its destroyed handler.
        disconnect(m_dataSet, nullptr, this, nullptr);
    }
    // The old model and selection model stay alive until the view has moved to the new ones, and
    // are deleted only after setModel.
    TqzGridModel* old = m_model;
    QItemSelectionModel* oldSelection = selectionModel();
    m_dataSet = dataSet;
    m_model = nullptr;
    if (dataSet) {
        m_model = new TqzGridModel(dataSet, this);
        // New columns take a width measured with the grid's font.
        m_model->DefaultWidth = [this](const TField* f) { return DefaultColumnWidth(f); };
        // The grid's read-only state, kept in m_readOnly, carries over to every new model.
        m_model->SetReadOnly(m_readOnly);
        // While the set inserts or removes a row, the view's current row follows the set,
        // never the other way round. Connected before the view's own handlers, which move
        // the current row.
        auto changing = [this] { m_rowsChanging = true; };
        auto changed = [this] { m_rowsChanging = false; };
        connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
        connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
        // Once the row insert or remove is done, currentChanged may move the set again.
        connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, changed);
    }
    setModel(m_model);
    delete oldSelection;
    delete old;
    // Unbound: the indicator shows no current row, and the footer stays visible only if it was
    // asked for.
    if (!m_model) {
        m_indicator->SetCurrentRow(-1);
        UpdateFooterVisibility();
        return;
    }
    // Column changes redo the header, and sum changes repaint the footer.
    connect(m_model, &TqzGridModel::columnsChanged, this, [this] { SyncHeader(); });
    connect(m_model, &TqzGridModel::footerChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->ColumnCount() == 0 && m_dataSet && !m_dataSet->VisibleFields().isEmpty()) {
            // the set got its fields after it was bound (opened for the first time)
            m_model->ApplyLayout(m_lastLayout);
            return; // that reset comes round again
        }
        // After a real reset the header is rebuilt, the saved selection is selected again by
        // bookmark, and the view goes back to the set's current row.
        SyncHeader();
        RestoreSelection();
        if (m_dataSet && m_dataSet->Active()) {
            SyncCurrentFromDataSet(m_dataSet->CurrentRow());
        }
    });
    // Selection changes made by the user are saved as bookmarks; SaveSelection skips changes made
    // while m_syncing is set.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SaveSelection(); });
    connect(dataSet, &TDataSet::currentChanged, this,
            [this](int row) { SyncCurrentFromDataSet(row); });
    connect(dataSet, &QObject::destroyed, this, [this] {
        // the fields are gone: an open editor is dropped, not written
        if (QWidget* editor = m_editor) {
            m_editor = nullptr;
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        // Unbinds as if SetDataSet(nullptr) had been called, so the model is not left pointing at
        // the fields.
        SetDataSet(nullptr);
    });
    // Bookmarks saved under the previous set would not match rows of this one.
    m_savedSelection.clear();
    // the layout loaded before the set was bound applies to it
    m_model->ApplyLayout(m_lastLayout);
    // The header follows the model's columns before the current row is set, so the column chosen
    // for the current cell exists.
    SyncHeader();
    if (dataSet->Active()) {
        SyncCurrentFromDataSet(dataSet->CurrentRow());
    }
}

// Picks a width in characters by field kind, then turns it into pixels. A string field of size 50
// is clamped to 24 characters; with a digit 7 px wide that is 24 * 7 + 8 = 176, which wins over a
// short title. Kinds not listed keep 10 characters.
int TqzDBGrid::DefaultColumnWidth(const TField* field) const {
    int chars = 10;
    switch (field->Kind()) {
    case TFieldKind::String:
    case TFieldKind::WideString:
        chars = std::clamp(field->Size(), 4, 24);
        break;
    case TFieldKind::Memo:
        chars = 24;
        break;
    case TFieldKind::Integer:
        chars = 8;
        break;
    case TFieldKind::Float:
    case TFieldKind::Currency:
        chars = 12;
        break;
    case TFieldKind::DateTime:
        chars = 11;
        break;
    case TFieldKind::Boolean:
        chars = 4;
        break;
    case TFieldKind::Blob:
        chars = 8;
        break;
    }
    const QFontMetrics fm(font());
    // Only the last level of a two-level title shares the column, so only that part is measured.
    const QString leaf = field->DisplayLabel().split(QLatin1Char('|')).last();
    const int title = fm.horizontalAdvance(leaf) + 22; // room for the sort marker
    // a character is a digit's width: the average of a CJK font is a full ideograph
    const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
    // The result stays within 30..400 px: a boolean, 4 * 7 + 8 = 36, still grows to fit its title
    // plus 22.
    return std::clamp(std::max(chars * charWidth + 8, title), 30, 400);
}

// ---------------------------------------------------------------- header and footer

void TqzDBGrid::SyncHeader() {
    if (!m_model) {
        return;
    }
    // While set, OnSectionResized and OnSectionMoved ignore the header's signals, so the widths
    // pushed here are not written back to the model.
    m_headerBusy = true;
    // Bounded by both counts, so model columns the header does not have yet are skipped.
    for (int c = 0; c < m_model->ColumnCount() && c < m_titles->count(); ++c) {
        const TqzGridColumn& col = m_model->Column(c);
        if (col.Visible) {
            m_titles->setSectionHidden(c, false);
            m_titles->resizeSection(c, col.Width);
        } else {
            m_titles->setSectionHidden(c, true);
        }
    }
    m_headerBusy = false;
    m_titles->RefreshLevels();
    UpdateFooterVisibility();
    // Also reserves or frees the footer's margin, since the footer's visibility may have changed
    // above.
    updateGeometries();
    m_footer->update();
    viewport()->update();
}

void TqzDBGrid::OnSectionResized(int logical, int, int newSize) {
    // The widths of hidden sections are never written back, so a hidden column keeps its width for
    // when it is shown again.
    if (m_headerBusy || !m_model || m_titles->isSectionHidden(logical)) {
        return;
    }
    // The user's drag becomes the column's width, which LayoutText can then save.
    m_model->SetColumnWidth(logical, newSize);
    m_titles->viewport()->update(); // a title spanning several columns moves its text
    m_footer->update();
}

// The header's visual order is always kept equal to the model's order. For a drag of column 3 to
// place 1, the header is put back, then the model moves column 3 to index 1, and all columns after
// that are renumbered.
void TqzDBGrid::OnSectionMoved(int logical, int oldVisual, int newVisual) {
    if (m_headerBusy || !m_model) {
        return;
    }
    // the grid keeps its columns in model order: put the header back and move the column
    m_headerBusy = true;
    // Sets m_headerBusy first, because this call sends sectionMoved again and that second call
    // must return at once.
    m_titles->moveSection(newVisual, oldVisual);
    m_headerBusy = false;
    // The open editor is written before column indexes shift under it.
    CommitEditor();
    m_model->MoveColumn(logical, newVisual);
}

int TqzDBGrid::FooterHeight() const {
    // One row plus 4 px: a 16 px row gives a 20 px footer.
    return m_indicator->defaultSectionSize() + 4;
}

void TqzDBGrid::SetFooterVisible(bool visible) {
    m_showFooter = visible;
    UpdateFooterVisibility();
}

void TqzDBGrid::UpdateFooterVisibility() {
    if (!m_footer) {
        return;
    }
    const bool visible = m_showFooter || (m_model && m_model->HasFooterSums());
    // Acts only when the state changes: isHidden() equals the wanted visibility exactly when the
    // two disagree.
    if (visible == m_footer->isHidden()) {
        m_footer->setVisible(visible);
        updateGeometries();
    }
}

// Keeps a bottom viewport margin as high as the footer, so the last rows are not drawn under it.
void TqzDBGrid::updateGeometries() {
    QTableView::updateGeometries();
    const int bottom = m_footer && !m_footer->isHidden() ? FooterHeight() : 0;
    QMargins m = viewportMargins();
    // The margins are set only when they differ, so calling this again changes nothing.
    if (m.bottom() != bottom) {
        m.setBottom(bottom);
        setViewportMargins(m);
    }
    PlaceFooter();
}

void TqzDBGrid::PlaceFooter() {
    if (!m_footer || m_footer->isHidden()) {
        return;
    }
    const QRect vg = viewport()->geometry();
    // The footer starts under the row indicator, so its cells can line up with the columns.
    const int left = m_indicator->isVisible() ? m_indicator->width() : 0;
    // Just below the viewport, because QRect::bottom() is the last pixel row inside it.
    m_footer->setGeometry(vg.left() - left, vg.bottom() + 1, vg.width() + left, FooterHeight());
    m_footer->raise();
}

void TqzDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFooter();
}

void TqzDBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves the columns the footer sums are aligned to.
    if (dx != 0 && m_footer) {
        m_footer->update();
    }
}

// ---------------------------------------------------------------- columns

int TqzDBGrid::ColumnCount() const {
    return m_model ? m_model->ColumnCount() : 0;
}

// Like the other column getters, this returns an empty value (null, empty string, false or 0) when
// unbound or out of range.
TField* TqzDBGrid::ColumnField(int column) const {
    return m_model && column >= 0 && column < m_model->ColumnCount() ? m_model->Column(column).Field
                                                                     : nullptr;
}

QString TqzDBGrid::ColumnTitle(int column) const {
    return m_model && column >= 0 && column < m_model->ColumnCount() ? m_model->Column(column).Title
                                                                     : QString();
}

bool TqzDBGrid::ColumnVisible(int column) const {
    return m_model && column >= 0 && column < m_model->ColumnCount() &&
           m_model->Column(column).Visible;
}

int TqzDBGrid::ColumnWidth(int column) const {
    return m_model && column >= 0 && column < m_model->ColumnCount() ? m_model->Column(column).Width
                                                                     : 0;
}

void TqzDBGrid::SetColumnVisible(int column, bool visible) {
    if (m_model) {
        m_model->SetColumnVisible(column, visible);
    }
}

void TqzDBGrid::SetColumnWidth(int column, int width) {
    if (m_model) {
        m_model->SetColumnWidth(column, width);
        // The header is updated at once with the new width.
        SyncHeader();
    }
}

void TqzDBGrid::SetColumnTitle(int column, const QString& title) {
    if (m_model) {
        m_model->SetColumnTitle(column, title);
    }
}

void TqzDBGrid::BuildDefaultColumns() {
    // A layout applied earlier would otherwise return when a set is bound later.
    m_lastLayout.clear();
    if (m_model) {
        CommitEditor();
        m_model->BuildDefaultColumns();
    }
}

QString TqzDBGrid::LayoutText() const {
    return m_model ? m_model->LayoutText() : QString();
}

void TqzDBGrid::ApplyLayout(const QString& text) {
    // Remembered, so a set bound later, or one that only gets its fields after binding, gets this
    // layout too.
    m_lastLayout = text;
    if (m_model) {
        CommitEditor();
        m_model->ApplyLayout(text);
    }
}

void TqzDBGrid::SetLayoutId(int key) {
    // The key is kept for SaveLayoutClick, and the stored layout is applied at once.
    m_layoutId = key;
    LoadLayout(key);
}

void TqzDBGrid::LoadLayout(int key) {
    ApplyLayout(TGridLayoutStore().Load(key));
}

bool TqzDBGrid::SaveLayout(int key) {
    return TGridLayoutStore().Save(key, LayoutText());
}

int TqzDBGrid::FindColumn(const TField* field) const {
    // Columns are matched by field name, so another TField object with the same name finds the
    // column. Returns -1 when unbound or given null.
    return m_model && field ? m_model->FindColumn(field->FieldName()) : -1;
}

bool TqzDBGrid::SetColumnReadOnly(const TField* field, bool readOnly) {
    const int c = FindColumn(field);
    // False means no column shows that field.
    if (c < 0) {
        return false;
    }
    m_model->SetColumnReadOnly(c, readOnly);
    viewport()->update();
    return true;
}

void TqzDBGrid::SetColumnEllipsis(const TField* field) {
    const int c = FindColumn(field);
    if (c >= 0) {
        m_model->SetColumnEllipsis(c, true);
        viewport()->update();
    }
}

void TqzDBGrid::SetFooterSum(const TField* field, const TqzGridModel::TFooterSum* counted) {
    const int c = FindColumn(field);
    if (c >= 0) {
        // A sum can make the footer appear.
        m_model->SetFooterSum(c, true, counted);
        UpdateFooterVisibility();
        m_footer->update();
    }
}

QString TqzDBGrid::FooterText(int column) const {
    return m_model ? m_model->FooterText(column) : QString();
}

// Column indexes in model order, which SaveTo uses for export order.
QList<int> TqzDBGrid::VisibleColumns() const {
    QList<int> out;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (m_model->Column(c).Visible) {
            out << c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- grid settings

bool TqzDBGrid::ReadOnly() const {
    return m_readOnly;
}

void TqzDBGrid::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    if (readOnly) {
        // Turning read-only writes the open edit first, while editing is still allowed.
        CommitEditor();
    }
    if (m_model) {
        m_model->SetReadOnly(readOnly);
    }
    viewport()->update();
}

void TqzDBGrid::SetMultiSelect(bool multiSelect) {
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
}

bool TqzDBGrid::CheckDataSet() {
    // Reports the problem to the user and returns false, so each command stops before touching the
    // set.
    if (!m_dataSet) {
        ShowInfo(QStringLiteral("系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!m_dataSet->Active()) {
        ShowInfo(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

void TqzDBGrid::PopupButtonClick(QWidget* control) {
    if (control) {
        // Opens below the control's bottom-left corner.
        m_popup->popup(control->mapToGlobal(QPoint(0, control->height())));
    }
}

void TqzDBGrid::contextMenuEvent(QContextMenuEvent* event) {
    m_popup->popup(event->globalPos());
}

// ---------------------------------------------------------------- selection and current row

QList<TBookmark> TqzDBGrid::SelectedRows() const {
    QList<TBookmark> out;
    if (!m_model || !m_dataSet || !selectionModel()) {
        return out;
    }
    // Selection ranges may overlap, so each bookmark is kept once; rows with kNoBookmark are left
    // out.
    QSet<TBookmark> seen;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const TBookmark b = m_dataSet->BookmarkAt(r);
            if (b != kNoBookmark && !seen.contains(b)) {
                seen.insert(b);
                out << b;
            }
        }
    }
    // Ascending, as RestoreSelection requires: it takes the last entry as the largest.
    std::sort(out.begin(), out.end());
    return out;
}

bool TqzDBGrid::RowSelected(int row) const {
    if (!m_model || !selectionModel()) {
        return false;
    }
    // Only rows count here; columns are not looked at.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (row >= range.top() && row <= range.bottom()) {
            return true;
        }
    }
    return false;
}

void TqzDBGrid::SelectRow(int row, bool select) {
    if (!m_model || row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Rows extends the change from column 0 to the whole row.
    selectionModel()->select(m_model->index(row, 0), (select ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void TqzDBGrid::ClearRowSelection() {
    if (selectionModel()) {
        selectionModel()->clearSelection();
    }
}

void TqzDBGrid::SaveSelection() {
    if (!m_syncing) {
        KeepSelection();
    }
}

void TqzDBGrid::KeepSelection() {
    m_savedSelection = SelectedRows();
    // The generation tells RestoreSelection whether these bookmarks still describe the same rows.
    m_selectionGeneration = m_dataSet ? m_dataSet->RowsGeneration() : 0;
}

// Selects the saved bookmarks again, grouping neighbouring rows into ranges. With saved bookmarks
// {2, 5, 6} and rows whose bookmarks run 0..9 in order, the result is rows 2..2 and 5..6.
void TqzDBGrid::RestoreSelection() {
    if (!m_model || !m_dataSet || !m_dataSet->Active() || m_savedSelection.isEmpty()) {
        return;
    }
    if (m_dataSet->RowsGeneration() != m_selectionGeneration) {
        // other rows now (a new search): the old bookmarks would select strangers
        m_savedSelection.clear();
        return;
    }
    const int rows = m_dataSet->RecordCount();
    const TBookmark top = m_savedSelection.last(); // sorted
    // A lookup table indexed by bookmark value, as long as the largest saved one.
    QVector<char> wanted(top + 1, 0);
    for (TBookmark b : m_savedSelection) {
        if (b >= 0) {
            wanted[b] = 1;
        }
    }
    QItemSelection selection;
    const int lastColumn = std::max(0, m_model->columnCount() - 1);
    int start = -1;
    // The loop goes one past the last row and reads kNoBookmark there, which closes a run that
    // reaches the end.
    for (int r = 0; r <= rows; ++r) {
        const TBookmark b = r < rows ? m_dataSet->BookmarkAt(r) : kNoBookmark;
        // b <= top keeps the table lookup inside its bounds.
        const bool on = b >= 0 && b <= top && wanted[b];
        if (on && start < 0) {
            start = r;
        } else if (!on && start >= 0) {
            selection.select(m_model->index(start, 0), m_model->index(r - 1, lastColumn));
            start = -1;
        }
    }
    // Without the guard, each step of this selection would be saved again through SaveSelection;
    // KeepSelection then records the finished result once.
    m_syncing = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    KeepSelection();
}

int TqzDBGrid::SelectedColumn() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : -1;
}

void TqzDBGrid::SetSelectedColumn(int column) {
    if (!m_model || column < 0 || column >= m_model->ColumnCount()) {
        return;
    }
    // Without a current index, the set's current record gives the row.
    int row = currentIndex().isValid()
                  ? currentIndex().row()
                  : (m_dataSet && m_dataSet->Active() ? m_dataSet->CurrentRow() : -1);
    if (row < 0) {
        return;
    }
    const QModelIndex idx = m_model->index(row, column);
    // NoUpdate moves the current cell and leaves the selection as it is.
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    scrollTo(idx);
}

// Walks from 'from' to 'stopAt' inclusive, in steps of 'step' (+1 or -1), and returns the first
// visible column, or -1. From 3 down to 1, it tries 3, 2 and 1.
int TqzDBGrid::NextVisibleColumn(int from, int step, int stopAt) const {
    for (int c = from; step > 0 ? c <= stopAt : c >= stopAt; c += step) {
        if (c >= 0 && c < ColumnCount() && m_model->Column(c).Visible) {
            return c;
        }
    }
    return -1;
}

// Moves the view to the set's record. m_syncing stops currentChanged from moving the set back
// again.
void TqzDBGrid::SyncCurrentFromDataSet(int row) {
    if (m_syncing || !m_model) {
        return;
    }
    // The indicator follows even a row the view cannot show.
    m_indicator->SetCurrentRow(row);
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row) {
        return;
    }
    // The current column is kept; without one, the first visible column is used, and column 0 when
    // none is visible.
    int column = cur.isValid() ? cur.column() : NextVisibleColumn(0, 1, ColumnCount() - 1);
    if (column < 0) {
        column = 0;
    }
    const QModelIndex idx = m_model->index(row, column);
    m_syncing = true;
    // A row already inside the selection, or a selection just restored before there was a current
    // cell, keeps that selection; otherwise the row alone becomes selected.
    const bool keep = RowSelected(row) || (!cur.isValid() && !m_savedSelection.isEmpty());
    selectionModel()->setCurrentIndex(idx, keep ? QItemSelectionModel::NoUpdate
                                                : QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    m_syncing = false;
    KeepSelection();
    scrollTo(idx);
}

// The view to set direction: a move by the user posts pending edits and moves the set to the new
// row.
void TqzDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row()) {
        viewport()->update(); // the ellipsis buttons follow the current row
    }
    if (!current.isValid() || !m_dataSet || !m_dataSet->Active()) {
        return;
    }
    // Skipped while syncing, while rows are inserted or removed, and when the set is already on
    // that row.
    if (!m_syncing && !m_rowsChanging && current.row() != m_dataSet->CurrentRow()) {
        m_syncing = true;
        try {
            m_dataSet->Post();
            // Record numbers are 1-based: view row 0 is record 1.
            m_dataSet->SetRecNo(current.row() + 1);
        } catch (const EQzError& e) {
            // A failed post or move drops the pending edits. An EAbort is shown to no one; other
            // errors are shown as a message.
            m_dataSet->Cancel();
            if (!dynamic_cast<const EAbort*>(&e)) {
                Prompt().Message(TPromptKind::Error, e.Message());
            }
        }
        m_syncing = false;
    }
    // The indicator shows where the set really is, which can differ from the view's row after a
    // failure.
    m_indicator->SetCurrentRow(m_dataSet->CurrentRow());
    AfterCellEntered(current);
}

// A hook after each cell change; the base grid does nothing here.
void TqzDBGrid::AfterCellEntered(const QModelIndex&) {}

void TqzDBGrid::MoveToRow(int row) {
    if (!m_dataSet || !m_dataSet->Active() || row < 0 || row >= m_dataSet->RecordCount()) {
        return;
    }
    CommitEditor();
    m_dataSet->Post();
    // Row is 0-based; the set's record number is 1-based.
    m_dataSet->SetRecNo(row + 1);
}

void TqzDBGrid::CommitEditor() {
    // m_editor is read once: commitData writes the editor's value to the model, then the editor is
    // closed and forgotten.
    if (QWidget* editor = m_editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_editor = nullptr;
    }
}

// ---------------------------------------------------------------- keys and mouse

void TqzDBGrid::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = HandleKey(event); });
    // Only handled keys are accepted; the others go on to the parent. QTableView's own key
    // handling runs only for Copy.
    event->setAccepted(handled);
    // OnKeyDown sees every key, handled or not, after the grid's own handling.
    if (OnKeyDown) {
        RunGuarded([&] { OnKeyDown(event); });
    }
}

bool TqzDBGrid::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    // Up and Down move the set, not the view, and the view follows through currentChanged. Both
    // are eaten even with no open set.
    case Qt::Key_Up:
        if (m_dataSet && m_dataSet->Active()) {
            CommitEditor();
            m_dataSet->Post();
            m_dataSet->Prior();
        }
        return true;
    case Qt::Key_Down:
        if (m_dataSet && m_dataSet->Active()) {
            CommitEditor();
            m_dataSet->Post();
            m_dataSet->Next();
        }
        return true;
    case Qt::Key_Right: {
        // At the last visible column nothing moves.
        const int c = NextVisibleColumn(SelectedColumn() + 1, 1, ColumnCount() - 1);
        if (c >= 0) {
            SetSelectedColumn(c);
        }
        return true;
    }
    case Qt::Key_Left: {
        // never down to column 0: the search stops at index 1
        const int c = NextVisibleColumn(SelectedColumn() - 1, -1, 1);
        if (c >= 1) {
            SetSelectedColumn(c);
        }
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (event->modifiers() & Qt::ControlModifier) {
            // Ctrl+Home and Ctrl+End are left to the code below, which does not handle them.
            break;
        }
        // the first or last column, scrolled into sight even without a current row
        const bool home = event->key() == Qt::Key_Home;
        const int c = home ? NextVisibleColumn(0, 1, ColumnCount() - 1)
                           : NextVisibleColumn(ColumnCount() - 1, -1, 0);
        if (c >= 0) {
            SetSelectedColumn(c);
        }
        QScrollBar* bar = horizontalScrollBar();
        // The scroll bar goes to its end even when no cell could be made current.
        bar->setValue(home ? bar->minimum() : bar->maximum());
        return true;
    }
    default:
        break;
    }
    if (event->matches(QKeySequence::Copy)) {
        // QTableView handles the copy key itself.
        QTableView::keyPressEvent(event);
        return true;
    }
    // typing into an editable cell starts editing it with the character typed, whether or not
    // an editor was open on it (after another window had the focus none is)
    const QModelIndex cur = currentIndex();
    // A printable character typed without Ctrl or Alt.
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (cur.isValid() && m_model && m_model->CellEditable(cur.column()) &&
        (event->key() == Qt::Key_F2 || typed)) {
        if (!m_editor) {
            edit(cur);
        }
        if (QWidget* editor = m_editor; editor && typed) {
            // The key that opened the editor is passed on to it, so the first character typed is
            // not lost; F2 only opens the editor.
            QCoreApplication::sendEvent(editor, event);
        }
        return true;
    }
    return false;
}

// The right-hand strip of the cell, at most 16 px wide: a 100 px cell spanning x 0..99 gives x
// 84..99. A narrower cell is covered whole.
QRect TqzDBGrid::EllipsisRect(const QRect& cell) const {
    const int w = std::min(16, cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void TqzDBGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex idx = indexAt(event->position().toPoint());
    // Only the current row's ellipsis strip counts; a click there calls OnEditButtonClick and
    // skips QTableView, so the selection does not change.
    if (idx.isValid() && m_model && event->button() == Qt::LeftButton &&
        idx.row() == currentIndex().row() && m_model->Column(idx.column()).Ellipsis &&
        EllipsisRect(CellInterior(visualRect(idx))).contains(event->position().toPoint())) {
        TField* field = m_model->Column(idx.column()).Field;
        SetSelectedColumn(idx.column());
        if (OnEditButtonClick) {
            RunGuarded([&] { OnEditButtonClick(field); });
        }
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // Every other click is handled by the view first, then OnFieldCellClick gets the clicked
    // column's field.
    if (idx.isValid() && OnFieldCellClick && m_model) {
        TField* field = m_model->Column(idx.column()).Field;
        RunGuarded([&] { OnFieldCellClick(field); });
    }
}

void TqzDBGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Cells are repainted because their colours depend on gdFocused.
    viewport()->update();
}

void TqzDBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------- drawing

TCellStyle TqzDBGrid::CellStyle(const QRect& rect, int row, int column,
                                TGridDrawState state) const {
    TCellStyle s;
    s.Font = font();
    // Selected rows use the palette highlight while the grid has the focus, and light grey without
    // it. Other cells use the base colour.
    if (state & gdSelected) {
        if (state & gdFocused) {
            s.Background = palette().color(QPalette::Active, QPalette::Highlight);
            s.Foreground = palette().color(QPalette::Active, QPalette::HighlightedText);
        } else {
            s.Background = QColor(214, 214, 214);
            s.Foreground = palette().color(QPalette::Text);
        }
    } else {
        s.Background = palette().color(QPalette::Base);
        s.Foreground = palette().color(QPalette::Text);
    }
    // OnDrawFieldCell may change the style, but only for cells with a field.
    if (OnDrawFieldCell) {
        TField* field = ColumnField(column);
        if (field) {
            OnDrawFieldCell(rect, row, column, state, field, s);
        }
    }
    return s;
}

// ---------------------------------------------------------------- commands

void TqzDBGrid::TitleClick(int column) {
    // Only title-button columns sort; the model gives the next sort for that column each time.
    if (!m_dataSet || !m_dataSet->Active() || !m_model || column < 0 ||
        column >= m_model->ColumnCount() || !m_model->Column(column).TitleButton) {
        return;
    }
    CommitEditor();
    m_dataSet->Post();
    m_dataSet->SetSort(m_model->CycledSort(column));
    m_titles->viewport()->update();
}

void TqzDBGrid::SortClick() {
    if (!CheckDataSet()) {
        return;
    }
    CommitEditor();
    TSortFrm dlg(this);
    dlg.LoadFields(m_dataSet, true);
    dlg.SetSortString(m_dataSet->Sort());
    // The set is checked again, since its destroyed handler unbinds the grid and the set may be
    // gone while the dialog is open.
    if (ExecModal(dlg) == QDialog::Accepted && m_dataSet) {
        m_dataSet->Post();
        m_dataSet->SetSort(dlg.SortString());
        m_titles->viewport()->update();
    }
}

void TqzDBGrid::FilterClick() {
    if (!CheckDataSet()) {
        return;
    }
    CommitEditor();
    m_dataSet->Post();
    TFltrDlgFrm dlg(m_dataSet, this);
    ExecModal(dlg);
}

void TqzDBGrid::PickColumnsClick() {
    // The right is checked before the editor is closed and the dialog is shown.
    RequireRight(10008);
    CommitEditor();
    TehVisibleFrm dlg(this);
    ExecModal(dlg);
}

void TqzDBGrid::SaveLayoutClick() {
    RequireRight(10006);
    // Saved under the layout key when one was set, and under m_tag otherwise.
    SaveLayout(m_layoutId > 0 ? m_layoutId : m_tag);
    ShowInfo(QStringLiteral("列样式保存成功."));
}

void TqzDBGrid::SaveToExcelClick() {
    RequireRight(10004);
    SaveToExcel();
}

void TqzDBGrid::SaveToHtmlClick() {
    RequireRight(10004);
    SaveToHtml();
}

void TqzDBGrid::ExportClick() {
    RequireRight(10004);
    if (m_dataSet && m_dataSet->Active()) {
        CommitEditor();
        m_dataSet->Post();
        TDataExporterFrm dlg(m_dataSet, this);
        // the columns as the grid shows them: its order, its captions
        QList<QPair<int, QString>> columns;
        for (int c = 0; c < ColumnCount(); ++c) {
            if (ColumnVisible(c) && ColumnField(c)) {
                // The exporter gets each visible column's field index and its title on one line.
                columns << qMakePair(ColumnField(c)->Index(),
                                     ColumnTitle(c).split(QLatin1Char('|')).join(QLatin1Char('-')));
            }
        }
        dlg.OfferColumns(columns);
        ExecModal(dlg);
    }
}

void TqzDBGrid::SaveToExcel() {
    SaveTo(TExportFormat::Excel, QStringLiteral("导出到Excel文档"),
           QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"), QStringLiteral("xlsx"));
}

void TqzDBGrid::SaveToHtml() {
    SaveTo(TExportFormat::Html, QStringLiteral("导出到Html网页文件"),
           QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html"), QStringLiteral("html"));
}

void TqzDBGrid::SaveTo(TExportFormat format, const QString& caption, const QString& filter,
                       const QString& extension) {
    CommitEditor();
    const QString file =
        WithExtension(Prompt().SaveFileName(caption, QString(), filter), extension);
    if (file.isEmpty()) {
        return;
    }
    // More rows are read first, so the export has every row, not only those read so far.
    if (m_dataSet->CanReadMore()) {
        m_dataSet->ReadRest(); // every row, not only the parts read so far
    }
    QList<TExportColumn> columns;
    for (int c : VisibleColumns()) {
        columns << TExportColumn{m_model->Column(c).Field, PlainTitle(m_model->Column(c).Title),
                                 m_model->Column(c).Width};
    }
    // Columns go in grid order with the grid's titles and widths.
    TDataExport::Write(format, file, m_dataSet, columns);
    if (Prompt().OkCancel(TPromptKind::Confirmation,
                          QStringLiteral("\r\n导出成功,是否现在就打开?    "))) {
        OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    }
}

// Writes one value into one field of every selected row. The check order gives a separate message
// for each missing part.
void TqzDBGrid::BatchUpdateClick() {
    if (!m_dataSet) {
        ShowInfo(QStringLiteral("没有指定数据集DataSet, 操作被取消."));
        return;
    }
    if (!BatchProc) {
        ShowInfo(QStringLiteral("没有指定更新过程BatchProc, 操作被取消."));
        return;
    }
    if (!CheckDataSet()) {
        return;
    }
    CommitEditor();
    TBatchUpdateFrm dlg(this);
    QStringList offered;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TField* f = m_model->Column(c).Field;
        // Each field is offered once, and only if it is visible, writable and not calculated.
        if (f && f->Visible() && !f->ReadOnly() && !f->Calculated() &&
            !offered.contains(f->FieldName())) {
            offered << f->FieldName();
            dlg.AddItem(f->DisplayLabel(), f->FieldName());
        }
    }
    if (ExecModal(dlg) != QDialog::Accepted || dlg.ItemName().isEmpty()) {
        return;
    }
    TField* field = m_dataSet->FieldByName(dlg.ItemName());
    const QString value = dlg.Value();
    const QList<TBookmark> chosen = SelectedRows();
    // Rows are chosen by bookmark, so it is the selected records that are changed whatever their
    // row number.
    const QSet<TBookmark> selected(chosen.begin(), chosen.end());
    TDataSet* ds = m_dataSet;
    ds->Post();
    const TBookmark keep = ds->GetBookmark();
    ds->DisableControls();
    try {
        const int rows = ds->RecordCount();
        // The row count is read once; each selected row is visited, edited, posted, then BatchProc
        // runs.
        for (int r = 0; r < rows; ++r) {
            if (!selected.contains(ds->BookmarkAt(r))) {
                continue;
            }
            ds->SetRecNo(r + 1);
            ds->Edit();
            field->SetValue(QVariant(value));
            ds->Post();
            BatchProc();
        }
    } catch (...) {
        // On any error the pending edit is dropped and the set goes back to its record and shows
        // changes again before the error is thrown on.
        ds->Cancel();
        if (keep != kNoBookmark) {
            ds->GotoBookmark(keep);
        }
        ds->EnableControls();
        throw;
    }
    if (keep != kNoBookmark) {
        ds->GotoBookmark(keep);
    }
    ds->EnableControls();
}

// ---------------------------------------------------------------- TqzBillGrid

TqzBillGrid::TqzBillGrid(QWidget* parent) : TqzDBGrid(parent) {
    // editing is switched on cell by cell as the cells are entered
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The footer is always shown for this grid.
    SetFooterVisible(true);
}

// The current cell of a focused, selected row is white, while the rest of that row gets the base
// highlight. Other cells are white when editable; fixed cells alternate by record number, row 0
// (record 1) being Cream and row 1 MoneyGreen.
TCellStyle TqzBillGrid::CellStyle(const QRect& rect, int row, int column,
                                  TGridDrawState state) const {
    // the current cell stands out of its highlighted row (the delegate frames it)
    if ((state & gdCurrent) && (state & gdFocused) && (state & gdSelected)) {
        TCellStyle s;
        s.Font = font();
        s.Background = QColor(255, 255, 255);
        s.Foreground = palette().color(QPalette::Text);
        return s;
    }
    if ((state & gdSelected) && (state & gdFocused)) {
        return TqzDBGrid::CellStyle(rect, row, column, state);
    }
    TCellStyle s;
    s.Font = font();
    s.Foreground = palette().color(QPalette::Text);
    const TqzGridModel* model = GridModel();
    bool fixed = true;
    if (model && column >= 0 && column < model->ColumnCount()) {
        const TqzGridColumn& c = model->Column(column);
        // A cell is fixed when its column or its field is read only, the field is calculated, or
        // there is no field.
        fixed = c.ReadOnly || !c.Field || c.Field->ReadOnly() || c.Field->Calculated();
    }
    if (!fixed) {
        s.Background = QColor(255, 255, 255);
    } else {
        s.Background = (row + 1) % 2 == 1 ? Cream() : MoneyGreen(); // by record number
    }
    return s;
}

bool TqzBillGrid::HandleKey(QKeyEvent* event) {
    // Enter and Return are always taken here: Ctrl+Enter runs the delegate's ellipsis, and a plain
    // Enter moves on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            if (auto* d = qobject_cast<TqzGridDelegate*>(itemDelegate())) {
                d->RunEllipsis();
            }
        } else {
            EnterKey();
        }
        return true;
    }
    return TqzDBGrid::HandleKey(event);
}

// Posts, then moves to the next column that is visible and not read only. After the last one it
// goes to the next record's first such column counted from 1, and on the last record calls
// OnLastRowEnter. With such columns 2 and 4, Enter goes from 2 to 4, then to column 2 of the next
// record.
void TqzBillGrid::EnterKey() {
    TDataSet* ds = DataSet();
    TqzGridModel* model = GridModel();
    if (!ds || !ds->Active() || !model || ds->IsEmpty()) {
        return;
    }
    CommitEditor();
    ds->Post();
    auto enterable = [&](int c) {
        const TqzGridColumn& col = model->Column(c);
        return col.Visible && !col.ReadOnly;
    };
    const int current = SelectedColumn();
    for (int c = current + 1; c < model->ColumnCount(); ++c) {
        if (enterable(c)) {
            SetSelectedColumn(c);
            return;
        }
    }
    if (ds->RecNo() < ds->RecordCount()) {
        ds->Next();
        // Column 0 is used only when no later column can be entered.
        int first = 0;
        for (int c = 1; c < model->ColumnCount(); ++c) {
            if (enterable(c)) {
                first = c;
                break;
            }
        }
        SetSelectedColumn(first);
        return;
    }
    if (OnLastRowEnter) {
        OnLastRowEnter(this);
    }
}

void TqzBillGrid::AfterCellEntered(const QModelIndex& current) {
    TqzGridModel* model = GridModel();
    // Nothing is done when the cell cannot be edited or an editor is already open.
    if (!current.isValid() || !model || !model->CellEditable(current.column()) || m_editor) {
        return;
    }
    // the editor shows on the current cell while the grid has the focus
    if (hasFocus() || (isActiveWindow() && isAncestorOf(QApplication::focusWidget()))) {
        edit(current);
    }
}

void TqzBillGrid::mousePressEvent(QMouseEvent* event) {
    int anchor = -1;
    if (selectionModel()) {
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            // The anchor is the smallest top row of the selection before the click.
            anchor = anchor < 0 ? range.top() : std::min(anchor, range.top());
        }
    }
    const QModelIndex clicked = indexAt(event->position().toPoint());
    TqzDBGrid::mousePressEvent(event);
    if (!(event->modifiers() & Qt::ShiftModifier) || anchor < 0 || !clicked.isValid() ||
        !GridModel()) {
        return;
    }
    // from the anchor towards the clicked row, the anchor included
    const int step = clicked.row() >= anchor ? 1 : -1;
    for (int r = anchor; r != clicked.row(); r += step) {
        SelectRow(r, true);
    }
}
