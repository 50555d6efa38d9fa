/*
 * Builds a two-page export wizard in a stacked widget. The first page moves dataset columns
 * between an available list and a chosen list and orders the chosen ones; the second page picks
 * one of four formats and the target file. Each list item carries its field index under
 * Qt::UserRole and its offered position under Qt::UserRole + 1. RemoveAllClick uses the position
 * to restore the offered order, and Finish uses the index to map chosen captions back to fields.
 * NextClick advances the pages and calls Finish on the last one, which validates, writes through
 * TDataExport and records the format in the static LastFormat.
 */
#include "grid/ui/DataExporter.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Prompt.h"
#include "data/DataSet.h"
#include "grid/DataExport.h"
#include "widgets/Named.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The three tables below run parallel: position i in each is the same format, the same button id
// in rgpFormat1 and the value cast to TExportFormat in Finish, so kFormats must match all of them.
const char* const kFormatNames[] = {"文本文件 (*.txt)", "Microsoft Excel 工作簿 (*.xlsx)",
                                    "网页 (*.html)", "CSV文件 (*.csv)"};
// Each filter is a label and a pattern separated by '|'; BrowseClick joins all four with another
// '|' when no format is chosen.
const char* const kFilters[] = {"文本文件(*.txt)|*.txt", "Microsoft Excel 工作簿(*.xlsx)|*.xlsx",
                                "网页文件(*.htm;*.html)|*.htm;*.html", "CSV文件(*.csv)|*.csv"};
const char* const kExtensions[] = {"txt", "xlsx", "html", "csv"};
constexpr int kFormats = 4;

// Buttons that are not auto-default keep Enter going to btnNext1, the one default button, instead
// of to whichever button has focus.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Shared by every wizard in the process; it stays -1 until the first Finish that reaches the
// write.
int TDataExporterFrm::LastFormat = -1;

