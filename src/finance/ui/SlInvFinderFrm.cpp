/*
 * Provides the invoice finder: date range, handler, client and audit-state criteria above a result
 * grid bound to a list it does not own. QueryClick rebuilds the criteria from the controls and
 * searches that list. OpenRow passes the current row's Id to OnOpen and returns its answer. The
 * destructor detaches the grid, leaving the list and its rows with the caller.
 */
#include "finance/ui/SlInvFinderFrm.h"

#include "finance/SlInvSet.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"

TSlInvFinderFrm::TSlInvFinderFrm(TSlInvSet* list, QWidget* parent)
    : TBillFinderFrm(QStringLiteral("SlInvFinderFrm"), parent), m_list(list),
      m_where(std::make_unique<TSlInvWhere>()) {
    dtpBeginDate1 = AddDate(0, 0, QStringLiteral("日期(始)"), "dtpBeginDate1");
    dtpEndDate1 = AddDate(0, 1, QStringLiteral("日期(止)"), "dtpEndDate1");
    lkpHandman1 = AddCombo(0, 2, QStringLiteral("经手人"), "lkpHandman1");
    edtClient1 =
        AddLookup(1, 0, QStringLiteral("客户"), "edtClient1", "btnClient1", TLookup::Client);
    cmbChecks1 = AddCombo(1, 1, QStringLiteral("审核"), "cmbChecks1");
    lkpHandman1->LoadEmployees();
    cmbChecks1->LoadAuditStates();
    // Grid layout 294 uses its default widths only when no stored layout exists, and a name
    // without a column is skipped.
    BindResult(m_list, 294);
    if (TGridLayoutStore().Load(294).isEmpty()) {
        // the amount in view without scrolling
        static const QList<QPair<const char*, int>> widths{
            {"Code", 100},       {"InvCode", 90},   {"InvNo", 90},       {"InvDate", 80},
            {"ClientName", 190}, {"TotalFund", 90}, {"HandmanName", 60}, {"Note", 100}};
        for (const auto& [name, width] : widths) {
            const int column = grdBill1->FindColumn(m_list->FindField(QString::fromLatin1(name)));
            if (column >= 0) {
                grdBill1->SetColumnWidth(column, width);
            }
        }
    }
}

TSlInvFinderFrm::~TSlInvFinderFrm() {
    // the list stays with the invoice window
    grdBill1->SetDataSet(nullptr);
}

TDataSet* TSlInvFinderFrm::Result() const {
    return m_list;
}

void TSlInvFinderFrm::QueryClick() {
    TSlInvWhere& w = *m_where;
    // The criteria are cleared first so that nothing from an earlier query carries over.
    w.Clear();
    w.BeginDateFld->SetValue(DateOf(dtpBeginDate1));
    w.EndDateFld->SetValue(DateOf(dtpEndDate1));
    REmployee e;
    lkpHandman1->GetEmployee(e);
    w.HandmanIdFld->SetValue(KeyOf(e.Id));
    w.ClientIdFld->SetValue(KeyOf(ClientIdOf(edtClient1)));
    w.ChecksFld->SetValue(cmbChecks1->GetAuditState());
    // The criteria live in m_where, so the reference the lambda captures stays valid for the
    // search.
    RunQuery([this, &w] { m_list->Search(w); });
}

bool TSlInvFinderFrm::OpenRow() {
    // Without a handler the answer is false; otherwise it is the handler's answer for the current
    // row's Id.
    return OnOpen && OnOpen(m_list->IdFld->AsInteger());
}

void TSlInvFinderFrm::PlaceWindow(bool) {
    // The finder is centred on its parent on every show, and the first-show flag is ignored.
    CentreOn(parentWidget());
}
