/*
 * Two windows over the change history of bills. TBillHistoryFrm lists the history of one bill.
 * THistoryListFrm lists the history of all bills by date range, operator, code and kind; built
 * with deleted true, it lists deleted bills and adds a restore button. Both build their table with
 * MakeGrid over a THistoryModel and set the count label after each load, with rows from
 * THistoryQuery or TBillRecycler. A double click on a list row opens its bill through TFactory
 * when the bill still exists.
 */
#include "sales/ui/HistoryFrm.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/Database.h"
#include "master/ui/Factory.h"
#include "sales/BillHistory.h"
#include "sales/BillRecycle.h"
#include "sales/HistoryQuery.h"
#include "sales/ui/HistoryModel.h"
#include "widgets/BusyCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A read-only table that selects one whole row; column widths are counted in digit widths of the
// grid's font (the time column is 21 digits wide), and the last column stretches over the rest.
QTableView* MakeGrid(QWidget* parent, THistoryModel* model) {
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    QHeaderView* h = grid->horizontalHeader();
    h->setHighlightSections(false);
    h->setStretchLastSection(true);
    const int w = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    h->resizeSection(THistoryModel::colAt, w * 21);
    h->resizeSection(THistoryModel::colKind, w * 12);
    h->resizeSection(THistoryModel::colCode, w * 16);
    h->resizeSection(THistoryModel::colAction, w * 8);
    h->resizeSection(THistoryModel::colLogin, w * 10);
    h->resizeSection(THistoryModel::colWorkstation, w * 14);
    return grid;
}

QString CountText(int n) {
    return QStringLiteral("共 %1 条记录").arg(n);
}

} // namespace

TBillHistoryFrm::TBillHistoryFrm(int kind, int billId, const QString& code, QWidget* parent)
    : TWinFrm(parent), m_kind(kind), m_billId(billId), m_model(new THistoryModel(this)) {
    setObjectName(QStringLiteral("BillHistoryFrm"));
    // The window deletes itself on close, so a pointer returned by Open goes stale once the user
    // closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("修改记录 - %1 %2").arg(THistoryQuery::KindName(kind), code));
    Grid1 = MakeGrid(this, m_model);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Kind and code are hidden because every row belongs to the one bill named in the title.
    Grid1->setColumnHidden(THistoryModel::colKind, true);
    Grid1->setColumnHidden(THistoryModel::colCode, true);
    lblCount1 = new QLabel(this);
    lblCount1->setObjectName(QStringLiteral("lblCount1"));
    btnClose1 = new QPushButton(QStringLiteral("关闭"), this);
    btnClose1->setObjectName(QStringLiteral("btnClose1"));
    connect(btnClose1, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblCount1, 1);
    bottom->addWidget(btnClose1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Grid1, 1);
    layout->addLayout(bottom);
    resize(1000, 380);
    // The rows are loaded in the constructor, so Open shows a filled window.
    Refresh();
}

TBillHistoryFrm* TBillHistoryFrm::Open(QWidget* owner, int kind, int billId, const QString& code) {
    TBusyCursor busy(Qt::WaitCursor);
    auto* w = new TBillHistoryFrm(kind, billId, code, owner);
    w->show();
    return w;
}

void TBillHistoryFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        // over the bill window it was opened from (its owner is the main window)
        QWidget* from = QApplication::activeWindow();
        // When the history window itself is active, or no window is, it centres on its owner
        // instead.
        CentreOn(from && from != this ? from : parentWidget());
    }
}

void TBillHistoryFrm::Refresh() {
    m_model->SetRows(THistoryQuery().OfBill(m_kind, m_billId));
    lblCount1->setText(CountText(m_model->rowCount()));
}

