#include "finance/ui/OutlayBillFrm.h"

#include "finance/ui/FnBillCtrls.h"
#include "finance/ui/FnBillFinderFrm.h"
#include "grid/ui/qzCtrls.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/SalesOptions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace FnCtrls;

namespace {
TBillFrmDef OutlayDef() {
    return {QStringLiteral("OutlayBillFrm"), QStringLiteral("费用开支"),
            QStringLiteral("费用开支 - %1"), 0, 63};
}
} // namespace

TBillFrmDef TOutlayBillFrm::Definition() {
    return OutlayDef();
}

TOutlayBillFrm::TOutlayBillFrm(QWidget* parent) : TBillFrmOf(OutlayDef(), parent) {
    edtBizDate1 = DateEdit(pnlTop1, "edtBizDate1");
    lkpItem1 = Named<TComboBox>(pnlTop1, "lkpItem1");
    btnItem1 = PickButton(pnlTop1, "btnItem1");
    edtFund1 = NumberEdit(pnlTop1, "edtFund1");
    cmbSign1 = Named<TComboBox>(pnlTop1, "cmbSign1");
    for (const ROutlaySign& s : OutlaySigns()) {
        cmbSign1->addItem(s.Text);
    }
    lkpBank1 = Named<TComboBox>(pnlTop1, "lkpBank1");
    btnBank1 = PickButton(pnlTop1, "btnBank1");
    lkpClient1 = Named<TComboBox>(pnlTop1, "lkpClient1");
    btnClient1 = PickButton(pnlTop1, "btnClient1");
    lkpSaleman1 = Named<TComboBox>(pnlTop1, "lkpSaleman1");
    btnSaleman1 = PickButton(pnlTop1, "btnSaleman1");
    lkpHouse1 = Named<TComboBox>(pnlTop1, "lkpHouse1");
    btnHouse1 = PickButton(pnlTop1, "btnHouse1");
    lkpHandman1 = Named<TComboBox>(pnlTop1, "lkpHandman1");
    btnHandman1 = PickButton(pnlTop1, "btnHandman1");
    edtNote1 = Named<TqzEdit>(pnlTop1, "edtNote1");
    for (TComboBox* c :
         {lkpItem1, cmbSign1, lkpBank1, lkpClient1, lkpSaleman1, lkpHouse1, lkpHandman1}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
    }
    lkpItem1->LoadOutlayItems();
    lkpBank1->LoadBanks();
    lkpClient1->LoadClients();
    lkpSaleman1->LoadEmployees();
    lkpHouse1->LoadHouses();
    lkpHandman1->LoadEmployees();

    QGridLayout* top = TopLayout();
    Place(top, 0, 0, QStringLiteral("日期"), edtBizDate1);
    QLabel* item = Place(top, 0, 1, QStringLiteral("项目"), lkpItem1, btnItem1);
    Place(top, 1, 0, QStringLiteral("金额"), edtFund1);
    Place(top, 1, 1, QStringLiteral("方向"), cmbSign1);
    QLabel* bank = Place(top, 2, 0, QStringLiteral("帐户"), lkpBank1, btnBank1);
    QLabel* client = Place(top, 2, 1, QStringLiteral("相关客户"), lkpClient1, btnClient1);
    Place(top, 3, 0, QStringLiteral("相关业务员"), lkpSaleman1, btnSaleman1);
    Place(top, 3, 1, QStringLiteral("相关部门"), lkpHouse1, btnHouse1);
    QLabel* handman = Place(top, 4, 0, QStringLiteral("经手人"), lkpHandman1, btnHandman1);
    Place(top, 5, 0, QStringLiteral("备注"), edtNote1, nullptr, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(4, 1);
    top->setRowStretch(6, 1);
    WithoutLines();

    for (QWidget* c : {static_cast<QWidget*>(edtBizDate1), static_cast<QWidget*>(lkpItem1),
                       static_cast<QWidget*>(edtFund1), static_cast<QWidget*>(cmbSign1),
                       static_cast<QWidget*>(lkpBank1), static_cast<QWidget*>(lkpClient1),
                       static_cast<QWidget*>(lkpSaleman1), static_cast<QWidget*>(lkpHouse1),
                       static_cast<QWidget*>(lkpHandman1), static_cast<QWidget*>(edtNote1)}) {
        AddEditCtrl(c);
    }
    AddPickButton(btnItem1, [this] { lkpItem1->PickOutlayItem(); });
    AddPickButton(btnBank1, [this] { lkpBank1->PickBank(); });
    AddPickButton(btnClient1, [this] { lkpClient1->PickClientItem(); });
    AddPickButton(btnSaleman1, [this] { lkpSaleman1->PickEmployee(); });
    AddPickButton(btnHouse1, [this] { lkpHouse1->PickHouse(); });
    AddPickButton(btnHandman1, [this] { lkpHandman1->PickEmployee(); });
    AddRequired(item, [this] {
        ROutlayItem r;
        lkpItem1->GetOutlayItem(r);
        return r.Id > 0;
    });
    AddRequired(client, [this] {
        RClient c;
        lkpClient1->GetClientItem(c);
        return c.Id > 0;
    });
    AddRequired(bank, [this] {
        RBank b;
        lkpBank1->GetBank(b);
        return b.Id > 0;
    });
    AddRequired(handman, [this] {
        REmployee e;
        lkpHandman1->GetEmployee(e);
        return e.Id > 0;
    });
    resize(880, 360);
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
}

TOutlayBillFrm::~TOutlayBillFrm() = default;

bool TOutlayBillFrm::OpenBillWindow(QWidget* owner, int id) {
    return OpenBillWindowOf<TOutlayBillFrm>(owner, id);
}

void TOutlayBillFrm::ShowRecord(const ROutlay& bill) {
    edtBizDate1->setDateTime(bill.BizDate.isValid() ? bill.BizDate : QDateTime::currentDateTime());
    lkpItem1->SelectOutlayItem(bill.ItemId.value_or(-1));
    edtFund1->SetAsDouble(bill.Fund);
    cmbSign1->setCurrentIndex(OutlaySignIndex(bill.Sign));
    lkpBank1->SelectBank(bill.BankId.value_or(-1));
    lkpClient1->SelectClient(bill.ClientId.value_or(-1));
    lkpSaleman1->SelectEmployee(bill.SalemanId.value_or(-1));
    lkpHouse1->SelectHouse(bill.HouseId.value_or(-1));
    lkpHandman1->SelectEmployee(bill.HandmanId.value_or(-1));
    edtNote1->setText(bill.Note);
}

void TOutlayBillFrm::ReadRecord(ROutlay& bill) {
    bill.BizDate = edtBizDate1->date().startOfDay();
    ROutlayItem item;
    lkpItem1->GetOutlayItem(item);
    bill.ItemId = IdOrNone(item.Id);
    bill.ItemName = item.Id > 0 ? item.Name : QString();
    bill.Fund = RoundMoney(NumberOf(edtFund1));
    bill.Sign = OutlaySignAt(cmbSign1->currentIndex());
    RBank b;
    lkpBank1->GetBank(b);
    bill.BankId = IdOrNone(b.Id);
    bill.BankName = b.Id > 0 ? b.Name : QString();
    RClient c;
    lkpClient1->GetClientItem(c);
    bill.ClientId = IdOrNone(c.Id);
    bill.ClientName = c.Id > 0 ? c.Name : QString();
    REmployee s;
    lkpSaleman1->GetEmployee(s);
    bill.SalemanId = IdOrNone(s.Id);
    bill.SalemanName = s.Id > 0 ? s.Name : QString();
    RHouse h;
    lkpHouse1->GetHouse(h);
    bill.HouseId = IdOrNone(h.Id);
    bill.HouseName = h.Id > 0 ? h.Name : QString();
    REmployee e;
    lkpHandman1->GetEmployee(e);
    bill.HandmanId = IdOrNone(e.Id);
    bill.HandmanName = e.Id > 0 ? e.Name : QString();
    bill.Note = edtNote1->text();
    m_obj.PrepareSave(bill);
}

void TOutlayBillFrm::PrintCurrent() {
    TOutlaySet head;
    head.Where->BillIdFld->SetValue(m_bill.Id);
    head.Search();
    TProjRep::PrintDataSets({&head}, 59, this);
}

TBillFinderFrm* TOutlayBillFrm::CreateFinder() {
    auto* finder = new TOutlayFinderFrm(this);
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

TOutlayFinderFrm* TOutlayBillFrm::Finder() const {
    return static_cast<TOutlayFinderFrm*>(FinderFrm());
}

bool TOutlayBillFrm::FinderStep(bool next, int& id) {
    TOutlayFinderFrm* finder = Finder();
    if (!finder || !finder->Finder()) {
        return false;
    }
    return next ? finder->Finder()->NextRow(id) : finder->Finder()->PriorRow(id);
}
