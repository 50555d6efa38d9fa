/*
 * Builds a search dialog with a grid of criteria controls on the left above the result grid, and a
 * column of buttons on the right. A search runs on a TQueryRun, which shows progress in lblStatus1
 * and cancels with "取消". While it runs the grid is detached from the result set and reattached
 * when the run ends. Subclasses add their criteria through the Add helpers, bind their result set
 * with BindResult and read criteria values through the static helpers. Every control an Add helper
 * registers, except a text box added with reset false, is cleared by ResetClick.
 */
#include "sales/ui/BillFinderFrm.h"

#include "data/DataSet.h"
#include "grid/ui/QueryRun.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterUi.h"
#include "sales/ui/BillFrm.h"
#include "sales/ui/RefreshLine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TBillFinderFrm::TBillFinderFrm(const QString& objectName, QWidget* parent) : TaFrm(parent) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("打开"));
    SetDialogKeys(true);
    pnlWhere1 = new QWidget(this);
    pnlWhere1->setObjectName(QStringLiteral("pnlWhere1"));
    m_where = new QGridLayout(pnlWhere1);
    m_where->setContentsMargins(0, 0, 0, 0);
    m_where->setHorizontalSpacing(6);
    grdBill1 = new TqzDBGrid(this);
    grdBill1->setObjectName(QStringLiteral("grdBill1"));
    grdBill1->SetReadOnly(true);
    grdBill1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Buttons are not auto-default, so the focused button does not take over Enter; only
    // btnQuery1, made default below, answers it.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnQuery1 = button("btnQuery1", QStringLiteral("查询"));
    btnOpen1 = button("btnOpen1", QStringLiteral("打开"));
    btnCancel1 = button("btnCancel1", QStringLiteral("取消"));
    btnReset1 = button("btnReset1", QStringLiteral("重置"));
    btnQuery1->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnQuery1, btnOpen1, btnCancel1}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(btnReset1);
    // the result right under the criteria, however few they are; the buttons in a column beside
    lblStatus1 = new QLabel(this);
    lblStatus1->setObjectName(QStringLiteral("lblStatus1"));
    lblRefresh1 = new TRefreshLine(this);
    lblRefresh1->OnRefresh = [this] { QueryAgain(); };
    // The refresh line follows data changes only while a result is open; before the first search
    // or on an inactive result it stays quiet.
    lblRefresh1->FollowChanges([this] {
        const TDataSet* result = Result();
        return result && result->Active();
    });
    auto* left = new QVBoxLayout;
    left->addWidget(pnlWhere1);
    left->addWidget(lblRefresh1);
    left->addWidget(grdBill1, 1);
    left->addWidget(lblStatus1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    m_run = new TQueryRun(this, lblStatus1, nullptr, nullptr, btnCancel1, false);
    // While a search runs, the grid and "打开" are disabled, so no row can be opened from a result
    // that is being refilled.
    m_run->OnBusy = [this](bool running) {
        grdBill1->setEnabled(!running);
        btnOpen1->setEnabled(!running);
    };
    connect(btnQuery1, &QPushButton::clicked, this, [this] {
        // An explicit 查询 hides a pending refresh notice before searching.
        lblRefresh1->hide();
        QueryAgain();
    });
    connect(btnOpen1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenClick(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnReset1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ResetClick(); }); });
    connect(grdBill1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { OpenClick(); }); });
    resize(860, 560);
}

TBillFinderFrm::~TBillFinderFrm() {
    // Lets the grid drop its reference to the result set before the window's children are torn
    // down.
    grdBill1->SetDataSet(nullptr);
}

void TBillFinderFrm::BindResult(TDataSet* result, int layoutId) {
    // Columns 1, 4 and 7 of the criteria grid share the spare width; the other columns keep their
    // natural size.
    for (int c : {1, 4, 7}) {
        m_where->setColumnStretch(c, 1);
    }
    grdBill1->SetDataSet(result);
    grdBill1->SetLayoutId(layoutId);
    // Starts every bound finder from cleared criteria.
    ResetClick();
}

void TBillFinderFrm::QueryAgain() {
    // A search is running: it is cancelled and the flag makes the loop below query again once the
    // running QueryClick has returned.
    if (m_run->Running()) {
        m_queryAgain = true;
        m_run->Cancel();
        return;
    }
    // If QueryAgain is called while QueryClick is still running, the flag is set again and the
    // loop repeats QueryClick. It stops once no such call came or the window is hidden.
    do {
        m_queryAgain = false;
        RunGuarded([this] { QueryClick(); });
    } while (m_queryAgain && isVisible());
}

bool TBillFinderFrm::QueryRunning() const {
    return m_run->Running();
}

bool TBillFinderFrm::RunQuery(const std::function<void()>& work) {
    if (m_run->Running()) {
        return false;
    }
    // the worker fills the result: the grid lets go of it meanwhile
    TDataSet* shown = grdBill1->DataSet();
    const int layout = grdBill1->LayoutId();
    // The grid's data set and layout id are saved here and restored together in the end callback,
    // since SetDataSet(nullptr) detaches the grid.
    grdBill1->SetDataSet(nullptr);
    return m_run->Run(work, [&](bool completed) {
        if (shown) {
            // On a cancelled or failed run a partly filled result is emptied, so the grid never
            // shows a half search.
            if (!completed && shown->Active()) {
                shown->EmptyDataSet();
            }
            grdBill1->SetDataSet(shown);
            grdBill1->SetLayoutId(layout);
        }
    });
}

