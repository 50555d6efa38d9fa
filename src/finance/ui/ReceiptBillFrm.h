#pragma once
#include "finance/ReceiptBill.h"
#include "finance/ReceiptSet.h"
#include "finance/ui/FnBillFinderFrm.h"
#include "sales/ui/BillFrmOf.h"

#include <QPointer>
#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class TComboBox;
class TReceiptPickerFrm;
class TqzDateTimePicker;
class TqzEdit;

// "收款单": records money received from a client and settles its deliveries line by line.
class TReceiptBillFrm : public TBillFrmOf<RReceipt, TReceiptBill>,
                        public TBillWindowOpener<TReceiptBillFrm> {
    Q_OBJECT
public:
    explicit TReceiptBillFrm(QWidget* parent = nullptr);
    ~TReceiptBillFrm() override;

    // OpenBillWindow needs no right; an Id of 0 or less opens the last receipt. It answers whether
    // it was found (an empty table warns with the Id 0 and leaves the window closed).
    static TBillFrmDef Definition();

    // The picker's handler: appends the line, posts it and puts the cursor into 本次结算;
    // refused while the receipt cannot be edited.
    bool AddSaleLine(const RReceiptdl& line);
    // "调出单据": the delivery of the current line.
    void OpenSaleClick();

    TReceiptdlSet* Lines() const { return m_lines.get(); }
    TReceiptFinderFrm* Finder() const;
    TReceiptPickerFrm* Picker() const;

    TqzDateTimePicker* edtBizDate1;
    TComboBox* lkpClient1;
    QPushButton* btnClient1;
    QWidget* rgSign1;
    QRadioButton* rbIn1;
    QRadioButton* rbBack1;
    TqzEdit* edtPrefund1;
    TqzEdit* edtOtherFund1;
    TComboBox* lkpDept1;
    QPushButton* btnDept1;
    TqzEdit* edtTotalFund1;
    TComboBox* lkpBank1;
    QPushButton* btnBank1;
    TComboBox* lkpHandman1;
    QPushButton* btnHandman1;
    TqzEdit* edtNote1;
    QPushButton* btnOpenSale1;
    QLabel* lblSign1;
    QLabel* lblClient1;
    QLabel* lblBank1;
    QLabel* lblHandman1;

protected:
    void ShowRecord(const RReceipt& bill) override;
    void InitNew(RReceipt& bill) override;
    void ReadRecord(RReceipt& bill) override;
    void AfterSave(const RReceipt& saved) override;
    bool SaveObject(RReceipt& r, QString& message) override;
    void UpdateTotal() override;
    void PrintCurrent() override;
    TBillFinderFrm* CreateFinder() override;
    bool FinderStep(bool next, int& id) override;
    void AddLines() override;
    bool CanCopy() const override { return false; }
    void SaveFailed(const QString& message) override;

private:
    int Sign() const;
    std::unique_ptr<THookedLines<TReceiptdlSet>> m_lines;
    QButtonGroup* m_signs;
    QPointer<TReceiptPickerFrm> m_picker;
};
