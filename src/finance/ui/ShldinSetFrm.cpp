/*
 * Builds the receivables summary window over a TShldinFundSet, whose rows are computed when the
 * window's single report kind runs. The constructor lays out the period, client text and
 * department criteria and passes the fund set's progress on to the window. It then registers the
 * kind: its setup binds the grid and adds print and detail entries, and its query step runs Calc.
 * The detail entry and a double-click both open the client statement for the current row's client
 * and for the period that was searched.
 */
#include "finance/ui/ShldinSetFrm.h"

#include "finance/ShldinFundSet.h"
#include "finance/ui/ShldinBookFrm.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

TShldinSetFrm::TShldinSetFrm(QWidget* parent)
    : TReportsFrmOf(parent, QStringLiteral("ShldinSetFrm"), QStringLiteral("应收款汇总"),
                    QStringLiteral("应收款汇总"), QStringLiteral("shldinlist")),
      m_funds(new TShldinFundSet(nullptr, this)) {
    TqzDateTimePicker* begin =
        AddDate("dtpBegin1", QStringLiteral("期间"), QStringLiteral("BeginDate"));
    TqzDateTimePicker* end = AddDate("dtpEnd1", QStringLiteral("至"), QStringLiteral("EndDate"));
    // The period defaults to the first day of the server's current month through the server's
    // today; for example, a server date on the 17th gives the 1st to the 17th of that month.
    const QDate today = TFactory::ServerDate();
    for (TqzDateTimePicker* p : {begin, end}) {
        // Both ends always carry a date, because the checkbox that would let a date be left empty
        // is hidden.
        p->SetShowCheckbox(false);
    }
    begin->SetAsDate(QDate(today.year(), today.month(), 1).startOfDay());
    end->SetAsDate(today.startOfDay());
    AddText("edtClient1", QStringLiteral("客户"), QStringLiteral("ClientKey"));
    AddCombo("cbxHouse1", QStringLiteral("部门"), TList::Houses, QStringLiteral("DeptId"));
    chkMore1->setVisible(false);
    // The fund set's progress reports, count then position, go on to the window's own Progress.
    m_funds->OnProgress = [this](int count, int position) { Progress(count, position); };
    // the client and its amounts first, the contact columns after them
    QStringList first{QStringLiteral("ClientName")};
    for (const TField* f : AmountFields()) {
        first << f->FieldName();
    }
    // The ready layout of grid layout 228 puts the client name first, followed by the sixteen
    // amount fields in AmountFields order.
    SetReadyLayout(228, first);
    AddKind(
        QStringLiteral("应收款汇总"),
        [this] {
            // The kind's setup binds the grid with the same layout id 228 and the same amount
            // fields as the ready layout.
            BindGrid(m_funds, 228, AmountFields());
            AddKindEntry(QStringLiteral("打印"), [this] {
                // Printing goes ahead only when CheckResult passes.
                if (CheckResult()) {
                    m_funds->Print(this);
                }
            });
            AddKindEntry(QStringLiteral("查阅明细"), [this] { ShowBookClick(); });
            OnDblClick = [this] { ShowBookClick(); };
        },
        [this] { m_funds->Calc(); });
    // Kind 0 is the only kind added, and choosing it here runs its setup so the grid and entries
    // exist from the start.
    ChooseKind(0);
}

TCustomWhere* TShldinSetFrm::Criteria() const {
    return m_funds->Where();
}

QList<TField*> TShldinSetFrm::AmountFields() const {
    TShldinFundSet* f = m_funds;
    return {f->PreoutFundAFld, f->PreoutFund1Fld, f->PreoutFundZFld, f->ShldinFundAFld,
            f->ShldinFund1Fld, f->ShldinFundZFld, f->PayFundAFld,    f->PayFund1Fld,
            f->PayFundZFld,    f->InvFundAFld,    f->InvFund1Fld,    f->InvFundZFld,
            f->UinvFundAFld,   f->UinvFund1Fld,   f->UinvFundZFld,   f->BalanceFundFld};
}

void TShldinSetFrm::ResetClick() {
    // Both controls are found by the object names given to AddText and AddCombo, and the period
    // pickers are left untouched.
    findChild<TqzEdit*>(QStringLiteral("edtClient1"))->clear();
    findChild<QComboBox*>(QStringLiteral("cbxHouse1"))->setCurrentIndex(-1);
}

void TShldinSetFrm::ShowBookClick() {
    // Nothing opens when CheckResult fails or the result has no rows.
    if (!CheckResult() || m_funds->IsEmpty()) {
        return;
    }
    RClient client;
    client.Id = m_funds->ClientIdFld->AsInteger();
    client.Name = m_funds->ClientNameFld->AsString();
    // The dates come from the fund set's criteria, which hold the period actually searched, rather
    // than from the pickers, which may have been changed since.
    TShldinBookFrm::OpenForClient(parentWidget(), client,
                                  m_funds->Where()->BeginDateFld->AsDateTime().date(),
                                  m_funds->Where()->EndDateFld->AsDateTime().date());
}
