/*
 * Builds a four-page import wizard: choose a workbook, pick a sheet from a preview, map target
 * fields to source columns, then review and commit. The TSheetReader opened on the first page
 * stays in m_reader and supplies the TSheetTable that the preview, the mapping and the collection
 * read. Collect fills the caller's import set through TImportMap, using the handlers and the reset
 * callback. Finish calls the Commit handler and then remembers the mapping for this import kind.
 * Wherever EAbort is caught it is rethrown; an EQzError from reading, collecting or committing is
 * shown and keeps the wizard on its page.
 */
#include "grid/ui/DataImport.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/DataSet.h"
#include "grid/ImportMappings.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "widgets/Named.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A word-wrapped label, bold on request.
QLabel* Text(const QString& text, QWidget* parent, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Runs a step with the busy cursor, restored in every case.
template <class F> auto Busy(F&& f) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Whatever f returns is passed back and any exception passes through, so callers can assign
    // the result or catch around the call.
    return f();
}

} // namespace

TDataImportFrm::TDataImportFrm(const TImportHandlers& handlers, TDataSet* importSet,
                               std::function<void()> reset, const QString& samplePath,
                               int layoutKey, QWidget* parent)
    : TaFrm(parent), m_handlers(handlers), m_set(importSet), m_reset(std::move(reset)),
      m_samplePath(samplePath) {
    setObjectName(QStringLiteral("DataImportFrm"));
    setWindowTitle(QStringLiteral("导入"));
    pgcMain1 = NewNamed<QStackedWidget>("pgcMain1", this);

    // 1. welcome
    auto* welcome = new QWidget(pgcMain1);
    edtFile1 = NewNamed<QLineEdit>("edtFile1", welcome);
    btnBrowse1 = NewNamed<QPushButton>("btnBrowse1", QStringLiteral("..."), welcome);
    btnBrowse1->setFixedWidth(28);
    // The sample path is shown with native separators and can be selected, so it can be copied.
    lblSample1 = NewNamed<QLabel>("lblSample1", QDir::toNativeSeparators(samplePath), welcome);
    lblSample1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnOpenSample1 = NewNamed<QPushButton>("btnOpenSample1", QStringLiteral("打开"), welcome);
    {
        auto* v = new QVBoxLayout(welcome);
        v->addWidget(Text(QStringLiteral("欢迎使用数据导入向导。"), welcome, true));
        v->addSpacing(12);
        v->addWidget(Text(QStringLiteral("请选择将要导入的 Excel 文件"), welcome));
        auto* file = new QHBoxLayout;
        file->addWidget(edtFile1, 1);
        file->addWidget(btnBrowse1);
        v->addLayout(file);
        v->addSpacing(12);
        v->addWidget(Text(QStringLiteral("您可以参照此 Excel 模版来制作源文件"), welcome));
        auto* sample = new QHBoxLayout;
        sample->addWidget(lblSample1, 1);
        sample->addWidget(btnOpenSample1);
        v->addLayout(sample);
        v->addStretch(1);
    }
    pgcMain1->addWidget(welcome);

    // 2. sheet
    auto* tables = new QWidget(pgcMain1);
    lstTables1 = NewNamed<QListWidget>("lstTables1", tables);
    lstTables1->setMaximumWidth(160);
    grdPreview1 = NewNamed<QTableWidget>("grdPreview1", tables);
    grdPreview1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        auto* v = new QVBoxLayout(tables);
        v->addWidget(Text(QStringLiteral("请选择一个表名："), tables));
        auto* h = new QHBoxLayout;
        h->addWidget(lstTables1);
        h->addWidget(grdPreview1, 1);
        v->addLayout(h, 1);
        v->addWidget(Text(QStringLiteral("提示：以上是将要导入的数据，请检查是否有误。"), tables));
    }
    pgcMain1->addWidget(tables);

    // 3. mapping
    auto* mapping = new QWidget(pgcMain1);
    // Column 0 holds the target field's caption; column 1 holds a combo of source titles, set per
    // row in FillMapping.
    grdMapping1 = NewNamed<QTableWidget>("grdMapping1", 0, 2, mapping);
    grdMapping1->setHorizontalHeaderLabels({QStringLiteral("目标字段"), QStringLiteral("源字段")});
    grdMapping1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdMapping1->verticalHeader()->hide();
    pbCollect1 = NewNamed<QProgressBar>("pbCollect1", mapping);
    {
        auto* v = new QVBoxLayout(mapping);
        v->addWidget(Text(QStringLiteral("指定对应关系"), mapping, true));
        auto* h = new QHBoxLayout;
        auto* notes = new QVBoxLayout;
        notes->addWidget(Text(QStringLiteral("目标字段"), mapping, true));
        notes->addWidget(Text(QStringLiteral("是指本系统中该资料的项目名称(中文)"), mapping));
        notes->addWidget(Text(QStringLiteral("源字段"), mapping, true));
        notes->addWidget(Text(QStringLiteral("是指源文件中各列的标题名称"), mapping));
        notes->addSpacing(8);
        notes->addWidget(
            Text(QStringLiteral("请从源字段列表中选择相应的项目来匹配目标字段"), mapping));
        notes->addWidget(Text(QStringLiteral("但是有些目标字段是必须的"), mapping));
        notes->addWidget(
            Text(QStringLiteral("若没有对应的源字段,则将该源字段设为空白即可"), mapping));
        notes->addStretch(1);
        h->addLayout(notes, 2);
        h->addWidget(grdMapping1, 3);
        v->addLayout(h, 1);
        v->addWidget(pbCollect1);
    }
    pgcMain1->addWidget(mapping);

    // 4. review
    auto* review = new QWidget(pgcMain1);
    grdReview1 = NewNamed<TqzDBGrid>("grdReview1", review);
    grdReview1->SetMultiSelect(true);
    grdReview1->SetDataSet(m_set);
    // layoutKey becomes the review grid's tag and is passed to LoadLayout.
    grdReview1->SetTag(layoutKey);
    grdReview1->LoadLayout(layoutKey);
    pbCommit1 = NewNamed<QProgressBar>("pbCommit1", review);
    {
        auto* v = new QVBoxLayout(review);
        v->addWidget(Text(QStringLiteral("确认导入以下数据:"), review));
        v->addWidget(grdReview1, 1);
        v->addWidget(pbCommit1);
    }
    // The review grid's popup is cut down to one delete entry that acts on the selected rows.
    if (TqzPopupMenu* menu = grdReview1->PopupMenuQz()) {
        menu->clear();
        menu->AddMenuItem(
            QStringLiteral("删除"), false, [this] { DeleteRowsClick(); }, this);
    }
    pgcMain1->addWidget(review);

    btnPrior1 = NewNamed<QPushButton>("btnPrior1", QStringLiteral("上一步(&P)"), this);
    btnNext1 = NewNamed<QPushButton>("btnNext1", QStringLiteral("下一步"), this);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), this);
    // None of the three buttons takes Enter on focus.
    for (QPushButton* b : {btnPrior1, btnNext1, btnCancel1}) {
        b->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrior1);
    buttons->addWidget(btnNext1);
    buttons->addWidget(btnCancel1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain1, 1);
    layout->addLayout(buttons);

    connect(btnBrowse1, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(btnOpenSample1, &QPushButton::clicked, this, [this] { OpenSampleClick(); });
    connect(lstTables1, &QListWidget::currentRowChanged, this,
            [this](int row) { ChooseTable(row); });
    connect(btnPrior1, &QPushButton::clicked, this, [this] { PriorClick(); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    ShowPage(0);
    resize(640, 440);
}

TDataImportFrm::~TDataImportFrm() = default;

int TDataImportFrm::PageIndex() const {
    return pgcMain1->currentIndex();
}

// Both text tables are indexed by the page, so index must be 0 to 3. The first page hides Prior,
// and the last page labels Next "确定".
void TDataImportFrm::ShowPage(int index) {
    pgcMain1->setCurrentIndex(index);
    btnPrior1->setVisible(index > 0);
    static const char* const prior[] = {"", "上一步(&P)", "上一步", "上一步"};
    static const char* const next[] = {"下一步", "下一步(&N)", "下一步", "确定"};
    btnPrior1->setText(QString::fromUtf8(prior[index]));
    btnNext1->setText(QString::fromUtf8(next[index]));
}

QStringList TDataImportFrm::TableNames() const {
    QStringList out;
    for (int i = 0; i < lstTables1->count(); ++i) {
        out << lstTables1->item(i)->text();
    }
    return out;
}

QStringList TDataImportFrm::SourceColumns() const {
    // The column titles of the sheet now chosen; empty before a sheet is read or after a damaged
    // one.
    return m_table.Columns;
}

void TDataImportFrm::BrowseClick() {
    // The file dialog starts in the folder of whatever path is typed.
    const QString file =
        Prompt().OpenFileName(QStringLiteral("打开"), QFileInfo(edtFile1->text()).path(),
                              QStringLiteral("Excel文件(*.xlsx *.xls);;CSV文件(*.csv)"));
    if (!file.isEmpty()) {
        edtFile1->setText(file);
    }
}

void TDataImportFrm::OpenSampleClick() {
    m_reader.reset();
    // A missing sample only gets an information message; an existing one is handed to OpenUrl as a
    // local-file URL.
    if (!QFileInfo::exists(m_samplePath)) {
        Prompt().Message(
            TPromptKind::Information,
            QStringLiteral("找不到示例文件 %1.").arg(QDir::toNativeSeparators(m_samplePath)));
        return;
    }
    OpenUrl(QUrl::fromLocalFile(m_samplePath));
}

bool TDataImportFrm::OpenWorkbook() {
    const QString path = edtFile1->text().trimmed();
    // A path that is empty or not a regular file is refused before any reader is created.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Prompt().Message(TPromptKind::Warning,
                         QStringLiteral("\r\n源文件%1不存在,请检查.").arg(path));
        edtFile1->setFocus();
        return false;
    }
    // The earlier reader is released first, so after a failed open m_reader is empty and the error
    // text from TSheetReader::Open is shown.
    m_reader.reset();
    QString error;
    m_reader = Busy([&] { return TSheetReader::Open(path, &error); });
    if (!m_reader) {
        Prompt().Message(TPromptKind::Error, error);
        return false;
    }
    // Signals are off while the list refills, so ChooseTable runs once, below, instead of for each
    // change the refill would signal.
    lstTables1->blockSignals(true);
    lstTables1->clear();
    lstTables1->addItems(m_reader->SheetNames());
    lstTables1->blockSignals(false);
    // With no sheets the current row is -1, and ChooseTable only clears the preview.
    lstTables1->setCurrentRow(lstTables1->count() > 0 ? 0 : -1);
    ChooseTable(lstTables1->currentRow());
    return true;
}

