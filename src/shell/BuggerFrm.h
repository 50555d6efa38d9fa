#pragma once
#include "widgets/BaseFrm.h"

class QPushButton;
class TqzMemo;

// "错误与缺陷报告": the error report text, editable, sent to the vendor on OK.
class TBuggerFrm : public TADlgFrm {
    Q_OBJECT
public:
    TBuggerFrm(const QString& message, const QString& className, QWidget* parent = nullptr);

    TqzMemo* memReport1;
    QPushButton* btnSaveAs1;

protected:
    void OkBtn1Click() override;
};

// The error reporter of the application-wide error handler.
void ShowErrorReport(const QString& message, const QString& className);
