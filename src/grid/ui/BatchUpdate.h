#pragma once
#include "widgets/BaseFrm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

// The batch-update dialog: choose a field ("项目") and type the value ("值为") that every
// selected row of the grid gets.
class TBatchUpdateFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TBatchUpdateFrm(QWidget* parent = nullptr);

    // One choice: the field's label, carrying the field's name.
    void AddItem(const QString& label, const QString& fieldName);
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The field name of the chosen item, empty when none is chosen.
    QString ItemName() const;
    QString Value() const;
    void SetValue(const QString& value);

    QGroupBox* grpBatch1;
    QComboBox* cboItem1;
    QLineEdit* edtValue1;

protected:
    // Closes with OK only when an item is chosen.
    void OkBtn1Click() override;
};
