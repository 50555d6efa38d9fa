#pragma once
#include "sales/OrderBill.h"
#include "sales/SaledlSet.h"
#include "sales/ui/BillFrmOf.h"
#include "sales/ui/SalesBillFrm.h"

#include <QPointer>
#include <memory>

class QLabel;
class TOrderFinderFrm;

// "销售订单": sales orders; lines come from the goods picker. A checked order makes a
// delivery ("生成发货") in a new delivery window.
class TOrderBillFrm : public TBillFrmOf<ROrder, TOrderBill, TSalesBillFrm>,
                      public TBillWindowOpener<TOrderBillFrm> {
    Q_OBJECT
public:
    explicit TOrderBillFrm(QWidget* parent = nullptr);
    ~TOrderBillFrm() override;

    // OpenBillWindow needs right 54; an Id of 0 or less opens the last order.
    static TBillFrmDef Definition();

    bool AddWareLine(const RWare& ware) override;
    // "生成发货": the order as a new delivery in a new delivery window beside this one.
    void btnArrive1Click();

    TOrderdlSet* Lines() const { return m_lines.get(); }
    TOrderFinderFrm* Finder() const;

    TComboBox* lkpType1;
    QPushButton* btnType1;
    TqzDateTimePicker* edtTimeLimit1;
    QPushButton* btnArrive1;
    QLabel* lblClient1;
    QLabel* lblHouse1;
    QLabel* lblSaleman1;

protected:
    void ShowRecord(const ROrder& bill) override;
    void ReadRecord(ROrder& bill) override;
    void InitNew(ROrder& bill) override;
    void AfterSave(const ROrder& saved) override;
    void PrintCurrent() override;
    TBillFinderFrm* CreateFinder() override;

private:
    std::unique_ptr<THookedLines<TOrderdlSet>> m_lines;
};
