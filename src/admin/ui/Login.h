#pragma once
#include "shell/BaseFrm.h"

#include <QStringList>
#include <functional>

class QLabel;
class TqzComboBox;
class TqzEdit;

// The login dialog: the login names of all operators but "sa", the last name used, the
// password. OK checks the password; a wrong one keeps the dialog open without a message.
class TLoginFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TLoginFrm(QWidget* parent = nullptr);

    QLabel* Label3;
    TqzComboBox* cboUserName1;
    TqzEdit* edtPassword1;

    // cfg.ini [Login] LastLoginId.
    static QString LastLoginId();
    static void SetLastLoginId(const QString& loginId);

protected:
    void OkBtn1Click() override;
};

// Shows the login dialog modally; true when it closed with OK. Tests play the user with it.
using TShowLoginDialog = std::function<bool(TLoginFrm&)>;

// Logs in: with the command line allowed and exactly three arguments (after the program's
// name), the first is the login name and the second the password; otherwise, or when those
// do not fit, the login dialog. On success Operator holds the operator. A failed or cancelled
// login leaves Operator as it was.
bool Login(bool allowCommandLine, const QStringList& arguments, const TShowLoginDialog& show = {});
// The same with the program's own command line.
bool Login(bool allowCommandLine);
