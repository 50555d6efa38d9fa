/*
 * Builds the 其他应收 window on the single-bill form. The lookups, fund, sign and note are added
 * through the base helpers, and each lookup is tied to its RShldin Id and name members. The sign
 * is a two-button group whose ids are the sign values; ReadSign reads it and ShowSign shows it.
 * Finding runs on the window's own TShldinFinder: every finder window from CreateFinder is bound
 * to that list, and FinderStep moves through it.
 */
#include "finance/ui/ShldinBillFrm.h"

#include "finance/ui/FnBillFinderFrm.h"
#include "reports/Rep.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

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
    : TSingleBillFrm(ShldinDef(), parent), m_list(std::make_unique<TShldinFinder>()) {
    using R = RShldin;
    namespace L = FnLookups;
    edtBizDate1 = AddDate();
    lkpClient1 = AddLookup("Client", L::Clients, 0, 1, QStringLiteral("单位"), &R::ClientId,
                           &R::ClientName, &btnClient1);
    lkpItem1 = AddLookup("Item", L::ShldinItems, 1, 0, QStringLiteral("项目"), &R::ItemId,
                         &R::ItemName, &btnItem1);
    edtFund1 = AddFund(1, 1);
    rgSign1 = FnCtrls::Named<QWidget>(pnlTop1, "rgSign1");
    rbAdd1 = new QRadioButton(QStringLiteral("增加"), rgSign1);
    rbAdd1->setObjectName(QStringLiteral("rbAdd1"));
    rbSub1 = new QRadioButton(QStringLiteral("减少"), rgSign1);
    rbSub1->setObjectName(QStringLiteral("rbSub1"));
    m_signs = new QButtonGroup(this);
    // The button ids are the sign values, 1 for 增加 and -1 for 减少.
    m_signs->addButton(rbAdd1, 1);
    m_signs->addButton(rbSub1, -1);
    auto* h = new QHBoxLayout(rgSign1);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(rbAdd1);
    h->addWidget(rbSub1);
    h->addStretch(1);
    AddSign(2, 0, rgSign1);
    // Only the button turning on counts, so one click is one change.
    connect(m_signs, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) {
            EditCtrlChanged();
        }
    });
    lkpDept1 = AddLookup("Dept", L::Houses, 2, 1, QStringLiteral("部门"), &R::DeptId, &R::DeptName,
                         &btnDept1);
    lkpHandman1 = AddLookup("Handman", L::Employees, 3, 0, QStringLiteral("经手人"), &R::HandmanId,
                            &R::HandmanName, &btnHandman1);
    edtNote1 = AddNote(4, 880, 330);
}

TShldinBillFrm::~TShldinBillFrm() = default;

int TShldinBillFrm::ReadSign() const {
    // Gives 0 when neither button is checked.
    return rbAdd1->isChecked() ? 1 : rbSub1->isChecked() ? -1 : 0;
}

void TShldinBillFrm::ShowSign(int sign) {
    // An exclusive group cannot clear its checked button, so exclusivity is lifted while both are
    // set; any sign other than 1 or -1 leaves both clear.
    m_signs->setExclusive(false);
    rbAdd1->setChecked(sign == 1);
    rbSub1->setChecked(sign == -1);
    m_signs->setExclusive(true);
}

void TShldinBillFrm::InitNew(RShldin& bill) {
    bill.Sign = 1; // 增加
}

void TShldinBillFrm::PrintCurrent() {
    TShldinSet head;
    // The bill is fetched again by its Id; only this head set is printed.
    head.Where->BillIdFld->SetValue(m_bill.Id);
    head.Search();
    TProjRep::PrintDataSets({&head}, 6, this);
}

TBillFinderFrm* TShldinBillFrm::CreateFinder() {
    auto* finder = new TFnBillFinderFrm(this);
    finder->setObjectName(QStringLiteral("ShldinFinderFrm"));
    // The finder and this window share m_list, so FinderStep walks the same rows the finder shows.
    finder->SetFinder(m_list.get());
    finder->SetGridId(230);
    finder->SetDataSet(m_list.get());
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

bool TShldinBillFrm::FinderStep(bool next, int& id) {
    // The list decides whether a next or prior row exists and writes its Id into id.
    return next ? m_list->NextRow(id) : m_list->PriorRow(id);
}

void TShldinBillFrm::PlaceWindow(bool firstShow) {
    // Only the first show is placed; later shows keep where the user left the window.
    if (!firstShow) {
        return;
    }
    if (QWidget* main = TaFrm::MainForm()) {
        // The window is offset from the main form; for example, a main form at (100, 80) puts it
        // at (120, 130).
        move(main->x() + 20, main->y() + 50);
    } else {
        TSingleBillFrm::PlaceWindow(firstShow);
    }
}
