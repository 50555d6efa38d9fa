/*
 * Edits quotation bills through the generic bill form. The constructor lays out the header and
 * footer, sets up the lines grid with a per-line post hook, and fixes the Enter key order.
 * ShowRecord and ReadRecord copy between an RQuot record and the controls, and AfterSave reloads
 * the lines as saved. btnOrder1Click turns a checked quotation into a new order shown in its own
 * window.
 */
#include "sales/ui/QuotationBillFrm.h"

#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/OrderBill.h"
#include "sales/QuotSet.h"
#include "sales/SaledlSet.h"
#include "sales/SalesOptions.h"
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/SaleFinders.h"
#include "widgets/ModalRunner.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TBillFrmDef TQuotationBillFrm::Definition() {
    return {QStringLiteral("QuotationBillFrm"), QStringLiteral("销售报价"),
            QStringLiteral("报价单 - %1"), 59, 59};
}

TQuotationBillFrm::TQuotationBillFrm(QWidget* parent)
    : TBillFrmOf(Definition(), parent), m_lines(std::make_unique<THookedLines<TQuotdlSet>>()) {
    // The shared salesman button is renamed here, as this form labels the person 报价.
    btnSaleman1->setObjectName(QStringLiteral("btnQuotman1"));
    edtTimeLimit1 = MakeTimeLimit();
    btnOrder1 =
        AddCommandButton(QStringLiteral("生成订单"), "btnOrder1", [this] { btnOrder1Click(); });

    QGridLayout* top = TopLayout();
    Place(top, 0, 0, QStringLiteral("日期"), edtBizDate1);
    lblClient1 = Place(top, 0, 1, QStringLiteral("客户"), lkpClient1, btnClient1);
    Place(top, 0, 2, QStringLiteral("单号"), edtOldCode1);
    lblHouse1 = Place(top, 1, 0, QStringLiteral("部门"), lkpHouse1, btnDept1);
    lblSaleman1 = Place(top, 1, 1, QStringLiteral("报价"), lkpSaleman1, btnSaleman1);
    Place(top, 1, 2, QStringLiteral("期限"), edtTimeLimit1);
    QGridLayout* bottom = BottomLayout();
    Place(bottom, 0, 0, QStringLiteral("总计"), edtTotalFund1);
    Place(bottom, 0, 1, QStringLiteral("备注"), edtNote1, nullptr, 2);
    RequireClientHouseSaleman(lblClient1, lblHouse1, lblSaleman1);

    SetupLines(m_lines.get(), &m_lines->OnBeforePost, 263,
               GoodsColumns() << QStringLiteral("UnitName") << QStringLiteral("Fund"), true);
    // Quantity and price are rounded before they are multiplied, so Fund matches the rounded
    // values on the line.
    LinePost = [](TDataSet& set) {
        auto& l = static_cast<TQuotdlSet&>(set);
        RoundQtyPrice(l);
        l.FundFld->SetValue(RoundMoney(l.QtyFld->AsFloat() * l.PriceFld->AsFloat()));
    };
    SetKeyOrder({edtBizDate1, lkpClient1, edtOldCode1, lkpHouse1, lkpSaleman1, edtTimeLimit1,
                 edtScan1, DBGrid1, edtNote1});
    FinishWindow();
}

TQuotationBillFrm::~TQuotationBillFrm() {
    DBGrid1->SetDataSet(nullptr);
}

void TQuotationBillFrm::InitNew(RQuot& bill) {
    // A new quotation starts with a null time limit.
    bill.TimeLimit = QDateTime();
}

void TQuotationBillFrm::ShowRecord(const RQuot& bill) {
    ShowHead(bill);
    ShowDate(edtTimeLimit1, bill.TimeLimit);
    m_lines->SetAsDatas(bill.Lines);
}

void TQuotationBillFrm::ReadRecord(RQuot& bill) {
    ReadHead(bill);
    bill.TimeLimit = DateOf(edtTimeLimit1);
    bill.Lines = m_lines->AsDatas();
    // TotalFund is the lines total alone, with no footer adjustments as on the delivery bill.
    bill.TotalFund = LinesFund();
}

void TQuotationBillFrm::AfterSave(const RQuot& saved) {
    // The lines are reloaded from the saved record, so the grid shows what was stored rather than
    // what was typed.
    m_lines->SetAsDatas(saved.Lines);
}

void TQuotationBillFrm::PrintCurrent() {
    PrintWithHead<TQuotSet>(m_bill.Id, 55);
}

TBillFinderFrm* TQuotationBillFrm::CreateFinder() {
    auto* finder = new TQuotationFinderFrm(this);
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

bool TQuotationBillFrm::AddWareLine(const RWare& ware) {
    if (!Writable()) {
        return false;
    }
    // Goods are appended with a null price, which the user then types.
    AppendWareLine(ware, NFloat());
    return true;
}

void TQuotationBillFrm::btnOrder1Click() {
    // Only a checked quotation can become an order; in any other state the click does nothing.
    if (EditState() != esChecked) {
        return;
    }
    // The order window's open right is checked before the order is built.
    RequireOpenRight(TOrderBillFrm::Definition());
    const ROrder order = TOrderBill().NewFromQuotation(m_bill);
    // The order window is made without a parent and placed beside this one.
    auto* frm = new TOrderBillFrm(nullptr);
    frm->ShowBill(order);
    frm->ShowBeside(this);
}

TQuotationFinderFrm* TQuotationBillFrm::Finder() const {
    return static_cast<TQuotationFinderFrm*>(FinderFrm());
}