void TDataImportFrm::ChooseTable(int index) {
    // Clearing first means that a missing reader, no row or a damaged sheet all leave m_table
    // empty, which NextClick treats as nothing to import.
    m_table = TSheetTable();
    grdPreview1->clear();
    grdPreview1->setRowCount(0);
    grdPreview1->setColumnCount(0);
    if (!m_reader || index < 0) {
        return;
    }
    try {
        m_table = Busy([&] { return m_reader->ReadTable(index); });
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        // a damaged sheet shows nothing of itself: no preview, nothing to map or import
        m_table = TSheetTable();
        Prompt().Message(TPromptKind::Error, e.Message());
        return;
    }
    // The preview has one column per title; for a row with fewer cells, value(c) returns a default
    // QVariant past its end. The vertical header shows RowNumber(r), not r.
    grdPreview1->setColumnCount(int(m_table.Columns.size()));
    grdPreview1->setHorizontalHeaderLabels(m_table.Columns);
    grdPreview1->setRowCount(int(m_table.Rows.size()));
    for (int r = 0; r < m_table.Rows.size(); ++r) {
        for (int c = 0; c < m_table.Columns.size(); ++c) {
            grdPreview1->setItem(
                r, c, new QTableWidgetItem(TSheetReader::CellText(m_table.Rows[r].value(c))));
        }
        grdPreview1->setVerticalHeaderItem(
            r, new QTableWidgetItem(QString::number(m_table.RowNumber(r))));
    }
}

