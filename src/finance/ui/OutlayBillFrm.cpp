/*
 * Builds the outlay bill window on TSingleBillFrm: the window's definition, lookups tied to pairs
 * of ROutlay Id and Name members, a sign combo, printing of the shown outlay, and a finder window
 * with its own outlay list.
 */
#include "finance/ui/OutlayBillFrm.h"

#include "finance/ui/FnBillFinderFrm.h"
#include "reports/Rep.h"

namespace {
TBillFrmDef OutlayDef() {
    // Both Definition and the constructor take the definition from this one function, so the two
    // always agree.
    return {QStringLiteral("OutlayBillFrm"), QStringLiteral("费用开支"),
            QStringLiteral("费用开支 - %1"), 0, 63};
}
} // namespace

TBillFrmDef TOutlayBillFrm::Definition() {
    return OutlayDef();
}

TOutlayBillFrm::TOutlayBillFrm(QWidget* parent) : TSingleBillFrm(OutlayDef(), parent) {
    using R = ROutlay;
    namespace L = FnLookups;
    edtBizDate1 = AddDate();
    // Each AddLookup binds a combo to an Id and Name member pair of ROutlay and stores the pick
    // button it creates in the pointer passed last.
    lkpItem1 = AddLookup("Item", L::OutlayItems, 0, 1, QStringLiteral("项目"), &R::ItemId,
                         &R::ItemName, &btnItem1);
    edtFund1 = AddFund(1, 0);
    cmbSign1 = FnCtrls::Named<TComboBox>(pnlTop1, "cmbSign1");
    // The combo's items follow the order of OutlaySigns; ShowSign and ReadSign convert between
    // that index and the sign, so the items must not be sorted or filtered.
    for (const ROutlaySign& s : OutlaySigns()) {
        cmbSign1->addItem(s.Text);
    }
    SizeLookup(cmbSign1);
    AddSign(1, 1, cmbSign1);
    lkpBank1 = AddLookup("Bank", L::Banks, 2, 0, QStringLiteral("帐户"), &R::BankId, &R::BankName,
                         &btnBank1);
    lkpClient1 = AddLookup("Client", L::Clients, 2, 1, QStringLiteral("相关客户"), &R::ClientId,
                           &R::ClientName, &btnClient1);
    lkpSaleman1 = AddLookup("Saleman", L::Employees, 3, 0, QStringLiteral("相关业务员"),
                            &R::SalemanId, &R::SalemanName, &btnSaleman1);
    lkpHouse1 = AddLookup("House", L::Houses, 3, 1, QStringLiteral("相关部门"), &R::HouseId,
                          &R::HouseName, &btnHouse1);
    lkpHandman1 = AddLookup("Handman", L::Employees, 4, 0, QStringLiteral("经手人"), &R::HandmanId,
                            &R::HandmanName, &btnHandman1);
    edtNote1 = AddNote(5, 880, 360);
}

TOutlayBillFrm::~TOutlayBillFrm() = default;

void TOutlayBillFrm::ShowSign(int sign) {
    cmbSign1->setCurrentIndex(OutlaySignIndex(sign));
}

int TOutlayBillFrm::ReadSign() const {
    return OutlaySignAt(cmbSign1->currentIndex());
}

void TOutlayBillFrm::PrintCurrent() {
    // A fresh header set is searched by the shown bill's Id, so the printout reflects the stored
    // record and not the unsaved edits in the window.
    TOutlaySet head;
    head.Where->BillIdFld->SetValue(m_bill.Id);
    head.Search();
    TProjRep::PrintDataSets({&head}, 59, this);
}

TBillFinderFrm* TOutlayBillFrm::CreateFinder() {
    // The finder has its own outlay list; OnOpen shows the chosen bill, and the result of
    // ShowBillById decides whether the finder closes.
    auto* finder = new TOutlayFinderFrm(this, QStringLiteral("OutlayFinderFrm"), 281);
    finder->OnOpen = [this](int id) { return ShowBillById(id); };
    return finder;
}

TOutlayFinderFrm* TOutlayBillFrm::Finder() const {
    // The static_cast relies on FinderFrm returning the window that CreateFinder made.
    return static_cast<TOutlayFinderFrm*>(FinderFrm());
}

bool TOutlayBillFrm::FinderStep(bool next, int& id) {
    const TOutlayFinderFrm* finder = Finder();
    // Returns false until a finder window exists, so stepping works only once a search has been
    // opened.
    return finder && finder->Step(next, id);
}
