/*
 * Three search forms for sales bills (deliveries, orders and quotations) built on TBillFinderFrm.
 * Each constructor places its criteria controls, fills its combos and binds its result set to the
 * form's grid. QueryClick copies the controls into the form's own where-object and runs the set's
 * Search through RunQuery. OpenRow passes the current result row to the caller's OnOpen. The
 * where-object and the result set live as long as the form, and each destructor unbinds the grid
 * before the set is freed.
 */
#include "sales/ui/SaleFinders.h"

#include "admin/Settings.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterUi.h"
#include "sales/OrderSet.h"
#include "sales/QuotSet.h"
#include "sales/SaleSet.h"
#include "sales/ui/BillFrm.h"
#include "widgets/ModalRunner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Reads a combo's current record through one of its getter members and returns that record's Id.
// This lets one helper serve employees, houses and sale or order types alike. R only needs a
// default constructor and an Id member.
template <class R> int ComboId(const TComboBox* combo, void (TComboBox::*get)(R&) const) {
    R r;
    (combo->*get)(r);
    return r.Id;
}

} // namespace

// ---------------------------------------------------------------- deliveries

TSaleFinderFrm::TSaleFinderFrm(QWidget* parent)
    : TBillFinderFrm(QStringLiteral("SaleFinderFrm"), parent),
      m_where(std::make_unique<TSaleWhere>()), m_bills(std::make_unique<TSaleSet>()) {
    dtpBeginDate1 = AddDate(0, 0, QStringLiteral("日期(始)"), "dtpBeginDate1");
    dtpEndDate1 = AddDate(0, 1, QStringLiteral("日期(止)"), "dtpEndDate1");
    lkpSign1 = AddCombo(0, 2, QStringLiteral("类型"), "lkpSign1");
    lkpSaleman1 = AddCombo(1, 0, QStringLiteral("业务员"), "lkpSaleman1");
    lkpHouse1 = AddCombo(1, 1, QStringLiteral("部门"), "lkpHouse1");
    edtClient1 =
        AddLookup(1, 2, QStringLiteral("客户"), "edtClient1", "btnClient1", TLookup::Client);
    lkpWareName1 =
        AddLookup(2, 0, QStringLiteral("货物"), "lkpWareName1", "btnWare1", TLookup::Ware);
    lkpWareClass1 = AddLookup(2, 1, QStringLiteral("货品类别"), "lkpWareClass1", "btnWareClass1",
                              TLookup::Cata);
    edtWareCode1 = AddText(3, 0, QStringLiteral("货号"), "edtWareCode1");
    edtWareLookId1 = AddText(3, 1, QStringLiteral("助查码"), "edtWareLookId1");
    edtWareName1 = AddText(3, 2, WareNameCaption, "edtWareName1");
    // The combos are filled once, here. A query later reads whichever record each combo has
    // selected at that moment.
    lkpSign1->LoadSaleTypes();
    lkpSaleman1->LoadEmployees();
    lkpHouse1->LoadHouses();
    BindResult(m_bills.get(), 212);
}

// m_bills is freed as soon as this body ends, but the grid belongs to the base form, which is
// destroyed later. Unbinding the grid first keeps it from holding a freed data set.
TSaleFinderFrm::~TSaleFinderFrm() {
    grdBill1->SetDataSet(nullptr);
}

TDataSet* TSaleFinderFrm::Result() const {
    return m_bills.get();
}