void TDataImportFrm::FillMapping() {
    // Without a GetImportFields handler there are no targets and the mapping grid ends up empty.
    m_targets = m_handlers.GetImportFields ? m_handlers.GetImportFields() : QList<TField*>();
    QList<int> preset;
    try {
        // Propose gives one source column per target, with -1 for no match.
        preset = TImportMappings::Propose(m_handlers.Kind, m_targets, m_table.Columns);
    } catch (const EQzError&) {
        // a remembered mapping is a convenience: without it the titles still preset
        preset = TImportMap::PresetColumns(m_targets, m_table.Columns);
    }
    grdMapping1->setRowCount(int(m_targets.size()));
    for (int i = 0; i < m_targets.size(); ++i) {
        auto* label = new QTableWidgetItem(m_targets[i]->DisplayLabel());
        label->setFlags(Qt::ItemIsEnabled);
        grdMapping1->setItem(i, 0, label);
        auto* combo = new QComboBox(grdMapping1);
        combo->addItem(QString());
        combo->addItems(m_table.Columns);
        // The combo's first entry is blank, so index + 1 selects it: a preset of 2 selects combo
        // entry 3, the third title, and -1 selects the blank entry.
        combo->setCurrentIndex(preset[i] + 1);
        grdMapping1->setCellWidget(i, 1, combo);
    }
}

int TDataImportFrm::MappingCount() const {
    return grdMapping1->rowCount();
}

QString TDataImportFrm::MappedColumn(int targetRow) const {
    auto* combo = qobject_cast<QComboBox*>(grdMapping1->cellWidget(targetRow, 1));
    // The blank entry reads as an empty name, which Collect turns into -1.
    return combo ? combo->currentText() : QString();
}

void TDataImportFrm::SetMappedColumn(int targetRow, const QString& column) {
    if (auto* combo = qobject_cast<QComboBox*>(grdMapping1->cellWidget(targetRow, 1))) {
        // An unknown title gives findText -1, which is raised to 0, the blank entry.
        combo->setCurrentIndex(qMax(0, combo->findText(column)));
    }
}

