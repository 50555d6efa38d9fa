#pragma once
#include "sales/ui/BillFinderFrm.h"

#include <functional>
#include <memory>

class TSlInvSet;
class TSlInvWhere;

// "打开" for invoices: made for one use on the invoice window's kept list, so that the
// window's 上一单 / 下一单 can walk the last result after the finder is gone. Every opening
// starts with the criteria cleared.
class TSlInvFinderFrm : public TBillFinderFrm {
    Q_OBJECT
public:
    TSlInvFinderFrm(TSlInvSet* list, QWidget* parent = nullptr);
    ~TSlInvFinderFrm() override;

    std::function<bool(int id)> OnOpen;
    void QueryClick() override;
    TDataSet* Result() const override;
    TSlInvWhere* Where() const { return m_where.get(); }

    TqzDateTimePicker* dtpBeginDate1;
    TqzDateTimePicker* dtpEndDate1;
    TComboBox* lkpHandman1;
    TEdit* edtClient1;
    TComboBox* cmbChecks1;

protected:
    bool OpenRow() override;
    void PlaceWindow(bool firstShow) override;

private:
    TSlInvSet* m_list;
    std::unique_ptr<TSlInvWhere> m_where;
};