// Each criterion set here is rewritten from its control on every query, so these fields match the
// form at the moment of the click. The goods category goes in as its code rather than as a numeric
// key, which is why it bypasses KeyOf.
void TSaleFinderFrm::QueryClick() {
    TSaleWhere& w = *m_where;
    w.BeginDateFld->SetValue(DateOf(dtpBeginDate1));
    w.EndDateFld->SetValue(DateOf(dtpEndDate1));
    w.ClientIdFld->SetValue(KeyOf(ClientIdOf(edtClient1)));
    w.SalemanIdFld->SetValue(KeyOf(ComboId(lkpSaleman1, &TComboBox::GetEmployee)));
    w.HouseIdFld->SetValue(KeyOf(ComboId(lkpHouse1, &TComboBox::GetHouse)));
    w.WareIdFld->SetValue(KeyOf(WareIdOf(lkpWareName1)));
    w.TypeIdFld->SetValue(KeyOf(ComboId(lkpSign1, &TComboBox::GetSaleType)));
    w.WareClassIdFld->SetValue(CataCodeOf(lkpWareClass1));
    w.WareCodeXFld->SetValue(TextOf(edtWareCode1));
    w.WareLookIdXFld->SetValue(TextOf(edtWareLookId1));
    w.WareNameXFld->SetValue(TextOf(edtWareName1));
    // The lambda holds w by reference; w is *m_where, which the form owns for its whole lifetime.
    RunQuery([this, &w] { m_bills->Search(w); });
}

// Without a handler this answers false. Otherwise it passes the Id of the row the result set is on
// and returns the handler's answer.
bool TSaleFinderFrm::OpenRow() {
    return OnOpen && OnOpen(m_bills->IdFld->AsInteger());
}

// ---------------------------------------------------------------- orders

TOrderFinderFrm::TOrderFinderFrm(QWidget* parent)
    : TBillFinderFrm(QStringLiteral("OrderFinderFrm"), parent),
      m_where(std::make_unique<TOrderWhere>()), m_bills(std::make_unique<TOrderSet>()) {
    dtpBeginDate1 = AddDate(0, 0, QStringLiteral("日期(始)"), "dtpBeginDate1");
    dtpEndDate1 = AddDate(0, 1, QStringLiteral("日期(止)"), "dtpEndDate1");
    cmbType1 = AddCombo(0, 2, QStringLiteral("类别"), "cmbType1");
    cmbSaleman1 = AddCombo(1, 0, QStringLiteral("业务员"), "cmbSaleman1");
    cmbHouse1 = AddCombo(1, 1, QStringLiteral("部门"), "cmbHouse1");
    edtClient1 =
        AddLookup(1, 2, QStringLiteral("客户"), "edtClient1", "btnClient1", TLookup::Client);
    edtWareNameLkp1 =
        AddLookup(2, 0, QStringLiteral("货物"), "edtWareNameLkp1", "btnWare1", TLookup::Ware);
    edtWareClass1 = AddLookup(2, 1, QStringLiteral("货品类别"), "edtWareClass1", "btnWareClass1",
                              TLookup::Cata);
    dtpTimeLimit1 = AddDate(2, 2, QStringLiteral("交货期"), "dtpTimeLimit1");
    edtWareCodeX1 = AddText(3, 0, QStringLiteral("货号"), "edtWareCodeX1");
    edtWareLookIdX1 = AddText(3, 1, QStringLiteral("助查码"), "edtWareLookIdX1");
    edtWareNameX1 = AddText(3, 2, WareNameCaption, "edtWareNameX1");
    edtUserCode1 = AddText(4, 0, QStringLiteral("单号"), "edtUserCode1");
    cmbType1->LoadOrderTypes();
    cmbSaleman1->LoadEmployees();
    cmbHouse1->LoadHouses();
    BindResult(m_bills.get(), 253);
}

TOrderFinderFrm::~TOrderFinderFrm() {
    grdBill1->SetDataSet(nullptr);
}

TDataSet* TOrderFinderFrm::Result() const {
    return m_bills.get();
}

// Same criteria as the delivery finder, plus the delivery deadline from dtpTimeLimit1 and the bill
// number typed in edtUserCode1.
void TOrderFinderFrm::QueryClick() {
    TOrderWhere& w = *m_where;
    w.BeginDateFld->SetValue(DateOf(dtpBeginDate1));
    w.EndDateFld->SetValue(DateOf(dtpEndDate1));
    w.TimeLimitFld->SetValue(DateOf(dtpTimeLimit1));
    w.ClientIdFld->SetValue(KeyOf(ClientIdOf(edtClient1)));
    w.SalemanIdFld->SetValue(KeyOf(ComboId(cmbSaleman1, &TComboBox::GetEmployee)));
    w.HouseIdFld->SetValue(KeyOf(ComboId(cmbHouse1, &TComboBox::GetHouse)));
    w.TypeIdFld->SetValue(KeyOf(ComboId(cmbType1, &TComboBox::GetOrderType)));
    w.WareIdFld->SetValue(KeyOf(WareIdOf(edtWareNameLkp1)));
    w.WareClassIdFld->SetValue(CataCodeOf(edtWareClass1));
    w.WareCodeXFld->SetValue(TextOf(edtWareCodeX1));
    w.WareLookIdXFld->SetValue(TextOf(edtWareLookIdX1));
    w.WareNameXFld->SetValue(TextOf(edtWareNameX1));
    w.UserCodeFld->SetValue(TextOf(edtUserCode1));
    RunQuery([this, &w] { m_bills->Search(w); });
}