bool TDataImportFrm::Collect() {
    if (!m_set) {
        return false;
    }
    // Reset runs first, so a second pass through the mapping page starts from an empty set.
    if (m_reset) {
        m_reset();
    }
    QList<int> columns;
    for (int i = 0; i < m_targets.size(); ++i) {
        const QString name = MappedColumn(i);
        // Each target's chosen title becomes its position in m_table.Columns; with duplicate
        // titles indexOf returns the first.
        columns << (name.isEmpty() ? -1 : int(m_table.Columns.indexOf(name)));
    }
    // Kept for Remember in Finish.
    m_chosen = columns;
    // The maximum is at least 1, so a sheet with no rows still gets a usable range.
    pbCollect1->setRange(0, qMax(1, int(m_table.Rows.size())));
    pbCollect1->setValue(0);
    try {
        Busy([&] {
            return TImportMap::CollectRows(
                *m_set, m_handlers, m_table, m_targets, columns, [this](int position, int) {
                    pbCollect1->setValue(position);
                    // Every 200 rows the event loop runs without user input, so the bar repaints
                    // while clicks still cannot reach the wizard mid-collection.
                    if (position % 200 == 0) {
                        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    }
                });
        });
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        pbCollect1->setValue(0);
        Prompt().Message(TPromptKind::Error, e.Message());
        return false;
    }
    return true;
}

void TDataImportFrm::Finish() {
    // Range 0 to 0 shows a busy bar while Commit runs; every way out of the try sets 0 to 1 again.
    pbCommit1->setRange(0, 0); // busy
    bool ok = false;
    try {
        // A missing Commit handler counts as a failed import.
        ok = Busy([&] { return m_handlers.Commit && m_handlers.Commit(); });
    } catch (const EAbort&) {
        pbCommit1->setRange(0, 1);
        throw;
    } catch (const EQzError& e) {
        pbCommit1->setRange(0, 1);
        Prompt().Message(TPromptKind::Error,
                         QStringLiteral("导入失败, 没有导入任何数据:\r\n") + e.Message());
        return;
    }
    pbCommit1->setRange(0, 1);
    if (!ok) {
        Prompt().Message(TPromptKind::Warning, QStringLiteral("导入失败, 没有导入任何数据."));
        return;
    }
    pbCommit1->setValue(1);
    try {
        // The mapping is remembered only after a successful commit.
        TImportMappings::Remember(m_handlers.Kind, m_targets, m_table.Columns, m_chosen);
    } catch (const EQzError&) {
        // the import itself succeeded; only the proposal for next time is missing
    }
    ShowInfo(QStringLiteral("恭喜,数据导入成功.\t"));
    accept();
}

void TDataImportFrm::NextClick() {
    switch (PageIndex()) {
    case 0:
        // Each step must succeed before the next page shows.
        if (OpenWorkbook()) {
            ShowPage(1);
        }
        break;
    case 1:
        if (m_table.Columns.isEmpty()) {
            // an empty or damaged sheet: nothing to map, nothing to import
            Prompt().Message(TPromptKind::Warning, QStringLiteral("所选工作表中没有可导入的数据."));
            break;
        }
        FillMapping();
        ShowPage(2);
        break;
    case 2:
        if (Collect()) {
            // The review grid is bound to the set again after collecting, and the set moves to its
            // first record.
            grdReview1->SetDataSet(m_set);
            if (m_set) {
                m_set->First();
            }
            ShowPage(3);
        }
        break;
    case 3:
        Finish();
        break;
    default:
        break;
    }
}

void TDataImportFrm::PriorClick() {
    const int page = PageIndex();
    if (page == 3) {
        if (m_reset) {
            m_reset(); // the collected rows are dropped
        }
        // Both bars go back to zero, ready for a new pass.
        pbCollect1->setValue(0);
        pbCommit1->setValue(0);
    }
    if (page > 0) {
        ShowPage(page - 1);
    }
}

void TDataImportFrm::DeleteRowsClick() {
    if (!m_set || m_set->IsEmpty()) {
        return;
    }
    if (!Prompt().OkCancel(TPromptKind::Warning, QStringLiteral("确定要删除所选中的行吗?"))) {
        return;
    }
    QList<TBookmark> rows = grdReview1->SelectedRows();
    // With no rows selected, only the current record is deleted.
    if (rows.isEmpty()) {
        rows << m_set->GetBookmark();
    }
    m_set->DisableControls();
    for (TBookmark b : rows) {
        // A bookmark that no longer resolves is skipped.
        if (m_set->GotoBookmark(b)) {
            m_set->Delete();
        }
    }
    m_set->EnableControls();
    // The selection is cleared after the loop, once the selected rows have been deleted.
    grdReview1->ClearRowSelection();
}
