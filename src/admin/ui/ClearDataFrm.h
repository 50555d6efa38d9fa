#pragma once
#include "widgets/BaseFrm.h"

class QRadioButton;

// "数据清理": empties the business documents, or the documents and the master data.
class TClearDataFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TClearDataFrm(QWidget* parent = nullptr);

    QRadioButton* rbBusiness1;
    QRadioButton* rbAll1;

protected:
    // A range must be chosen and confirmed; then everything is emptied in one transaction.
    void OkBtn1Click() override;
};

// The window for the process-wide Database.
void ClearData(QWidget* owner = nullptr);
