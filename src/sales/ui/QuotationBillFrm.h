#pragma once
#include "sales/QuotBill.h"
#include "sales/SaledlSet.h"
#include "sales/ui/BillFrmOf.h"
#include "sales/ui/SalesBillFrm.h"

#include <QPointer>
#include <memory>

class QLabel;
class TQuotationFinderFrm;

// "销售报价": quotations; lines come from the goods picker without a price. A checked
// quotation makes an order ("生成订单") in a new order window.
class TQuotationBillFrm : public TBillFrmOf<RQuot, TQuotBill, TSalesBillFrm>,
                          public TBillWindowOpener<TQuotationBillFrm> {
    Q_OBJECT
public:
    explicit TQuotationBillFrm(QWidget* parent = nullptr);
    ~TQuotationBillFrm() override;

    // OpenBillWindow needs right 59; an Id of 0 or less opens the last quotation.
    static TBillFrmDef Definition();

    bool AddWareLine(const RWare& ware) override;
    // "生成订单": the quotation as a new order in a new order window beside this one.
    void btnOrder1Click();

    TQuotdlSet* Lines() const { return m_lines.get(); }
    TQuotationFinderFrm* Finder() const;

    TqzDateTimePicker* edtTimeLimit1;
    QPushButton* btnOrder1;
    QLabel* lblClient1;
    QLabel* lblHouse1;
    QLabel* lblSaleman1;

protected:
    void ShowRecord(const RQuot& bill) override;
    void ReadRecord(RQuot& bill) override;
    void InitNew(RQuot& bill) override;
    void AfterSave(const RQuot& saved) override;
    void PrintCurrent() override;
    TBillFinderFrm* CreateFinder() override;

private:
    std::unique_ptr<THookedLines<TQuotdlSet>> m_lines;
};