bool TBillFinderFrm::PreviewKey(QKeyEvent* event) {
    // Esc during a search only cancels it and is consumed, so the dialog stays open. Otherwise the
    // base class handles the key.
    if (event->key() == Qt::Key_Escape && m_run->Running()) {
        m_run->Cancel();
        return true;
    }
    return TaFrm::PreviewKey(event);
}

void TBillFinderFrm::reject() {
    // "取消" and closing stop a running search first; the window stays
    if (m_run->Running()) {
        m_run->Cancel();
        return;
    }
    TaFrm::reject();
}

void TBillFinderFrm::OpenClick() {
    TDataSet* result = Result();
    // With no open result or no rows, OpenRow is not called and the dialog stays open.
    if (!result || !result->Active() || result->IsEmpty()) {
        return;
    }
    if (OpenRow()) {
        accept();
    }
}

void TBillFinderFrm::ResetClick() {
    // Entries are QPointers, so a control deleted since registration is null, matches none of the
    // casts and is skipped.
    for (const QPointer<QWidget>& w : std::as_const(m_resettable)) {
        if (auto* d = qobject_cast<TqzDateTimePicker*>(w)) {
            d->SetChecked(false);
        } else if (auto* c = qobject_cast<TComboBox*>(w)) {
            c->setCurrentIndex(-1);
        } else if (auto* l = qobject_cast<TEdit*>(w)) {
            l->Clear();
        } else if (auto* e = qobject_cast<TqzEdit*>(w)) {
            e->clear();
        }
    }
}

bool TBillFinderFrm::PriorRow(int& id) {
    TDataSet* result = Result();
    if (!result || !result->Active() || result->IsEmpty()) {
        return false;
    }
    result->Prior();
    id = result->FieldByName(QStringLiteral("Id"))->AsInteger();
    return true;
}

bool TBillFinderFrm::NextRow(int& id) {
    TDataSet* result = Result();
    if (!result || !result->Active() || result->IsEmpty()) {
        return false;
    }
    result->Next();
    id = result->FieldByName(QStringLiteral("Id"))->AsInteger();
    return true;
}

TqzDateTimePicker* TBillFinderFrm::AddDate(int row, int column, const QString& caption,
                                           const char* name) {
    auto* d = new TqzDateTimePicker(pnlWhere1);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // The checkbox lets a date be left unset; ResetClick unchecks it.
    d->SetShowCheckbox(true);
    TBillFrm::Place(m_where, row, column, caption, d);
    m_resettable << d;
    return d;
}

TComboBox* TBillFinderFrm::AddCombo(int row, int column, const QString& caption, const char* name) {
    auto* c = new TComboBox(pnlWhere1);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    TBillFrm::Place(m_where, row, column, caption, c);
    m_resettable << c;
    return c;
}

TqzEdit* TBillFinderFrm::AddText(int row, int column, const QString& caption, const char* name,
                                 bool reset) {
    auto* e = new TqzEdit(pnlWhere1);
    e->setObjectName(QString::fromLatin1(name));
    TBillFrm::Place(m_where, row, column, caption, e);
    // A text box added with reset false keeps its text on "重置".
    if (reset) {
        m_resettable << e;
    }
    return e;
}

TEdit* TBillFinderFrm::AddLookup(int row, int column, const QString& caption, const char* name,
                                 const char* buttonName, TLookup kind) {
    auto* e = new TEdit(pnlWhere1);
    e->setObjectName(QString::fromLatin1(name));
    // The text can only be set through the "..." button's pick dialog, never typed.
    e->setReadOnly(true);
    auto* b = new QPushButton(QStringLiteral("..."), pnlWhere1);
    b->setObjectName(QString::fromLatin1(buttonName));
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    TBillFrm::Place(m_where, row, column, caption, e, b);
    connect(b, &QPushButton::clicked, this, [e, kind] {
        RunGuarded([e, kind] {
            switch (kind) {
            case TLookup::Client:
                e->PickClient();
                break;
            case TLookup::Ware:
                e->PickWare();
                break;
            case TLookup::Cata:
                e->PickWareCata(true);
                break;
            }
        });
    });
    m_resettable << e;
    return e;
}

// Passes on the picker's AsDate value unchanged.
QVariant TBillFinderFrm::DateOf(const TqzDateTimePicker* picker) {
    return picker->AsDate();
}

QVariant TBillFinderFrm::KeyOf(int id) {
    // Non-positive ids mean nothing chosen: KeyOf(0) and KeyOf(-1) give a Null QVariant, KeyOf(12)
    // gives 12.
    return id > 0 ? QVariant(id) : QVariant();
}

QVariant TBillFinderFrm::TextOf(const TqzEdit* edit) {
    const QString t = edit->text().trimmed();
    // Text that is empty after trimming becomes Null; for example "  " gives Null, and " A1 "
    // gives "A1".
    return t.isEmpty() ? QVariant() : QVariant(t);
}

int TBillFinderFrm::ClientIdOf(const TEdit* edit) {
    RClient c;
    // Returns the Id that GetClient leaves in the record, with no check of its value.
    edit->GetClient(c);
    return c.Id;
}

int TBillFinderFrm::WareIdOf(const TEdit* edit) {
    RWare w;
    // Returns the Id that GetWare leaves in the record, with no check of its value.
    edit->GetWare(w);
    return w.Id;
}

QString TBillFinderFrm::CataCodeOf(const TEdit* edit) {
    RWareCata c;
    edit->GetWareCata(c);
    // An empty string when no category is chosen (Id 0 or less), otherwise the category's code.
    return c.Id > 0 ? c.Code : QString();
}
