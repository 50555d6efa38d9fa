/*
 * The sales-order bill window on top of TBillFrmOf. The constructor adds the order type combo with
 * its pick button, the delivery-date picker and the 生成发货 command, lays out the head and foot
 * fields, and hooks up the order line set with a post hook that rounds each line and works out its
 * fund. ShowRecord and ReadRecord move an ROrder between the controls and the line set, and
 * AfterSave reloads the lines from the saved bill. btnArrive1Click turns a checked order into a
 * new delivery in its own window.
 */
#include "sales/ui/OrderBillFrm.h"

#include "admin/Settings.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/OrderSet.h"
#include "sales/QuotDetails.h"
#include "sales/SaleBill.h"
#include "sales/SaledlSet.h"
#include "sales/SalesOptions.h"
#include "sales/ui/SaleBillFrm.h"
#include "sales/ui/SaleFinders.h"
#include "widgets/ModalRunner.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TBillFrmDef TOrderBillFrm::Definition() {
    return {QStringLiteral("OrderBillFrm"), QStringLiteral("销售订单"),
            QStringLiteral("销售订单 - %1"), 54, 54};
}

TOrderBillFrm::TOrderBillFrm(QWidget* parent)
    : TBillFrmOf(Definition(), parent), m_lines(std::make_unique<THookedLines<TOrderdlSet>>()) {
    lkpType1 = new TComboBox(pnlTop1);
    lkpType1->setObjectName(QStringLiteral("lkpType1"));
    lkpType1->LoadOrderTypes();
    btnType1 = new QPushButton(QStringLiteral("..."), pnlTop1);
    btnType1->setObjectName(QStringLiteral("btnType1"));
    edtTimeLimit1 = MakeTimeLimit();
    btnArrive1 =
        AddCommandButton(QStringLiteral("生成发货"), "btnArrive1", [this] { btnArrive1Click(); });

    QGridLayout* top = TopLayout();
    Place(top, 0, 0, QStringLiteral("日期"), edtBizDate1);
    Place(top, 0, 1, QStringLiteral("类别"), lkpType1, btnType1);
    Place(top, 0, 2, QStringLiteral("单号"), edtOldCode1);
    lblClient1 = Place(top, 1, 0, QStringLiteral("客户"), lkpClient1, btnClient1);
    lblHouse1 = Place(top, 1, 1, QStringLiteral("部门"), lkpHouse1, btnDept1);
    Place(top, 1, 2, QStringLiteral("交货期"), edtTimeLimit1);
    QGridLayout* bottom = BottomLayout();
    Place(bottom, 0, 0, QStringLiteral("合计"), edtTotalFund1);
    lblSaleman1 = Place(bottom, 0, 1, QStringLiteral("经手人"), lkpSaleman1, btnSaleman1);
    Place(bottom, 0, 2, QStringLiteral("备注"), edtNote1);
    AddEditCtrl(lkpType1);
    RequireClientHouseSaleman(lblClient1, lblHouse1, lblSaleman1);
    AddPickButton(btnType1, [this] { lkpType1->PickOrderType(); });

    // The line set goes in with its OnBeforePost hook. The last argument is only true when an
    // operator is logged in and has right 67.
    SetupLines(m_lines.get(), &m_lines->OnBeforePost, 254,
               GoodsColumns() << QStringLiteral("UnitRate") << QStringLiteral("UnitName")
                              << QStringLiteral("Fund"),
               Operator && Operator->HasRight(67));
    // Runs before a line is posted. Quantity and price are rounded first, so the fund is worked
    // out from the rounded values: qty 3, price 10 and discount 0.9 give 27.
    LinePost = [](TDataSet& set) {
        auto& l = static_cast<TOrderdlSet&>(set);
        RoundQtyPrice(l);
        l.FundFld->SetValue(
            RoundMoney(l.QtyFld->AsFloat() * l.PriceFld->AsFloat() * l.DiscountFld->AsFloat()));
    };
    // The order the focus takes through the head fields, the scan box, the line grid and then the
    // foot.
    SetKeyOrder({edtBizDate1, lkpType1, edtOldCode1, lkpClient1, lkpHouse1, edtTimeLimit1, edtScan1,
                 DBGrid1, lkpSaleman1, edtNote1});
    FinishWindow();
}

TOrderBillFrm::~TOrderBillFrm() {
    // The grid is detached because m_lines is destroyed right after this body, while the grid, a
    // child widget, lives on until the base destructor runs.
    DBGrid1->SetDataSet(nullptr);
}

void TOrderBillFrm::InitNew(ROrder& bill) {
    // A new order starts as type 1 with an empty delivery date.
    bill.TypeId = 1;
    bill.TimeLimit = QDateTime();
}

void TOrderBillFrm::ShowRecord(const ROrder& bill) {
    ShowHead(bill);
    // An order without a type selects -1.
    lkpType1->SelectOrderType(bill.TypeId.value_or(-1));
    ShowDate(edtTimeLimit1, bill.TimeLimit);
    m_lines->SetAsDatas(bill.Lines);
}

void TOrderBillFrm::ReadRecord(ROrder& bill) {
    ReadHead(bill);
    ROrderType t;
    lkpType1->GetOrderType(t);
    // A type Id of 0 or less is stored as a null TypeId with an empty name.
    bill.TypeId = t.Id > 0 ? NInt(t.Id) : NInt();
    bill.TypeName = t.Id > 0 ? t.Name : QString();
    bill.TimeLimit = DateOf(edtTimeLimit1);
    bill.Lines = m_lines->AsDatas();
    // The total is taken from the lines, not from the text in edtTotalFund1.
    bill.TotalFund = LinesFund();
}

void TOrderBillFrm::AfterSave(const ROrder& saved) {
    // The lines are shown again from the saved bill, so the grid holds the lines as they were
    // stored.
    m_lines->SetAsDatas(saved.Lines);
}

void TOrderBillFrm::PrintCurrent() {
    PrintWithHead<TOrderSet>(m_bill.Id, 48);
}

TBillFinderFrm* TOrderBillFrm::CreateFinder() {
    auto* finder = new TOrderFinderFrm(this);
    // The finder opens a chosen order in this window and returns what ShowBillById returns.
    finder->OnOpen = [this](const ROrdercord& order) { return ShowBillById(order.Id); };
    return finder;
}

bool TOrderBillFrm::AddWareLine(const RWare& ware) {
    // A bill that cannot be written adds no line and gives false.
    if (!Writable()) {
        return false;
    }
    NFloat price;
    // With OrderPriceSource 0 the price is the ware's SalePrice1, and with 1 it is the last price
    // quoted to the current client. Any other value leaves the price null when it reaches
    // AppendWareLine.
    if (OrderPriceSource == 0) {
        price = ware.SalePrice1;
    } else if (OrderPriceSource == 1) {
        price = TQuotDetails::LastQuotedPrice(CurrentClient().Id, ware.Id);
    }
    AppendWareLine(ware, price);
    return true;
}

void TOrderBillFrm::btnArrive1Click() {
    // Only a checked order makes a delivery; in any other state the click does nothing.
    if (EditState() != esChecked) {
        return;
    }
    RequireOpenRight(TSaleBillFrm::Definition());
    RSale sale;
    TSaleBill().NewFromOrder(m_bill, sale);
    // The delivery window has no parent, so it is a window of its own, placed beside this one by
    // ShowBeside.
    auto* frm = new TSaleBillFrm(nullptr);
    frm->ShowBill(sale);
    frm->ShowBeside(this);
}

TOrderFinderFrm* TOrderBillFrm::Finder() const {
    return static_cast<TOrderFinderFrm*>(FinderFrm());
}
