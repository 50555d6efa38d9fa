#pragma once
#include "sales/SaleBill.h"
#include "sales/SaledlSet.h"
#include "sales/ui/BillFrmOf.h"
#include "sales/ui/SalesBillFrm.h"

#include <QPointer>
#include <memory>

class QLabel;
class TSaleFinderFrm;
class TSalePickerFrm;
struct ROrderProgress;

// "销售发货单": makes, changes, checks, prints and deletes deliveries. Lines come from the
// line picker (goods, or the client's open order lines).
class TSaleBillFrm : public TBillFrmOf<RSale, TSaleBill, TSalesBillFrm>,
                     public TBillWindowOpener<TSaleBillFrm> {
    Q_OBJECT
public:
    explicit TSaleBillFrm(QWidget* parent = nullptr);
    ~TSaleBillFrm() override;

    // OpenBillWindow needs right 16; an Id of 0 or less opens the last delivery. It answers whether
    // it was found.
    static TBillFrmDef Definition();

    // The line picker's handlers; both refuse while the bill cannot be edited.
    bool AddWareLine(const RWare& ware) override;
    bool AddOrderLine(const ROrderProgress& line);

    TSaledlSet* Lines() const { return m_lines.get(); }
    TSaleFinderFrm* Finder() const;
    TSalePickerFrm* Picker() const;

    QLabel* lblHouse1;
    QLabel* lblType1;
    QLabel* lblClient1;
    QLabel* lblSaleman1;
    TComboBox* lkpType1;
    TqzEdit* edtDisFund1;
    TqzEdit* edtTranscosts1;
    TqzEdit* edtConveyancer1;
    TqzEdit* edtTranscode1;

protected:
    void ShowRecord(const RSale& bill) override;
    void ReadRecord(RSale& bill) override;
    void InitNew(RSale& bill) override;
    void AfterSave(const RSale& saved) override;
    void UpdateTotal() override;
    void PrintCurrent() override;
    TBillFinderFrm* CreateFinder() override;
    void AddLines() override;
    // Lines that take their order line beyond what is still to be delivered are saved only
    // when the user confirms.
    bool CheckBeforeSave() override;
    void StateChanged(TEditState state) override;

private:
    // The bill as the controls hold it (the Id of the shown bill unless new).
    RSale Typed();
    // "第 %d 行 %s (未发 %s)" of each line over its order line, joined; empty when none.
    QString OverrunList();
    // The status line names the lines over their order lines (a new bill, and after each line
    // is posted while it names some).
    void ShowOverruns();
    bool m_overrunShown = false;
    double FooterNumber(const TqzEdit* edit) const;
    std::unique_ptr<THookedLines<TSaledlSet>> m_lines;
    QPointer<TSalePickerFrm> m_picker;
};
