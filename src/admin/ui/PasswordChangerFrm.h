#pragma once
#include "widgets/BaseFrm.h"

class TqzEdit;

// Changing one's own password: the current one and the new one twice.
class TPasswordChangerFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPasswordChangerFrm(QWidget* parent = nullptr);

    TqzEdit* edtUser1;
    TqzEdit* edtOldPassword1;
    TqzEdit* edtNewPassword1;
    TqzEdit* edtNewPassword2;

protected:
    // The two new passwords must be equal; otherwise the dialog stays open.
    void OkBtn1Click() override;
};

// The dialog for the logged-in operator, shown again until the current password fits or the
// user gives up. True when the password was changed (an empty new one is allowed).
bool ChangeOwnPassword(QWidget* owner = nullptr);
