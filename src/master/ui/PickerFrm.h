#pragma once
#include "widgets/BaseFrm.h"

#include <QPointer>

class QComboBox;
class QPushButton;
class TDataSet;
class TqzDBGrid;
class TqzEdit;
class IViewList;

// "选择": any list in a grid with a contains-search over its text fields; OK (or a double
// click) hands the current row to the list's pick handler and closes when it accepts.
class TPickerFrm : public TaFrm {
    Q_OBJECT
public:
    TPickerFrm(IViewList* list, TDataSet* dataSet, int layoutKey, QWidget* parent = nullptr);

    // Modal; true when a row was picked.
    static bool ShowPicker(IViewList* list, TDataSet* dataSet, int layoutKey,
                           QWidget* owner = nullptr);

    QComboBox* cbxField1;
    TqzEdit* edtValue1;
    TqzDBGrid* grdMain1;
    QPushButton* btnAdd1;
    QPushButton* btnSetup1;
    QPushButton* btnOk1;
    QPushButton* btnCancel1;

    void OkBtn1Click();
    void FieldChanged();
    void ValueChanged();

private:
    IViewList* m_list;
    QPointer<TDataSet> m_dataSet;
    QStringList m_fieldNames;
};
