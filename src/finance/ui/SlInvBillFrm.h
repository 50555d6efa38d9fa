#pragma once
#include "finance/SlInvBill.h"
#include "finance/SlInvSet.h"
#include "sales/ui/BillFrmOf.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class TComboBox;
class TSlInvPickerFrm;
class TqzDateTimePicker;
class TqzEdit;
struct RSaleDetail;

// "发票": makes, changes, checks, prints and deletes sales invoices. Lines are delivery lines
// of the invoice's client not yet invoiced, taken from the invoice picker; only their note
// is typed.
class TSlInvBillFrm : public TBillFrmOf<RSlInv, TSlInvBill> {
    Q_OBJECT
public:
    explicit TSlInvBillFrm(QWidget* parent = nullptr);
    ~TSlInvBillFrm() override;

    static TBillFrmDef Definition();
    // No right is needed to open. Only an Id above 0 is loaded; otherwise the window opens
    // empty. Answers whether a bill was shown.
    static bool OpenBillWindow(QWidget* owner, int id);
    // A new window showing the prepared, unsaved invoice (state 新建).
    static TSlInvBillFrm* OpenPrepared(QWidget* owner, const RSlInv& bill);
    // The main window's item and icon, OpenBill for kind 6 and the prepared invoice.
    static void Register();

    // The picker's handler: one line for the delivery line (lookId: its goods' help code);
    // refused unless the invoice can be edited.
    bool AddSaleLine(const RSaleDetail& line, const QString& lookId = QString());

    TSlInvdlSet* Lines() const { return m_lines.get(); }
    TSlInvPickerFrm* Picker() const;
    // The list the finder fills and 上一单 / 下一单 walk.
    TSlInvSet* FoundList() const { return m_found.get(); }
    int CurrentClientId() const;

    QLabel* lblNo1;
    TqzDateTimePicker* edtInvDate1;
    TqzEdit* edtInvCode1;
    TqzEdit* edtInvNo1;
    TComboBox* lkpClient1;
    QPushButton* btnClient1;
    TqzEdit* edtTotalFund1;
    TComboBox* lkpHandman1;
    QPushButton* btnHandman1;
    TqzEdit* edtNote1;
    QLabel* lblClient1;
    QLabel* lblInvNo1;
    QLabel* lblHandman1;
    QPushButton* btnMore1;

protected:
    void ShowRecord(const RSlInv& bill) override;
    void ReadRecord(RSlInv& bill) override;
    void InitNew(RSlInv& bill) override;
    void AfterSave(const RSlInv& saved) override;
    void PrintCurrent() override;
    void AddLines() override;
    void RunFinder() override;
    bool FinderStep(bool next, int& id) override;
    bool CanCopy() const override { return false; }
    void ReportMissing(int id) override;
    bool CheckBeforeSave() override;
    void PlaceWindow(bool firstShow) override;

private:
    std::unique_ptr<THookedLines<TSlInvdlSet>> m_lines;
    std::unique_ptr<TSlInvSet> m_found;
    QPointer<TSlInvPickerFrm> m_picker;
};