bool TOrderFinderFrm::OpenRow() {
    // Unlike the other two finders, this handler receives the whole current order record from
    // AsData, not only its Id.
    return OnOpen && OnOpen(m_bills->AsData());
}

// The finder is a local with no parent, so it is destroyed when this returns. onOpen is copied
// into it and can only run while the modal loop is open. Only an Accepted result counts as true.
bool TOrderFinderFrm::ChooseOrder(const TOnOpen& onOpen) {
    TOrderFinderFrm finder;
    finder.OnOpen = onOpen;
    return ExecModal(finder) == QDialog::Accepted;
}

// ---------------------------------------------------------------- quotations

TQuotationFinderFrm::TQuotationFinderFrm(QWidget* parent)
    : TBillFinderFrm(QStringLiteral("QuotationFinderFrm"), parent),
      m_where(std::make_unique<TQuotWhere>()), m_bills(std::make_unique<TQuotSet>()) {
    dtpBeginDate1 = AddDate(0, 0, QStringLiteral("日期(始)"), "dtpBeginDate1");
    dtpEndDate1 = AddDate(0, 1, QStringLiteral("日期(止)"), "dtpEndDate1");
    edtClient1 =
        AddLookup(0, 2, QStringLiteral("客户"), "edtClient1", "btnClient1", TLookup::Client);
    lkpHouse1 = AddCombo(1, 0, QStringLiteral("部门"), "lkpHouse1");
    edtCode1 = AddText(1, 1, QStringLiteral("编号"), "edtCode1", false);
    edtBillCode1 = AddText(1, 2, QStringLiteral("单号"), "edtBillCode1", false);
    edtWareCode1 = AddText(2, 0, QStringLiteral("货号"), "edtWareCode1");
    edtWareLookId1 = AddText(2, 1, QStringLiteral("助查码"), "edtWareLookId1");
    edtWareName1 = AddText(2, 2, WareNameCaption, "edtWareName1");
    lkpHouse1->LoadHouses();
    BindResult(m_bills.get(), 262);
}

TQuotationFinderFrm::~TQuotationFinderFrm() {
    grdBill1->SetDataSet(nullptr);
}

TDataSet* TQuotationFinderFrm::Result() const {
    return m_bills.get();
}

void TQuotationFinderFrm::QueryClick() {
    TQuotWhere& w = *m_where;
    // Clearing first means no value from an earlier query stays in the where-object; only the
    // fields set below carry criteria.
    w.Clear();
    w.BeginDateFld->SetValue(DateOf(dtpBeginDate1));
    w.EndDateFld->SetValue(DateOf(dtpEndDate1));
    w.ClientIdFld->SetValue(KeyOf(ClientIdOf(edtClient1)));
    w.HouseIdFld->SetValue(KeyOf(ComboId(lkpHouse1, &TComboBox::GetHouse)));
    w.WareCodeXFld->SetValue(TextOf(edtWareCode1));
    w.WareLookIdXFld->SetValue(TextOf(edtWareLookId1));
    w.WareNameXFld->SetValue(TextOf(edtWareName1));
    RunQuery([this, &w] { m_bills->Search(w); });
}

// False without a handler; otherwise the handler's answer for the current row's Id.
bool TQuotationFinderFrm::OpenRow() {
    return OnOpen && OnOpen(m_bills->IdFld->AsInteger());
}
