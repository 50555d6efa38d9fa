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
    grdBill1->SetDataSet(nullptr);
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
    RunQuery([=, this] { m_finder->Find(begin, hasBegin, end, hasEnd); });
}

bool TFnBillFinderFrm::OpenRow() {
    int id = 0;
    if (!OnOpen || !m_finder || !m_finder->CurrentRow(id)) {
        return false;
    }
    return OnOpen(id);
}

TReceiptFinderFrm::TReceiptFinderFrm(QWidget* parent)
    : TFnBillFinderFrm(parent), m_list(std::make_unique<TReceiptFinder>()) {
    setObjectName(QStringLiteral("ReceiptFinderFrm"));
    SetFinder(m_list.get());
    SetGridId(229);
    SetDataSet(m_list.get());
}

TReceiptFinderFrm::~TReceiptFinderFrm() {
    grdBill1->SetDataSet(nullptr);
}

TOutlayFinderFrm::TOutlayFinderFrm(QWidget* parent)
    : TFnBillFinderFrm(parent), m_list(std::make_unique<TOutlayFinder>()) {
    setObjectName(QStringLiteral("OutlayFinderFrm"));
    SetFinder(m_list.get());
    SetGridId(281);
    SetDataSet(m_list.get());
}

TOutlayFinderFrm::~TOutlayFinderFrm() {
    grdBill1->SetDataSet(nullptr);
}

void TFnBillFinderFrm::PlaceWindow(bool) {
    CentreOn(parentWidget());
}
