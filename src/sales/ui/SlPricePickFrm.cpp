/*
 * Shows a goods item's earlier sale prices and hands the chosen row to a callback supplied by the
 * bill window. PickHistoryPrice builds the window on the stack, stores the callback in OnPicked
 * and runs it through ExecModal. OK and double-click both go through OkClick, which closes the
 * window only when the callback takes the row. The grid reads a TSalePriceSet that the window
 * owns, opened for the ware's id, and its pop-up item opens the current row's bill through
 * TFactory.
 */
#include "sales/ui/SlPricePickFrm.h"

#include "admin/Settings.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/MasterUi.h"
#include "sales/SalePriceSet.h"
#include "widgets/ModalRunner.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSlPricePickFrm::TSlPricePickFrm(const RWare& ware, const RClient& client, QWidget* parent)
    : TaFrm(parent), m_prices(std::make_unique<TSalePriceSet>()) {
    setObjectName(QStringLiteral("SlPricePickFrm"));
    setWindowTitle(QStringLiteral("历史价格参考"));
    // only the calling bill window waits: a bill opened from here stays usable
    setWindowModality(Qt::WindowModal);
    SetDialogKeys(true);

    edtWare1 = new TqzEdit(this);
    edtWare1->setObjectName(QStringLiteral("edtWare1"));
    edtClient1 = new TqzEdit(this);
    edtClient1->setObjectName(QStringLiteral("edtClient1"));
    for (TqzEdit* e : {edtWare1, edtClient1}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Empty parts leave extra spaces after join, and simplified() collapses them. For example,
    // code "A1", an empty name and part "X" give "A1 X".
    edtWare1->setText(QStringList({ware.Code, ware.Name, ware.PartNo, ware.Brand, ware.Package})
                          .join(QLatin1Char(' '))
                          .simplified());
    // A client whose Id is 0 or below shows an empty field.
    edtClient1->setText(client.Id > 0 ? client.Name : QString());
    DBGrid1 = new TqzDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblHint1 = new QLabel(QStringLiteral("双击可以选择该价格"), this);
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    btnOk1 = new QPushButton(QStringLiteral("确定"), this);
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    btnCancel1 = new QPushButton(QStringLiteral("取消"), this);
    btnCancel1->setObjectName(QStringLiteral("btnCancel1"));
    btnOk1->setDefault(true);
    btnCancel1->setAutoDefault(false);

    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("货物"), edtWare1);
    head->addRow(QStringLiteral("客户"), edtClient1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblHint1, 1);
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    m_prices->OpenForWare(ware.Id);
    // Empty formats are skipped, so the fields keep their own display format.
    if (!PriceFormat.isEmpty()) {
        m_prices->PriceFld->SetDisplayFormat(PriceFormat);
    }
    if (!QtyFormat.isEmpty()) {
        m_prices->QtyFld->SetDisplayFormat(QtyFormat);
    }
    DBGrid1->SetDataSet(m_prices.get());
    DBGrid1->SetLayoutId(296);
    if (TqzPopupMenu* menu = DBGrid1->PopupMenuQz()) {
        menu->AddSeparator(0);
        menu->AddMenuItem(
            QStringLiteral("调出单据"), true, [this] { RunGuarded([this] { OpenBillClick(); }); },
            this);
    }
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkClick(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { OkClick(); }); });
    resize(720, 420);
}

TSlPricePickFrm::~TSlPricePickFrm() {
    // Detaches the grid before m_prices is destroyed. The grid is a child widget that is deleted
    // later, in the base destructor, and until then it would still point at the freed set.
    DBGrid1->SetDataSet(nullptr);
}

void TSlPricePickFrm::OkClick() {
    // With an empty list or no callback, OK does nothing and the window stays open.
    if (m_prices->IsEmpty() || !OnPicked) {
        return;
    }
    // When the callback returns false the window stays open, so another row can be chosen.
    if (OnPicked(m_prices->AsRecord())) {
        accept();
    }
}

void TSlPricePickFrm::OpenBillClick() {
    if (m_prices->IsEmpty()) {
        return;
    }
    const RSalePrice row = m_prices->AsRecord();
    // The main form is the owner rather than this dialog, because this dialog is destroyed as soon
    // as PickHistoryPrice returns.
    TFactory::OpenBill(row.BillKind, TaFrm::MainForm(), row.BillId);
}

bool TSlPricePickFrm::PickHistoryPrice(const RWare& ware, const RClient& client,
                                       const TOnPicked& onPicked, QWidget* caller) {
    TSlPricePickFrm frm(ware, client, caller);
    frm.OnPicked = onPicked;
    // True only when OkClick reached accept(), that is, when the callback took a row; cancelling
    // gives false.
    return ExecModal(frm) == QDialog::Accepted;
}
