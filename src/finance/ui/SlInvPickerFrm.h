#pragma once
#include "widgets/BaseFrm.h"

#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TSaleDetails;
class TSaleWhere;
class TqzDBGrid;
class TqzEdit;
struct RSaleDetail;

// "选择": the delivery lines of the invoice's client that have no invoice date yet; Enter or
// a double click hands the current line to the invoice window. The list is read again for
// every request, so that lines invoiced meanwhile are gone.
class TSlInvPickerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TSlInvPickerFrm(QWidget* parent = nullptr);
    ~TSlInvPickerFrm() override;

    std::function<bool(const RSaleDetail&)> OnPick;

    // Reads the client's lines without invoice date and shows the window.
    void ShowForClient(int clientId, const QString& clientName);
    TSaleDetails* Rows() const { return m_rows.get(); }
    // The current row to OnPick (nothing on an empty list); "自动隐藏" hides the window then.
    void PickClick();
    // Enter in the search text: the first row from the current one on whose chosen column
    // contains the text becomes current (the list itself stays unfiltered).
    bool FindNext();

    QLabel* lblClient1;
    QRadioButton* rbSale1;
    QPushButton* btnPick1;
    QPushButton* btnOther1;
    QCheckBox* chkSearch1;
    QCheckBox* chkAutoHide1;
    QWidget* pnlSearch1;
    QComboBox* cmbItem1;
    TqzEdit* edtValue1;
    QStackedWidget* pgGrids1;
    TqzDBGrid* grdSale1;
    QLabel* lblHint1;

protected:
    bool PreviewKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PlaceWindow(bool firstShow) override;

private:
    void Query();
    void BuildColumns();
    void ShowDeliveries();

    std::unique_ptr<TSaleDetails> m_rows;
    std::unique_ptr<TSaleWhere> m_where;
    QStringList m_columns;
    bool m_building = false;
};
