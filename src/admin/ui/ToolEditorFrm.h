#pragma once
#include "widgets/BaseFrm.h"

class QPushButton;
class QRadioButton;
class TLink;
class TqzEdit;

// "工具属性": one entry of the tools menu, a web link or a document or program.
class TToolEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    // link: the entry edited (Id -1 for a new one); saved on OK.
    explicit TToolEditorFrm(TLink& link, QWidget* parent = nullptr);

    TqzEdit* edtTitle1;
    QRadioButton* rbWeb1;
    QRadioButton* rbFile1;
    TqzEdit* edtUrl1;
    TqzEdit* edtFile1;
    QPushButton* btnBrowse1;
    TqzEdit* edtNote1;

protected:
    // Every problem in one box; otherwise the entry is saved and the editor closes.
    void OkBtn1Click() override;

private:
    void KindChanged();
    TLink& m_link;
};

// The editor for the entry; true when it was saved.
bool EditLink(TLink& link, QWidget* owner = nullptr);
