/*
 * Declares the three sales finder forms. Each one derives from TBillFinderFrm, overrides
 * QueryClick, Result and OpenRow, and owns a where-object and a result set through unique_ptr.
 * Each exposes its criteria controls as public pointers that its constructor fills in. A caller
 * sets OnOpen before rows are opened: the order finder hands over the full order record, while the
 * delivery and quotation finders hand over an integer Id.
 */
#pragma once
#include "sales/ui/BillFinderFrm.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class TComboBox;
class TEdit;
class TOrderSet;
class TOrderWhere;
class TQuotSet;
class TQuotWhere;
class TSaleSet;
class TSaleWhere;
class TqzDateTimePicker;
class TqzEdit;
struct ROrdercord;

class TSaleFinderFrm : public TBillFinderFrm {
    Q_OBJECT
public:
    explicit TSaleFinderFrm(QWidget* parent = nullptr);
    ~TSaleFinderFrm() override;

    // Called by OpenRow with the current result row's Id. If left empty, opening a row answers
    // false.
    std::function<bool(int id)> OnOpen;
    void QueryClick() override;
    TDataSet* Result() const override;
    // The criteria object that QueryClick overwrites before each search; valid for the form's
    // whole lifetime.
    TSaleWhere* Where() const { return m_where.get(); }

    TqzDateTimePicker* dtpBeginDate1;
    TqzDateTimePicker* dtpEndDate1;
    TComboBox* lkpSign1;
    TComboBox* lkpSaleman1;
    TComboBox* lkpHouse1;
    TEdit* edtClient1;
    TEdit* lkpWareName1;
    TEdit* lkpWareClass1;
    TqzEdit* edtWareCode1;
    TqzEdit* edtWareLookId1;
    TqzEdit* edtWareName1;

protected:
    bool OpenRow() override;

private:
    std::unique_ptr<TSaleWhere> m_where;
    // Result set shown in the grid and returned by Result. The destructor unbinds the grid before
    // this is freed.
    std::unique_ptr<TSaleSet> m_bills;
};

class TOrderFinderFrm : public TBillFinderFrm {
    Q_OBJECT
public:
    explicit TOrderFinderFrm(QWidget* parent = nullptr);
    ~TOrderFinderFrm() override;

    using TOnOpen = std::function<bool(const ROrdercord&)>;
    // Receives the current order record; its answer becomes OpenRow's result.
    TOnOpen OnOpen;
    void QueryClick() override;
    TDataSet* Result() const override;

    // An order finder without owner, modal, released afterwards; answers whether an order
    // was opened.
    static bool ChooseOrder(const TOnOpen& onOpen);

    TqzDateTimePicker* dtpBeginDate1;
    TqzDateTimePicker* dtpEndDate1;
    TqzDateTimePicker* dtpTimeLimit1;
    TComboBox* cmbHouse1;
    TComboBox* cmbSaleman1;
    TComboBox* cmbType1;
    TEdit* edtClient1;
    TEdit* edtWareNameLkp1;
    TEdit* edtWareClass1;
    TqzEdit* edtWareCodeX1;
    TqzEdit* edtWareLookIdX1;
    TqzEdit* edtWareNameX1;
    TqzEdit* edtUserCode1;

protected:
    bool OpenRow() override;

private:
    std::unique_ptr<TOrderWhere> m_where;
    // Result set of the order search, bound to the grid in the constructor and unbound in the
    // destructor.
    std::unique_ptr<TOrderSet> m_bills;
};

class TQuotationFinderFrm : public TBillFinderFrm {
    Q_OBJECT
public:
    explicit TQuotationFinderFrm(QWidget* parent = nullptr);
    ~TQuotationFinderFrm() override;

    std::function<bool(int id)> OnOpen;
    void QueryClick() override;
    TDataSet* Result() const override;

    TqzDateTimePicker* dtpBeginDate1;
    TqzDateTimePicker* dtpEndDate1;
    TEdit* edtClient1;
    TComboBox* lkpHouse1;
    TqzEdit* edtWareCode1;
    TqzEdit* edtWareLookId1;
    TqzEdit* edtWareName1;
    TqzEdit* edtCode1;
    TqzEdit* edtBillCode1;

protected:
    bool OpenRow() override;

private:
    std::unique_ptr<TQuotWhere> m_where;
    // Result set of the quotation search, bound to the grid in the constructor and unbound in the
    // destructor.
    std::unique_ptr<TQuotSet> m_bills;
};
