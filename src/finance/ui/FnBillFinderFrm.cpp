/*
 * Implements the money-side finder window: two optional dates, a grid bound to the data set its
 * owner supplies, and forwarding of query, open and step to the IBillFinder it has been given.
 * Without a finder, a query does nothing, and opening or stepping returns false.
 */
#include "finance/ui/FnBillFinderFrm.h"

#include "finance/BillFinder.h"
#include "finance/OutlaySet.h"
#include "finance/ReceiptSet.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"

#include <QGridLayout>

TFnBillFinderFrm::TFnBillFinderFrm(QWidget* parent)
    : TBillFinderFrm(QStringLiteral("FnBillFinderFrm"), parent) {
    setWindowTitle(QStringLiteral("查找"));
    dtpBegin1 = AddDate(0, 0, QStringLiteral("时间段"), "dtpBegin1");
    dtpEnd1 = AddDate(0, 1, QStringLiteral("至"), "dtpEnd1");
    // one row of criteria: keep it at the top beside 查询
    if (auto* where = qobject_cast<QGridLayout*>(pnlWhere1->layout())) {
        where->setRowStretch(1, 1);
    }
    resize(760, 480);
}

TFnBillFinderFrm::~TFnBillFinderFrm() {
    // Detaches the grid from the list first, so the grid never points at a data set that is being
    // destroyed.
    UnbindResult();
}

void TFnBillFinderFrm::SetDataSet(TDataSet* data) {
    m_data = data;
    BindResult(data, m_gridId);
}

void TFnBillFinderFrm::QueryClick() {
    if (!m_finder) {
        return;
    }
    const QDate begin = dtpBegin1->date();
    const QDate end = dtpEnd1->date();
    const bool hasBegin = dtpBegin1->Checked();
    const bool hasEnd = dtpEnd1->Checked();
    // The dates and their checked flags are copied into the lambda, so the query uses the values
    // read at the moment of the click.
    RunQuery([=, this] { m_finder->Find(begin, hasBegin, end, hasEnd); });
}

bool TFnBillFinderFrm::OpenRow() {
    int id = 0;
    // An empty list, where CurrentRow fails, returns false and leaves the window open.
    if (!OnOpen || !m_finder || !m_finder->CurrentRow(id)) {
        return false;
    }
    return OnOpen(id);
}

bool TFnBillFinderFrm::Step(bool next, int& id) const {
    return m_finder && (next ? m_finder->NextRow(id) : m_finder->PriorRow(id));
}

void TFnBillFinderFrm::UnbindResult() {
    grdBill1->SetDataSet(nullptr);
}

void TFnBillFinderFrm::PlaceWindow(bool) {
    CentreOn(parentWidget());
}
