#pragma once
#include "widgets/BaseFrm.h"

#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class TqzComboBox;
class TqzEdit;

// Opens the connection dialog from the login dialog; true when new settings were saved.
using TConnectSettings = std::function<bool(QWidget* owner)>;

// The login dialog: the login names of all operators but "sa", the last name used, the
// password. OK checks the password; a wrong one keeps the dialog open with a short red line
// that the next keystroke clears.
class TLoginFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TLoginFrm(QWidget* parent = nullptr);

    QLabel* Label3;
    TqzComboBox* cboUserName1;
    TqzEdit* edtPassword1;
    QLabel* lblError1;
    // "连接设置...", only while connection settings are offered (the start-up's login)
    QPushButton* btnConnect1 = nullptr;

    // Offers "连接设置...": when it saved new settings the dialog closes (rejected) and
    // ReconnectRequested() is true.
    void OfferConnectSettings(TConnectSettings settings);
    bool ReconnectRequested() const { return m_reconnect; }

    // cfg.ini [Login] LastLoginId.
    static QString LastLoginId();
    static void SetLastLoginId(const QString& loginId);

protected:
    void OkBtn1Click() override;

private:
    TConnectSettings m_connect;
    bool m_reconnect = false;
};

// Shows the login dialog modally; true when it closed with OK. Tests play the user with it.
using TShowLoginDialog = std::function<bool(TLoginFrm&)>;

// Logs in: with the command line allowed and exactly three arguments (after the program's
// name), the first is the login name and the second the password; otherwise, or when those
// do not fit, the login dialog. On success Operator holds the operator. A failed or cancelled
// login leaves Operator as it was. connect: offered in the dialog as "连接设置..."; when it
// saved new settings, *reconnect is set and false returned.
bool Login(bool allowCommandLine, const QStringList& arguments, const TShowLoginDialog& show = {},
           const TConnectSettings& connect = {}, bool* reconnect = nullptr);
// The same with the program's own command line.
bool Login(bool allowCommandLine);
