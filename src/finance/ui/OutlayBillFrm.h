#pragma once
#include "finance/OutlayBill.h"
#include "finance/OutlaySet.h"
#include "finance/ui/FnBillFinderFrm.h"
#include "finance/ui/SingleBillFrm.h"

class QPushButton;
class TComboBox;
class TqzDateTimePicker;
class TqzEdit;

// "费用开支": one expense with its item, account and the client, salesman and department it
// relates to. No lines.
class TOutlayBillFrm : public TSingleBillFrm<ROutlay, TOutlayBill>,
                       public TBillWindowOpener<TOutlayBillFrm> {
    Q_OBJECT
public:
    explicit TOutlayBillFrm(QWidget* parent = nullptr);
    ~TOutlayBillFrm() override;

    // OpenBillWindow needs no right; an Id of 0 or less opens the last outlay.
    static TBillFrmDef Definition();

    TOutlayFinderFrm* Finder() const;

    TqzDateTimePicker* edtBizDate1;
    TComboBox* lkpItem1;
    QPushButton* btnItem1;
    TqzEdit* edtFund1;
    TComboBox* cmbSign1;
    TComboBox* lkpBank1;
    QPushButton* btnBank1;
    TComboBox* lkpClient1;
    QPushButton* btnClient1;
    TComboBox* lkpSaleman1;
    QPushButton* btnSaleman1;
    TComboBox* lkpHouse1;
    QPushButton* btnHouse1;
    TComboBox* lkpHandman1;
    QPushButton* btnHandman1;
    TqzEdit* edtNote1;

protected:
    void ShowSign(int sign) override;
    int ReadSign() const override;
    void PrintCurrent() override;
    TBillFinderFrm* CreateFinder() override;
    bool FinderStep(bool next, int& id) override;
};
