#pragma once
#include "finance/ShldinBill.h"
#include "finance/ShldinSet.h"
#include "finance/ui/SingleBillFrm.h"

#include <memory>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TComboBox;
class TqzDateTimePicker;
class TqzEdit;

// "其他应收": raises or lowers what a client owes for an item other than a delivery. No
// lines. The window keeps only the finder's list; every 查找 opens a new finder window on it.
class TShldinBillFrm : public TSingleBillFrm<RShldin, TShldinBill>,
                       public TBillWindowOpener<TShldinBillFrm> {
    Q_OBJECT
public:
    explicit TShldinBillFrm(QWidget* parent = nullptr);
    ~TShldinBillFrm() override;

    // OpenBillWindow needs no right; an Id of 0 or less opens the last bill.
    static TBillFrmDef Definition();

    TShldinFinder* FinderList() const { return m_list.get(); }

    TqzDateTimePicker* edtBizDate1;
    TComboBox* lkpClient1;
    QPushButton* btnClient1;
    TComboBox* lkpItem1;
    QPushButton* btnItem1;
    TqzEdit* edtFund1;
    QWidget* rgSign1;
    QRadioButton* rbAdd1;
    QRadioButton* rbSub1;
    TComboBox* lkpDept1;
    QPushButton* btnDept1;
    TComboBox* lkpHandman1;
    QPushButton* btnHandman1;
    TqzEdit* edtNote1;

protected:
    void ShowSign(int sign) override;
    int ReadSign() const override;
    void InitNew(RShldin& bill) override;
    void PrintCurrent() override;
    TBillFinderFrm* CreateFinder() override;
    bool FinderStep(bool next, int& id) override;
    bool KeepsFinder() const override { return false; }
    void PlaceWindow(bool firstShow) override;

private:
    std::unique_ptr<TShldinFinder> m_list;
    QButtonGroup* m_signs;
};
