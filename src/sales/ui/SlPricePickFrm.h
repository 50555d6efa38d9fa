#pragma once
#include "master/MasterRecs.h"
#include "widgets/BaseFrm.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TSalePriceSet;
class TqzDBGrid;
class TqzEdit;
struct RSalePrice;

// "历史价格参考": every earlier price of a goods item, newest first; the chosen row goes to
// the bill window, which may refuse it. "调出单据" opens the row's bill in its own window.
class TSlPricePickFrm : public TaFrm {
    Q_OBJECT
public:
    // Answers true when the price was taken (the window then closes).
    using TOnPicked = std::function<bool(const RSalePrice&)>;

    TSlPricePickFrm(const RWare& ware, const RClient& client, QWidget* parent = nullptr);
    ~TSlPricePickFrm() override;

    // Modal over the caller; answers whether a price was taken.
    static bool PickHistoryPrice(const RWare& ware, const RClient& client,
                                 const TOnPicked& onPicked, QWidget* caller);

    TOnPicked OnPicked;
    TSalePriceSet* Prices() const { return m_prices.get(); }

    TqzEdit* edtWare1;
    TqzEdit* edtClient1;
    TqzDBGrid* DBGrid1;
    QLabel* lblHint1;
    QPushButton* btnOk1;
    QPushButton* btnCancel1;

    // "确定" / double click: the current row to OnPicked; closes when it was taken.
    void OkClick();
    // "调出单据": the current row's bill in the window of its kind.
    void OpenBillClick();

private:
    std::unique_ptr<TSalePriceSet> m_prices;
};
