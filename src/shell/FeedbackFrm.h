#pragma once
#include "widgets/BaseFrm.h"

class QCheckBox;
class QPushButton;
class TqzEdit;
class TqzMemo;

// Posts the text as the single form field Data to the address of cfg.ini ([feedback]
// PostUrl) with the busy cursor. On failure response gets the server's answer (empty when
// there was none).
bool PostReportText(const QString& text, QString* response);
// "对不起,发送失败,请检查网络后重试..." ending with the vendor's contact.
QString PostFailureMessage();
// "另存为...": the text into a UTF-8 file the user chooses, so it can be sent another way.
void SaveReportText(const QString& text);

// "用户反馈表": the company's data, a note, and whether to ask again at every exit.
class TFeedbackFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFeedbackFrm(QWidget* parent = nullptr);
    QString Text() const;

    TqzEdit* edtCompany1;
    TqzEdit* edtAddress1;
    TqzEdit* edtZip1;
    TqzEdit* edtLinkman1;
    TqzEdit* edtTel1;
    TqzEdit* edtEmail1;
    TqzMemo* memNote1;
    QCheckBox* chkPrompt1;
    QPushButton* btnSaveAs1;

protected:
    void OkBtn1Click() override;
};

void ShowFeedback(QWidget* owner = nullptr);
