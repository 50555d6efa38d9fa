#include "finance/ui/ShldinBillFrm.h"

#include "finance/ui/FnBillCtrls.h"
#include "finance/ui/FnBillFinderFrm.h"
#include "grid/ui/qzCtrls.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/SalesOptions.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace FnCtrls;

namespace {
TBillFrmDef ShldinDef() {
    return {QStringLiteral("ShldinBillFrm"), QStringLiteral("其他应收"),
            QStringLiteral("其他应收 - %1"), 0, 23};
}
} // namespace

TBillFrmDef TShldinBillFrm::Definition() {
    return ShldinDef();
}

TShldinBillFrm::TShldinBillFrm(QWidget* parent)
    : TBillFrmOf(ShldinDef(), parent), m_list(std::make_unique<TShldinFinder>()) {
    edtBizDate1 = DateEdit(pnlTop1, "edtBizDate1");
    lkpClient1 = Named<TComboBox>(pnlTop1, "lkpClient1");
    btnClient1 = PickButton(pnlTop1, "btnClient1");
    lkpItem1 = Named<TComboBox>(pnlTop1, "lkpItem1");
    btnItem1 = PickButton(pnlTop1, "btnItem1");
    edtFund1 = NumberEdit(pnlTop1, "edtFund1");
    rgSign1 = Named<QWidget>(pnlTop1, "rgSign1");
    rbAdd1 = new QRadioButton(QStringLiteral("增加"), rgSign1);
    rbAdd1->setObjectName(QStringLiteral("rbAdd1"));
    rbSub1 = new QRadioButton(QStringLiteral("减少"), rgSign1);
    rbSub1->setObjectName(QStringLiteral("rbSub1"));
    m_signs = new QButtonGroup(this);
    m_signs->addButton(rbAdd1, 1);
    m_signs->addButton(rbSub1, -1);
    {
        auto* h = new QHBoxLayout(rgSign1);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(rbAdd1);
        h->addWidget(rbSub1);
        h->addStretch(1);
    }
    lkpDept1 = Named<TComboBox>(pnlTop1, "lkpDept1");
    btnDept1 = PickButton(pnlTop1, "btnDept1");
    lkpHandman1 = Named<TComboBox>(pnlTop1, "lkpHandman1");
    btnHandman1 = PickButton(pnlTop1, "btnHandman1");
    edtNote1 = Named<TqzEdit>(pnlTop1, "edtNote1");
    for (TComboBox* c : {lkpClient1, lkpItem1, lkpDept1, lkpHandman1}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
    }
    lkpClient1->LoadClients();
    lkpItem1->LoadShldinItems();
    lkpDept1->LoadHouses();
    lkpHandman1->LoadEmployees();

    QGridLayout* top = TopLayout();
    Place(top, 0, 0, QStringLiteral("日期"), edtBizDate1);
    QLabel* client = Place(top, 0, 1, QStringLiteral("单位"), lkpClient1, btnClient1);
    QLabel* item = Place(top, 1, 0, QStringLiteral("项目"), lkpItem1, btnItem1);
    Place(top, 1, 1, QStringLiteral("金额"), edtFund1);
    QLabel* sign = Place(top, 2, 0, QStringLiteral("方向"), rgSign1);
    Place(top, 2, 1, QStringLiteral("部门"), lkpDept1, btnDept1);
    QLabel* handman = Place(top, 3, 0, QStringLiteral("经手人"), lkpHandman1, btnHandman1);
    Place(top, 4, 0, QStringLiteral("备注"), edtNote1, nullptr, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(4, 1);
    top->setRowStretch(5, 1);
    WithoutLines();

    for (QWidget* c : {static_cast<QWidget*>(edtBizDate1), static_cast<QWidget*>(lkpClient1),
                       static_cast<QWidget*>(lkpItem1), static_cast<QWidget*>(edtFund1),
                       static_cast<QWidget*>(rgSign1), static_cast<QWidget*>(lkpDept1),
                       static_cast<QWidget*>(lkpHandman1), static_cast<QWidget*>(edtNote1)}) {
        AddEditCtrl(c);
    }
    connect(m_signs, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) {
            EditCtrlChanged();
        }
    });
    AddPickButton(btnClient1, [this] { lkpClient1->PickClientItem(); });
    AddPickButton(btnItem1, [this] { lkpItem1->PickShldinItem(); });
    AddPickButton(btnDept1, [this] { lkpDept1->PickHouse(); });
    AddPickButton(btnHandman1, [this] { lkpHandman1->PickEmployee(); });
    AddRequired(item, [this] {
        RShldinItem r;
        lkpItem1->GetShldinItem(r);
        return r.Id > 0;
    });
    AddRequired(client, [this] {
        RClient c;
        lkpClient1->GetClientItem(c);
        return c.Id > 0;
    });
    AddRequired(sign, [this] { return Sign() != 0; });
    AddRequired(handman, [this] {
        REmployee e;
        lkpHandman1->GetEmployee(e);
        return e.Id > 0;
    });
    resize(880, 330);
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
}

