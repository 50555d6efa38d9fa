#pragma once
#include "sales/ui/BillFinderFrm.h"

#include <functional>
#include <memory>

class IBillFinder;
class TReceiptFinder;
class TOutlayFinder;

// "查找" of the money-side bills: a date range and the result list of an IBillFinder. The
// finder list may belong to the window (receipts, outlays) or to the bill window (other
// receivables, which open a new finder window on their kept list for every 查找).
class TFnBillFinderFrm : public TBillFinderFrm {
    Q_OBJECT
public:
    explicit TFnBillFinderFrm(QWidget* parent = nullptr);
    ~TFnBillFinderFrm() override;

    // Called with the Id of the row opened; true closes the window.
    std::function<bool(int id)> OnOpen;

    IBillFinder* Finder() const { return m_finder; }
    void SetFinder(IBillFinder* finder) { m_finder = finder; }
    // The finder's list: binds the grid (with GridId) and unchecks the dates.
    TDataSet* DataSet() const { return m_data; }
    void SetDataSet(TDataSet* data);
    int GridId() const { return m_gridId; }
    void SetGridId(int id) { m_gridId = id; }

    TqzDateTimePicker* dtpBegin1;
    TqzDateTimePicker* dtpEnd1;

    // "查询": the finder's Find with both dates (an unchecked one is not given).
    void QueryClick() override;
    TDataSet* Result() const override { return m_data; }

protected:
    bool OpenRow() override;
    // centred on the bill window every time it is shown
    void PlaceWindow(bool firstShow) override;

private:
    IBillFinder* m_finder = nullptr;
    TDataSet* m_data = nullptr;
    int m_gridId = 0;
};

// The receipt finder window with its own list (layout 229).
class TReceiptFinderFrm : public TFnBillFinderFrm {
    Q_OBJECT
public:
    explicit TReceiptFinderFrm(QWidget* parent = nullptr);
    ~TReceiptFinderFrm() override;
    TReceiptFinder* List() const { return m_list.get(); }

private:
    std::unique_ptr<TReceiptFinder> m_list;
};

// The outlay finder window with its own list (layout 281).
class TOutlayFinderFrm : public TFnBillFinderFrm {
    Q_OBJECT
public:
    explicit TOutlayFinderFrm(QWidget* parent = nullptr);
    ~TOutlayFinderFrm() override;
    TOutlayFinder* List() const { return m_list.get(); }

private:
    std::unique_ptr<TOutlayFinder> m_list;
};
