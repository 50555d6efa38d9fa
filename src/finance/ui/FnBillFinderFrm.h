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
    // One row on (or back) in the finder's list and the Id there; false without a list or row.
    bool Step(bool next, int& id) const;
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
    // Lets the grid go of the list before a list of the window's own goes.
    void UnbindResult();
    // centred on the bill window every time it is shown
    void PlaceWindow(bool firstShow) override;

private:
    IBillFinder* m_finder = nullptr;
    TDataSet* m_data = nullptr;
    int m_gridId = 0;
};

// A finder window with a list of its own (receipts, outlays), named name, the grid laid out
// as layout.
template <class TList> class TFnListFinderFrm : public TFnBillFinderFrm {
public:
    TFnListFinderFrm(QWidget* parent, const QString& name, int layout)
        : TFnBillFinderFrm(parent), m_list(std::make_unique<TList>()) {
        setObjectName(name);
        SetFinder(m_list.get());
        SetGridId(layout);
        SetDataSet(m_list.get());
    }
    ~TFnListFinderFrm() override { UnbindResult(); }
    TList* List() const { return m_list.get(); }

private:
    std::unique_ptr<TList> m_list;
};
using TReceiptFinderFrm = TFnListFinderFrm<TReceiptFinder>;
using TOutlayFinderFrm = TFnListFinderFrm<TOutlayFinder>;
