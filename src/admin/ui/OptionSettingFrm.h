#pragma once
#include "widgets/BaseFrm.h"

class QButtonGroup;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TqzDateTimePicker;
class TqzEdit;
class TqzMemo;

// The installation's options: pick lists, goods captions, decimals and price sources.
// Works on the process-wide KeyValue2 and PickLists.
class TOptionSettingFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOptionSettingFrm(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QListWidget* lstLists1;
    TqzMemo* memList1;
    TqzEdit* edtCaption[9];      // edtCaption1 ... edtCaption9: settings 10 to 18
    QSpinBox* spnPrice1;         // setting 7
    QSpinBox* spnQty1;           // setting 6
    QButtonGroup* rgOrderPrice1; // setting 19
    QButtonGroup* rgSalePrice1;  // setting 20
    // the closing date, with its check box (unchecked: no period closed); changed only with
    // the right 结账
    TqzDateTimePicker* dtpClosed1;

    // The names of the three pick lists.
    static QStringList PickListNames();

    void done(int result) override;

protected:
    // Stores everything, in the order: decimals, formats, captions, price sources, pick lists,
    // the closing date (when it was changed).
    void OkBtn1Click() override;

private:
    void ShowList(int position);
    void StoreList();
    int m_listShown = -1;
    QDate m_closedTo;
};

// The options window, modal (the caller has checked right 8).
void ShowOptions(QWidget* owner);