TShldinBillFrm::~TShldinBillFrm() = default;

bool TShldinBillFrm::OpenBillWindow(QWidget* owner, int id) {
    return OpenBillWindowOf<TShldinBillFrm>(owner, id);
}

int TShldinBillFrm::Sign() const {
    return rbAdd1->isChecked() ? 1 : rbSub1->isChecked() ? -1 : 0;
}

void TShldinBillFrm::InitNew(RShldin& bill) {
    bill.Sign = 1; // 增加
}

void TShldinBillFrm::ShowRecord(const RShldin& bill) {
    edtBizDate1->setDateTime(bill.BizDate.isValid() ? bill.BizDate : QDateTime::currentDateTime());
    lkpClient1->SelectClient(bill.ClientId.value_or(-1));
    lkpItem1->SelectShldinItem(bill.ItemId.value_or(-1));
    edtFund1->SetAsDouble(bill.Fund);
    m_signs->setExclusive(false);
    rbAdd1->setChecked(bill.Sign == 1);
    rbSub1->setChecked(bill.Sign == -1);
    m_signs->setExclusive(true);
    lkpDept1->SelectHouse(bill.DeptId.value_or(-1));
    lkpHandman1->SelectEmployee(bill.HandmanId.value_or(-1));
    edtNote1->setText(bill.Note);
}

void TShldinBillFrm::ReadRecord(RShldin& bill) {
    bill.BizDate = edtBizDate1->date().startOfDay();
    RClient c;
    lkpClient1->GetClientItem(c);
    bill.ClientId = IdOrNone(c.Id);
    bill.ClientName = c.Id > 0 ? c.Name : QString();
    RShldinItem item;
    lkpItem1->GetShldinItem(item);
    bill.ItemId = IdOrNone(item.Id);
    bill.ItemName = item.Id > 0 ? item.Name : QString();
    bill.Fund = RoundMoney(NumberOf(edtFund1));
    bill.Sign = Sign();
    RHouse h;
    lkpDept1->GetHouse(h);
    bill.DeptId = IdOrNone(h.Id);
    bill.DeptName = h.Id > 0 ? h.Name : QString();
    REmployee e;
    lkpHandman1->GetEmployee(e);
    bill.HandmanId = IdOrNone(e.Id);
    bill.HandmanName = e.Id > 0 ? e.Name : QString();
    bill.Note = edtNote1->text();
    m_obj.PrepareSave(bill);
}

void TShldinBillFrm::PrintCurrent() {
    TShldinSet head;
    head.Where->BillIdFld->SetValue(m_bill.Id);
    head.Search();
    TProjRep::PrintDataSets({&head}, 6, this);
}

TBillFinderFrm* TShldinBillFrm::CreateFinder() {
    auto* finder = new TFnBillFinderFrm(this);
    finder->setObjectName(QStringLiteral("ShldinFinderFrm"));
    finder->SetFinder(m_list.get());
    finder->SetGridId(230);
    finder->SetDataSet(m_list.get());
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

bool TShldinBillFrm::FinderStep(bool next, int& id) {
    return next ? m_list->NextRow(id) : m_list->PriorRow(id);
}

void TShldinBillFrm::PlaceWindow(bool firstShow) {
    if (!firstShow) {
        return;
    }
    if (QWidget* main = TaFrm::MainForm()) {
        move(main->x() + 20, main->y() + 50);
    } else {
        TBillFrmOf::PlaceWindow(firstShow);
    }
}