THistoryListFrm::THistoryListFrm(QWidget* parent, bool deleted)
    : TWinFrm(parent), m_model(new THistoryModel(this)), m_deleted(deleted) {
    setObjectName(deleted ? QStringLiteral("DeletedBillsFrm") : QStringLiteral("HistoryListFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(deleted ? QStringLiteral("已删除单据") : QStringLiteral("单据修改记录"));
    // Without a Database the local date is used. The range starts on the first of the current
    // month and ends today; on the 15th it spans the 1st to the 15th.
    const QDate today = Database ? Database->ServerNow().date() : QDate::currentDate();
    const auto dateEdit = [this](const QString& name, const QDate& d) {
        auto* e = new QDateEdit(d, this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return e;
    };
    dtpBegin1 = dateEdit(QStringLiteral("dtpBegin1"), QDate(today.year(), today.month(), 1));
    dtpEnd1 = dateEdit(QStringLiteral("dtpEnd1"), today);
    edtLogin1 = new QLineEdit(this);
    edtLogin1->setObjectName(QStringLiteral("edtLogin1"));
    edtLogin1->setMaxLength(20);
    edtCode1 = new QLineEdit(this);
    edtCode1->setObjectName(QStringLiteral("edtCode1"));
    edtCode1->setMaxLength(20);
    cmbKind1 = new QComboBox(this);
    cmbKind1->setObjectName(QStringLiteral("cmbKind1"));
    // The first entry carries -1 for all kinds. Each other entry carries one kind from
    // THistoryWriter::Kinds, which Query passes on as f.Kind.
    cmbKind1->addItem(QStringLiteral("全部单据"), -1);
    for (const THistoryKind& k : THistoryWriter::Kinds()) {
        cmbKind1->addItem(THistoryQuery::KindName(k.Kind), k.Kind);
    }
    btnQuery1 = new QPushButton(QStringLiteral("查询(&Q)"), this);
    btnQuery1->setObjectName(QStringLiteral("btnQuery1"));
    // The default button and returnPressed on both text boxes let Enter run the query.
    btnQuery1->setDefault(true);
    connect(btnQuery1, &QPushButton::clicked, this, [this] { Query(); });
    for (QLineEdit* e : {edtLogin1, edtCode1}) {
        connect(e, &QLineEdit::returnPressed, this, [this] { Query(); });
    }

    auto* top = new QHBoxLayout;
    const auto add = [this, top](const QString& caption, QWidget* w) {
        top->addWidget(new QLabel(caption, this));
        top->addWidget(w);
    };
    add(QStringLiteral("日期"), dtpBegin1);
    add(QStringLiteral("至"), dtpEnd1);
    add(QStringLiteral("操作员"), edtLogin1);
    add(QStringLiteral("单号"), edtCode1);
    add(QStringLiteral("单据"), cmbKind1);
    top->addWidget(btnQuery1);
    btnRestore1 = new QPushButton(QStringLiteral("恢复(&R)"), this);
    btnRestore1->setObjectName(QStringLiteral("btnRestore1"));
    // The restore button is visible only in the deleted-bills list.
    btnRestore1->setVisible(deleted);
    connect(btnRestore1, &QPushButton::clicked, this,
            [this] { RestoreRow(Grid1->currentIndex().row()); });
    top->addWidget(btnRestore1);
    top->addStretch(1);

    Grid1 = MakeGrid(this, m_model);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    connect(Grid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenRowBill(index.row()); });
    lblCount1 = new QLabel(this);
    lblCount1->setObjectName(QStringLiteral("lblCount1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(Grid1, 1);
    layout->addWidget(lblCount1);
    resize(1100, 560);
    // The constructor queries once with the default filter.
    Query();
}

THistoryListFrm* THistoryListFrm::OpenDeleted(QWidget* owner, int kind) {
    TBusyCursor busy(Qt::WaitCursor);
    auto* w = new THistoryListFrm(owner, true);
    // findData gives -1 for a kind not in the list, and qMax then falls back to the all-bills
    // entry. The list is queried a second time, after the constructor's query, with the kind set.
    w->cmbKind1->setCurrentIndex(qMax(0, w->cmbKind1->findData(kind)));
    w->Query();
    w->show();
    return w;
}

void THistoryListFrm::RestoreRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        ShowInfo(QStringLiteral("请先选择要恢复的单据."));
        return;
    }
    const RHistoryRow r = m_model->Row(row);
    if (!Prompt().OkCancel(TPromptKind::Confirmation,
                           QStringLiteral("\r\n您确定要恢复%1 %2吗?\t\t")
                               .arg(THistoryQuery::KindName(r.Kind), r.BillCode))) {
        return;
    }
    QString message;
    // EAbort is rethrown unchanged. Any other EQzError shows its message and leaves the list as it
    // was. A successful restore shows the recycler's message and then queries again, so the list
    // shows the current state.
    try {
        TBusyCursor busy(Qt::WaitCursor);
        message = TBillRecycler().Restore(r.Id);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        Prompt().Message(TPromptKind::Warning, e.Message());
        return;
    }
    Prompt().Message(TPromptKind::Information, message);
    Query();
}

THistoryListFrm* THistoryListFrm::Open(QWidget* owner) {
    TBusyCursor busy(Qt::WaitCursor);
    auto* w = new THistoryListFrm(owner);
    w->show();
    return w;
}

void THistoryListFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        CentreOn(parentWidget());
    }
}

void THistoryListFrm::Query() {
    // An end date before the start date stops the query and leaves the previous rows in place.
    if (dtpEnd1->date() < dtpBegin1->date()) {
        ShowInfo(QStringLiteral("结束日期不能早于开始日期."));
        return;
    }
    TBusyCursor busy(Qt::WaitCursor);
    THistoryFilter f;
    f.From = dtpBegin1->date();
    f.To = dtpEnd1->date();
    f.LoginId = edtLogin1->text();
    f.BillCode = edtCode1->text();
    // Kind is -1 when the all-bills entry is chosen.
    f.Kind = cmbKind1->currentData().toInt();
    // The same filter goes to the recycler in the deleted-bills list and to the history query
    // otherwise.
    m_model->SetRows(m_deleted ? TBillRecycler().Deleted(f) : THistoryQuery().List(f));
    lblCount1->setText(CountText(m_model->rowCount()));
}

void THistoryListFrm::OpenRowBill(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const RHistoryRow& r = m_model->Row(row);
    // The bill is looked up before opening; a row whose bill has since been deleted gives a notice
    // with its code instead.
    if (!THistoryQuery().BillExists(r.Kind, r.BillId)) {
        ShowInfo(QStringLiteral("单据%1已经被删除.").arg(r.BillCode));
        return;
    }
    // The list window is passed as the owner of the opened bill window.
    TFactory::OpenBill(r.Kind, this, r.BillId);
}
