#pragma once
#include "master/MasterRecs.h"
#include "master/ui/EditorBase.h"

#include <functional>

class QPushButton;
class TEdit;
class TqzEdit;
class TqzMemo;

// "客户": one client. Checks right 10 again before opening. The tax number and legal person
// have no fields here; an edited client keeps the stored ones.
class TClientEditorFrm : public TRecEditorFrm<RClient> {
    Q_OBJECT
public:
    explicit TClientEditorFrm(QWidget* parent = nullptr);
    void Load(const RClient& r);
    RClient Record() const;
    static bool Execute(const RClient& r, TSave save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtLookId1;
    TqzEdit* edtLinkman1;
    TqzEdit* edtTel1;
    TqzEdit* edtFax1;
    TqzEdit* edtAddr1;
    TqzEdit* edtZip1;
    TqzEdit* edtBank1;
    TqzEdit* edtBankId1;
    TqzEdit* edtUrl1;
    TqzEdit* edtEmail1;
    TqzMemo* edtNote1;
    TEdit* edtDist1;
    QPushButton* btnDist1;

    void DistBtn1Click();

protected:
    bool ApplyInput() override;

private:
    RClient m_loaded;
};
