#pragma once
#include "master/MasterRecs.h"
#include "widgets/BaseFrm.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TSaleGathering;
class TqzDBGrid;
class TqzEdit;
struct RReceiptdl;

// "选择": the client's deliveries that are not fully settled, beside the receipt window. Keys:
// F3 to the search text, Down from there into the grid, Enter or a double click picks, typing
// in the grid continues in the search text. The window stays open after a pick.
class TReceiptPickerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TReceiptPickerFrm(QWidget* parent = nullptr);
    ~TReceiptPickerFrm() override;

    // Gets the line made for the picked delivery (outstanding balance settled, no discount).
    std::function<bool(const RReceiptdl&)> OnPick;

    // Lists the client's open deliveries and shows the window.
    void ShowForClient(const RClient& client);
    TSaleGathering* Rows() const { return m_rows.get(); }

    QLabel* lblClient1;
    QComboBox* cmbItem1;
    TqzEdit* edtValue1;
    QPushButton* btnPick1;
    TqzDBGrid* grdSale1;
    QLabel* lblHint1;

    // "选入": the current row to OnPick (nothing on an empty list).
    void PickClick();
    // "调出单据": the current delivery in its window.
    void OpenBillClick();
    // The search text as the list's filter on the chosen field.
    void ValueChanged();

protected:
    bool PreviewKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PlaceWindow(bool firstShow) override;

private:
    std::unique_ptr<TSaleGathering> m_rows;
};
