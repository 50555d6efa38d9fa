/*
 * Builds the window that lists a client's deliveries with an open balance and turns a chosen one
 * into a receipt line. ShowForClient recalculates the list for the client, keeps only the open
 * rows and applies the search text. ValueChanged narrows that list with a like-filter on the
 * chosen field as the text changes. A pick by button, Enter or double click sends OnPick a line
 * that ReceiptLineForSale builds from the current row. Keys are handled by an event filter on the
 * search edit and grid, plus PreviewKey for keys that act on the whole window.
 */
#include "finance/ui/ReceiptPickerFrm.h"

#include "finance/ReceiptBill.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/MasterSet.h"
#include "master/ui/Factory.h"
#include "master/ui/MasterUi.h"
#include "master/ui/SearchKeys.h"
#include "sales/SaleGathering.h"
#include "sales/SaleSet.h"
#include "sales/ui/PickerParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TReceiptPickerFrm::TReceiptPickerFrm(QWidget* parent)
    : TaFrm(parent, Qt::Window), m_rows(std::make_unique<TSaleGathering>()) {
    namespace P = PickerParts;
    P::Prepare(this, QStringLiteral("ReceiptPickerFrm"));

    lblClient1 = P::ClientLabel(this, 200);
    btnPick1 = P::BarButton(this, QStringLiteral("选入"), "btnPick1");
    P::SearchControls(this, 100, cmbItem1, edtValue1);
    // The item's data is the column name that ValueChanged puts into the filter.
    cmbItem1->addItem(QStringLiteral("编号"), QStringLiteral("Code"));
    cmbItem1->setCurrentIndex(0);
    // Without this, eventFilter never sees the search edit's keys.
    edtValue1->installEventFilter(this);
    grdSale1 = P::PickGrid(this, "grdSale1", [this] { PickClick(); });
    grdSale1->SetDataSet(m_rows.get());
    grdSale1->SetLayoutId(250);
    // The defaults apply only when no layout is saved under 250, so a user's own layout stays.
    if (TGridLayoutStore().Load(250).isEmpty()) {
        // the key is for picking, not for reading
        grdSale1->SetColumnVisible(grdSale1->FindColumn(m_rows->BillIdFld), false);
        // the amounts in view without scrolling
        const QList<QPair<TField*, int>> widths{
            {m_rows->CodeFld, 100},       {m_rows->BizDateFld, 80},     {m_rows->HouseNameFld, 70},
            {m_rows->ClientNameFld, 140}, {m_rows->SalemanNameFld, 60}, {m_rows->TypeNameFld, 50}};
        for (const auto& [field, width] : widths) {
            const int column = grdSale1->FindColumn(field);
            if (column >= 0) {
                grdSale1->SetColumnWidth(column, width);
            }
        }
    }
    if (TqzPopupMenu* menu = grdSale1->PopupMenuQz()) {
        menu->AddSeparator(0);
        menu->AddMenuItem(
            QStringLiteral("调出单据"), true, [this] { RunGuarded([this] { OpenBillClick(); }); },
            this);
    }
    lblHint1 = P::PickHint(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("客户:"), this));
    bar->addWidget(lblClient1, 1);
    bar->addWidget(btnPick1);
    QHBoxLayout* search = TSearchKeys::SearchRow(this, cmbItem1, edtValue1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(search);
    layout->addWidget(grdSale1, 1);
    layout->addWidget(lblHint1);

    connect(edtValue1, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { ValueChanged(); }); });
    connect(btnPick1, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickClick(); }); });
    resize(940, 380);
}

TReceiptPickerFrm::~TReceiptPickerFrm() {
    grdSale1->SetDataSet(nullptr);
}

void TReceiptPickerFrm::ShowForClient(const RClient& client) {
    // With no client chosen, the label stays empty.
    lblClient1->setText(client.Id > 0 ? client.Name : QString());
    TSaleWhere where;
    where.ClientIdFld->SetValue(client.Id);
    // The list is recalculated on every call, then cut to the open rows, then narrowed by any text
    // left in the search edit.
    m_rows->Calculate(where);
    m_rows->OnlyOpen();
    ValueChanged();
    show();
    raise();
    activateWindow();
    edtValue1->setFocus();
}

void TReceiptPickerFrm::ValueChanged() {
    // Before the first ShowForClient there is no list to filter.
    if (!m_rows->Active()) {
        return;
    }
    const QString text = edtValue1->text();
    const QString field = cmbItem1->currentData().toString();
    // OnlyOpen keeps its own condition; the search text narrows it further
    m_rows->OnlyOpen();
    // With empty text, only the open-rows condition stays.
    if (!text.isEmpty() && !field.isEmpty()) {
        const QString open = m_rows->Filter();
        // For example, field Code, text AB and open condition C give (C) and Code like '%AB%';
        // with no open condition the result is just the like part.
        const QString like = QStringLiteral("%1 like '%%2%'").arg(field, FilterQuote(text));
        m_rows->SetFilter(open.isEmpty() ? like : QStringLiteral("(%1) and %2").arg(open, like));
        m_rows->SetFiltered(true);
    }
}

void TReceiptPickerFrm::PickClick() {
    // Without a handler, or with no rows, nothing is picked.
    if (!m_rows->Active() || m_rows->IsEmpty() || !OnPick) {
        return;
    }
    OnPick(ReceiptLineForSale(m_rows->BillIdFld->AsInteger(), m_rows->CodeFld->AsString(),
                              m_rows->BizDateFld->AsDateTime(), m_rows->SalemanNameFld->AsString(),
                              m_rows->TotalFundFld->AsFloat(), m_rows->BalanceFundFld->AsFloat()));
}

void TReceiptPickerFrm::OpenBillClick() {
    if (!m_rows->Active() || m_rows->IsEmpty()) {
        return;
    }
    // The delivery window is opened on the main form rather than on the picker.
    TFactory::OpenBill(1, TaFrm::MainForm(), m_rows->BillIdFld->AsInteger());
}

bool TReceiptPickerFrm::PreviewKey(QKeyEvent* event) {
    // The picker's own window keys are tried first, and the base form sees only the keys they
    // leave.
    return PickerParts::WindowKey(event, edtValue1) || TaFrm::PreviewKey(event);
}

bool TReceiptPickerFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        TSearchKeys keys(edtValue1);
        // Returning true consumes the key; every other key and event goes to the base filter.
        if (watched == edtValue1 &&
            keys.ValueKey(key, grdSale1, [this] { RunGuarded([this] { PickClick(); }); })) {
            return true;
        }
        if (watched == grdSale1 &&
            keys.GridKey(
                key, [this] { RunGuarded([this] { PickClick(); }); }, true)) {
            return true;
        }
    }
    return TaFrm::eventFilter(watched, event);
}

void TReceiptPickerFrm::PlaceWindow(bool) {
    // The window goes to the bottom of the screen on every show, not only the first.
    PlaceAtScreenBottom(150);
}