TDataExporterFrm::TDataExporterFrm(TDataSet* dataSet, QWidget* parent)
    : TaFrm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dataSet(dataSet) {
    setObjectName(QStringLiteral("DataExporterFrm"));
    setWindowTitle(QStringLiteral("导出..."));
    setModal(true);
    SetDialogKeys(true);

    pgcMain1 = NewNamed<QStackedWidget>("pgcMain1", this);

    // page 1: the columns
    auto* page1 = NewNamed<QWidget>("tsColumns1", pgcMain1);
    auto* title1 = new QLabel(QStringLiteral("选择数据列"), page1);
    // One bold copy of the label font serves both page titles.
    QFont bold = title1->font();
    bold.setBold(true);
    title1->setFont(bold);
    lstAvailable1 = NewNamed<QListWidget>("lstAvailable1", page1);
    lstSelected1 = NewNamed<QListWidget>("lstSelected1", page1);
    btnAdd1 = Button(page1, "btnAdd1", QStringLiteral(" >"));
    btnRemove1 = Button(page1, "btnRemove1", QStringLiteral("< "));
    btnAddAll1 = Button(page1, "btnAddAll1", QStringLiteral(">>"));
    btnAddAll1->setToolTip(QStringLiteral("全选"));
    btnRemoveAll1 = Button(page1, "btnRemoveAll1", QStringLiteral("<<"));
    btnRemoveAll1->setToolTip(QStringLiteral("全不选"));
    btnUp1 = Button(page1, "btnUp1", QStringLiteral("上移"));
    btnDown1 = Button(page1, "btnDown1", QStringLiteral("下移"));
    for (QPushButton* b : {btnAdd1, btnRemove1, btnAddAll1, btnRemoveAll1}) {
        b->setFixedWidth(40);
    }
    lblHint1 = new QLabel(QStringLiteral("请从左边列表框中双击或点击\">\"按纽选择您将要导出的列,"
                                         "上下移动按纽可以调整列的前后位置."),
                          page1);
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    lblHint1->setWordWrap(true);
    auto* grid1 = new QGridLayout;
    grid1->addWidget(new QLabel(QStringLiteral("可选项"), page1), 0, 0);
    grid1->addWidget(new QLabel(QStringLiteral("已选项"), page1), 0, 2);
    grid1->addWidget(lstAvailable1, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnAdd1);
    middle->addWidget(btnRemove1);
    middle->addSpacing(12);
    middle->addWidget(btnAddAll1);
    middle->addWidget(btnRemoveAll1);
    middle->addStretch(1);
    grid1->addLayout(middle, 1, 1);
    grid1->addWidget(lstSelected1, 1, 2);
    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(btnUp1);
    side->addWidget(btnDown1);
    side->addStretch(1);
    grid1->addLayout(side, 1, 3);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(title1);
    l1->addLayout(grid1, 1);
    l1->addWidget(lblHint1);

    // page 2: format and file
    auto* page2 = NewNamed<QWidget>("tsOutput1", pgcMain1);
    auto* title2 = new QLabel(QStringLiteral("输出"), page2);
    title2->setFont(bold);
    grpFormat1 = NewNamed<QGroupBox>("grpFormat1", QStringLiteral("输出格式"), page2);
    // Button ids are the format indexes 0 to 3, so checkedId() in FormatIndex is the format, or -1
    // while no radio button is checked.
    rgpFormat1 = new QButtonGroup(this);
    rgpFormat1->setExclusive(true);
    auto* fl = new QVBoxLayout(grpFormat1);
    for (int i = 0; i < kFormats; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kFormatNames[i]), grpFormat1);
        r->setObjectName(QStringLiteral("rdoFormat%1").arg(i + 1));
        rgpFormat1->addButton(r, i);
        fl->addWidget(r);
    }
    grpFile1 = NewNamed<QGroupBox>("grpFile1", QStringLiteral("输出位置"), page2);
    edtFile1 = NewNamed<QLineEdit>("edtFile1", grpFile1);
    btnBrowse1 = Button(grpFile1, "btnBrowse1", QStringLiteral("浏览..."));
    auto* fileRow = new QHBoxLayout(grpFile1);
    fileRow->addWidget(new QLabel(QStringLiteral("文件"), grpFile1));
    fileRow->addWidget(edtFile1, 1);
    fileRow->addWidget(btnBrowse1);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(title2);
    l2->addWidget(grpFormat1);
    l2->addWidget(grpFile1);
    l2->addStretch(1);

    pgcMain1->addWidget(page1);
    pgcMain1->addWidget(page2);

    btnPrior1 = Button(this, "btnPrior1", QStringLiteral("上一步(&P)"));
    btnNext1 = Button(this, "btnNext1", QStringLiteral("下一步(&N)"));
    btnNext1->setDefault(true);
    btnCancel1 = Button(this, "btnCancel1", QStringLiteral("取消"));
    btnHelp1 = Button(this, "btnHelp1", QStringLiteral("帮助"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnPrior1, btnNext1, btnCancel1, btnHelp1}) {
        b->setMinimumWidth(75);
        buttons->addWidget(b);
    }
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pgcMain1, 1);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    resize(520, 380);

    if (dataSet) {
        // a hidden field without a caption of its own (a key, a code behind a name) is no
        // column of the user's
        QList<QPair<int, QString>> fields;
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const TField* f = dataSet->Fields(i);
            if (f->Visible() || f->DisplayLabel() != f->FieldName()) {
                // The position i in the dataset travels with the caption, so Finish can look the
                // field up again whatever the captions are.
                fields << qMakePair(i, f->DisplayLabel());
            }
        }
        OfferColumns(fields);
    }

    connect(btnAdd1, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnRemove1, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(btnAddAll1, &QPushButton::clicked, this, [this] { AddAllClick(); });
    connect(btnRemoveAll1, &QPushButton::clicked, this, [this] { RemoveAllClick(); });
    connect(btnUp1, &QPushButton::clicked, this, [this] { UpClick(); });
    connect(btnDown1, &QPushButton::clicked, this, [this] { DownClick(); });
    connect(lstAvailable1, &QListWidget::itemDoubleClicked, this, [this] { AddClick(); });
    connect(lstSelected1, &QListWidget::itemDoubleClicked, this, [this] { RemoveClick(); });
    connect(lstAvailable1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(lstSelected1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // idClicked fires only on a user click, so a change of format made in code must call
    // FormatChosen itself.
    connect(rgpFormat1, &QButtonGroup::idClicked, this, [this](int id) { FormatChosen(id); });
    connect(btnBrowse1, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(btnPrior1, &QPushButton::clicked, this, [this] { PriorClick(); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp1, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The previous export's format is restored before the first page shows; edtFile1 is still
    // empty here, so FormatChosen leaves it alone.
    if (LastFormat >= 0) {
        SetFormatIndex(LastFormat);
    }
    ShowPage(0);
}

// Replaces both lists, so any earlier choice is dropped. For example, offering (4, "名称") and (1,
// "编号") stores field indexes 4 and 1 and offered positions 0 and 1.
void TDataExporterFrm::OfferColumns(const QList<QPair<int, QString>>& columns) {
    lstAvailable1->clear();
    lstSelected1->clear();
    for (const auto& [index, caption] : columns) {
        auto* item = new QListWidgetItem(caption, lstAvailable1);
        item->setData(Qt::UserRole, index);
        item->setData(Qt::UserRole + 1, lstAvailable1->count() - 1); // the offered order
    }
    // A current row lets ">" work at once, without a click into the list first.
    if (lstAvailable1->count() > 0) {
        lstAvailable1->setCurrentRow(0);
    }
    UpdateButtons();
}

// ---------------------------------------------------------------- columns

QStringList TDataExporterFrm::SelectedFields() const {
    // Returns the captions as shown, not field names; Finish goes by each item's stored index
    // instead.
    QStringList out;
    for (int i = 0; i < lstSelected1->count(); ++i) {
        out << lstSelected1->item(i)->text();
    }
    return out;
}

QStringList TDataExporterFrm::AvailableFields() const {
    QStringList out;
    for (int i = 0; i < lstAvailable1->count(); ++i) {
        out << lstAvailable1->item(i)->text();
    }
    return out;
}

void TDataExporterFrm::SetSelectedFields(const QStringList& labels) {
    for (const QString& label : labels) {
        // Captions are matched exactly. A label that is unknown or already chosen finds nothing
        // and is skipped, and with duplicate captions the first available one moves.
        const QList<QListWidgetItem*> found = lstAvailable1->findItems(label, Qt::MatchExactly);
        if (!found.isEmpty()) {
            lstSelected1->addItem(lstAvailable1->takeItem(lstAvailable1->row(found.first())));
        }
    }
    UpdateButtons();
}

// With no current row in the source list, nothing moves.
void TDataExporterFrm::MoveItem(QListWidget* from, QListWidget* to) {
    const int row = from->currentRow();
    if (row < 0 || row >= from->count()) {
        return;
    }
    // takeItem detaches the item and addItem gives it to the other list, so its stored index and
    // offered position go with it.
    QListWidgetItem* item = from->takeItem(row);
    to->addItem(item);
    // the next label is selected, ready for the next click
    if (from->count() > 0) {
        // The current row stays at the same position or falls back to the last one; taking row 4
        // of 5 leaves 4 items and makes row 3 current.
        from->setCurrentRow(std::min(row, from->count() - 1));
    }
    UpdateButtons();
}

void TDataExporterFrm::AddClick() {
    MoveItem(lstAvailable1, lstSelected1);
}

void TDataExporterFrm::RemoveClick() {
    MoveItem(lstSelected1, lstAvailable1);
}

void TDataExporterFrm::AddAllClick() {
    // Appends in the current available order, after any columns already chosen.
    while (lstAvailable1->count() > 0) {
        lstSelected1->addItem(lstAvailable1->takeItem(0));
    }
    UpdateButtons();
}

void TDataExporterFrm::RemoveAllClick() {
    // back in the order they were offered
    QList<QListWidgetItem*> items;
    // Both lists are emptied so that every item, chosen or not, is sorted together by its offered
    // position and the available list gets the full original order back.
    while (lstSelected1->count() > 0) {
        items << lstSelected1->takeItem(0);
    }
    while (lstAvailable1->count() > 0) {
        items << lstAvailable1->takeItem(0);
    }
    std::sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return a->data(Qt::UserRole + 1).toInt() < b->data(Qt::UserRole + 1).toInt();
    });
    for (QListWidgetItem* item : items) {
        lstAvailable1->addItem(item);
    }
    if (lstAvailable1->count() > 0) {
        lstAvailable1->setCurrentRow(0);
    }
    UpdateButtons();
}

void TDataExporterFrm::UpClick() {
    const int row = lstSelected1->currentRow();
    // The moved item stays current, so repeated clicks keep moving the same column; row 2 goes to
    // 1, then to 0, and then Up turns off.
    if (row > 0) {
        lstSelected1->insertItem(row - 1, lstSelected1->takeItem(row));
        lstSelected1->setCurrentRow(row - 1);
    }
    UpdateButtons();
}

void TDataExporterFrm::DownClick() {
    const int row = lstSelected1->currentRow();
    if (row >= 0 && row < lstSelected1->count() - 1) {
        lstSelected1->insertItem(row + 1, lstSelected1->takeItem(row));
        lstSelected1->setCurrentRow(row + 1);
    }
    UpdateButtons();
}

// Runs after every list change and every page change. Add and Remove need a current row, Up is off
// on the first chosen row and Down on the last.
void TDataExporterFrm::UpdateButtons() {
    btnAdd1->setEnabled(lstAvailable1->count() > 0 && lstAvailable1->currentRow() >= 0);
    btnRemove1->setEnabled(lstSelected1->count() > 0 && lstSelected1->currentRow() >= 0);
    btnAddAll1->setEnabled(lstAvailable1->count() > 0);
    btnRemoveAll1->setEnabled(lstSelected1->count() > 0);
    const int row = lstSelected1->currentRow();
    btnUp1->setEnabled(row > 0);
    btnDown1->setEnabled(row >= 0 && row < lstSelected1->count() - 1);
}

// ---------------------------------------------------------------- format and file

int TDataExporterFrm::FormatIndex() const {
    return rgpFormat1->checkedId();
}

void TDataExporterFrm::SetFormatIndex(int index) {
    // An index outside 0 to 3 finds no button and changes nothing.
    if (QAbstractButton* b = rgpFormat1->button(index)) {
        b->setChecked(true);
        // setChecked does not emit idClicked, so the file extension is updated here directly.
        FormatChosen(index);
    }
}

QString TDataExporterFrm::FormatFilter(int index) {
    // Any index outside the table, -1 included, gives an empty string.
    return index >= 0 && index < kFormats ? QString::fromUtf8(kFilters[index]) : QString();
}

QString TDataExporterFrm::FormatExtension(int index) {
    return index >= 0 && index < kFormats ? QString::fromLatin1(kExtensions[index]) : QString();
}

// The extension is replaced only when the last dot comes after the last slash or backslash, so a
// dot in a folder name is left alone. "C:\out.d\data" becomes "C:\out.d\data.csv", and "a/b.txt"
// becomes "a/b.csv".
QString TDataExporterFrm::ChangeFileExt(const QString& fileName, const QString& extension) {
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    return base + QLatin1Char('.') + extension;
}

void TDataExporterFrm::FormatChosen(int index) {
    const QString file = edtFile1->text().trimmed();
    // Only a file name already typed is renamed; an empty box, or an index of -1, leaves the box
    // as it is.
    if (!file.isEmpty() && index >= 0) {
        edtFile1->setText(ChangeFileExt(file, FormatExtension(index)));
    }
}

void TDataExporterFrm::BrowseClick() {
    const int format = FormatIndex();
    // With no format chosen, the save dialog offers all four filters at once.
    const QString filter =
        format >= 0
            ? FormatFilter(format)
            : QStringList{FormatFilter(0), FormatFilter(1), FormatFilter(2), FormatFilter(3)}.join(
                  QLatin1Char('|'));
    QString file =
        Prompt().SaveFileName(QStringLiteral("输出位置"), edtFile1->text().trimmed(), filter);
    if (file.isEmpty()) {
        return;
    }
    // A name picked without a suffix gets the chosen format's extension, so "report" with format 1
    // becomes "report.xlsx". With no format chosen, the name is kept as typed.
    if (format >= 0 && QFileInfo(file).suffix().isEmpty()) {
        file += QLatin1Char('.') + FormatExtension(format);
    }
    edtFile1->setText(file);
}

// ---------------------------------------------------------------- pages

int TDataExporterFrm::PageIndex() const {
    return pgcMain1->currentIndex();
}

void TDataExporterFrm::ShowPage(int index) {
    pgcMain1->setCurrentIndex(index);
    // Only the last page labels Next as the OK step, matching NextClick, which calls Finish there.
    const bool last = index == pgcMain1->count() - 1;
    btnPrior1->setEnabled(index > 0);
    btnNext1->setText(last ? QStringLiteral("确定(&N)") : QStringLiteral("下一步(&N)"));
    UpdateButtons();
}

void TDataExporterFrm::PriorClick() {
    if (PageIndex() > 0) {
        ShowPage(PageIndex() - 1);
    }
}

void TDataExporterFrm::NextClick() {
    if (PageIndex() < pgcMain1->count() - 1) {
        ShowPage(PageIndex() + 1);
        return;
    }
    Finish();
}

bool TDataExporterFrm::Finish() {
    // The checks run in this order: a chosen column, a format, a file name, then leave to
    // overwrite. Each failure returns false and leaves the wizard open on its page.
    if (lstSelected1->count() == 0) {
        ShowInfo(QStringLiteral("没有选择任何要导出的列,请返回上一步并选择."));
        return false;
    }
    const int format = FormatIndex();
    if (format < 0) {
        ShowInfo(QStringLiteral("必须指定要导出的格式."));
        return false;
    }
    const QString file = edtFile1->text().trimmed();
    if (file.isEmpty()) {
        ShowInfo(QStringLiteral("必须指定要导出的文件位置."));
        edtFile1->setFocus();
        return false;
    }
    if (QFile::exists(file) &&
        !Prompt().YesNo(TPromptKind::Warning,
                        QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"))) {
        return false;
    }
    QList<TExportColumn> columns;
    // Chosen items are mapped back to fields by their stored index. An index outside the dataset,
    // or a dataset that is gone, drops that column instead of failing, so columns can be shorter
    // than the chosen list.
    for (int i = 0; i < lstSelected1->count(); ++i) {
        const int index = lstSelected1->item(i)->data(Qt::UserRole).toInt();
        if (m_dataSet && index >= 0 && index < m_dataSet->FieldCount()) {
            const TField* f = m_dataSet->Fields(index);
            columns << TExportColumn{f, lstSelected1->item(i)->text(), 0};
        }
    }
    // Write returns the record count that the success prompt shows; LastFormat is recorded only
    // once Write has returned.
    const int count = TDataExport::Write(TExportFormat(format), file, m_dataSet, columns);
    LastFormat = format;
    // The wizard is accepted before the open-now question, so Finish returns true whichever answer
    // the user gives.
    accept();
    if (Prompt().OkCancel(
            TPromptKind::Confirmation,
            QStringLiteral("\r\n数据导出成功,共 %1条记录,是否现在就打开?    ").arg(count))) {
        // Opens the file through a local-file URL built from its absolute path.
        OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    }
    return true;
}
