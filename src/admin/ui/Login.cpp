/*
 * Builds and runs the login dialog: a banner, an editable login-name box, a password field and a
 * red error line. OK checks the typed password on a temporary TOperator loaded by that name, and
 * only when it passes loads the global Operator and stores the name in the ini file as the next
 * default, so a failed try leaves Operator untouched. The free Login function first tries
 * credentials from the command line, then shows the dialog, which may carry a button that closes
 * it to ask the caller to reconnect with new settings.
 */
#include "admin/ui/Login.h"

#include "admin/Operator.h"
#include "admin/OperatorSet.h"
#include "core/AppInfo.h"
#include "core/Errors.h"
#include "grid/ui/qzCtrls.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// QSettings reads the slash as a group separator, so this is key LastLoginId in group Login of the
// file at ConfigFileName().
const QString kLastLoginKey = QStringLiteral("Login/LastLoginId");
} // namespace

TLoginFrm::TLoginFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("登陆"));

    auto* banner = NewNamed<QWidget>("pnlBanner1", Body());
    banner->setAttribute(Qt::WA_StyledBackground);
    banner->setStyleSheet(QStringLiteral(
        "#pnlBanner1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f5f9e, "
        "stop:1 #1b2f4a); border-radius: 4px; }"
        "#pnlBanner1 QLabel { color: white; background: transparent; }"));
    auto* logo = NewNamed<QLabel>("imgLogo1", banner);
    // The pixmap is requested at the widget's device pixel ratio so the 40x40 logo stays sharp on
    // high-DPI screens.
    logo->setPixmap(ProgramPicture(QStringLiteral("logo"), QSize(40, 40), devicePixelRatioF()));
    Label3 = NewNamed<QLabel>("Label3", ProductTitle(), banner);
    QFont titleFont = ProgramFont(18);
    titleFont.setBold(true);
    Label3->setFont(titleFont);
    auto* edition = NewNamed<QLabel>("lblEdition1", Edition(), banner);
    edition->setStyleSheet(QStringLiteral("color: #cfe0f2;"));
    auto* bannerText = new QVBoxLayout;
    bannerText->setSpacing(0);
    bannerText->addWidget(Label3);
    bannerText->addWidget(edition);
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(12, 8, 12, 8);
    bannerLayout->addWidget(logo);
    bannerLayout->addSpacing(6);
    bannerLayout->addLayout(bannerText, 1);

    auto* prompt = NewNamed<QLabel>("Label4", QStringLiteral("请输入您的用户名和密码:"), Body());

    cboUserName1 = NewNamed<TqzComboBox>("cboUserName1", Body());
    cboUserName1->setEditable(true);
    // NoInsert keeps a typed, unknown name out of the drop-down list when Enter is pressed.
    cboUserName1->setInsertPolicy(QComboBox::NoInsert);
    edtPassword1 = NewNamed<TqzEdit>("edtPassword1", Body());
    edtPassword1->setEchoMode(QLineEdit::Password);
    // Enter in the password presses OK
    edtPassword1->TabOnEnter = false;

    auto* form = new QFormLayout;
    form->setContentsMargins(24, 4, 24, 0);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* userLabel = new QLabel(QStringLiteral("用户名(&U)"), Body());
    userLabel->setBuddy(cboUserName1);
    auto* passwordLabel = new QLabel(QStringLiteral("密码(&P)"), Body());
    passwordLabel->setBuddy(edtPassword1);
    form->addRow(userLabel, cboUserName1);
    form->addRow(passwordLabel, edtPassword1);

    // a wrong password is told here, without a box; the line keeps its room so the fixed
    // dialog does not change size
    lblError1 = NewNamed<QLabel>("lblError1", Body());
    lblError1->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblError1->setAlignment(Qt::AlignCenter);
    lblError1->setMinimumHeight(lblError1->fontMetrics().height());

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    layout->addSpacing(4);
    layout->addWidget(prompt);
    layout->addLayout(form);
    layout->addWidget(lblError1);
    layout->addStretch(1);
    // Editing either field empties the error line through QLabel::clear.
    connect(edtPassword1, &QLineEdit::textEdited, lblError1, &QLabel::clear);
    connect(cboUserName1, &QComboBox::editTextChanged, lblError1, &QLabel::clear);

    // The names are read once here, when the dialog is built.
    TOperatorSet operators;
    cboUserName1->addItems(operators.LoginIds());
    const QString last = LastLoginId();
    // With no stored name, for example on the first start or without an ini file, the box shows
    // "sa".
    cboUserName1->setEditText(last.isEmpty() ? QStringLiteral("sa") : last);
    edtPassword1->setFocus();
    resize(351, 226);
}

// Returns an empty string when the file or the key is missing.
QString TLoginFrm::LastLoginId() {
    QSettings ini(ConfigFileName(), QSettings::IniFormat);
    return ini.value(kLastLoginKey).toString();
}

void TLoginFrm::SetLastLoginId(const QString& loginId) {
    // a folder that cannot be written keeps the old name; the login itself goes on
    QSettings ini(ConfigFileName(), QSettings::IniFormat);
    ini.setValue(kLastLoginKey, loginId);
    // sync writes at once rather than when the QSettings object is destroyed; its status is not
    // checked.
    ini.sync();
}

// The typed name is trimmed, so " sa " is looked up as "sa". The global Operator is reloaded by
// the name the probe holds, not by the raw text.
void TLoginFrm::OkBtn1Click() {
    if (!Operator) {
        throw EQzError(QStringLiteral("操作员对象尚未建立."));
    }
    const QString loginId = cboUserName1->currentText().trimmed();
    TOperator probe;
    probe.LoadOperator(loginId);
    if (!probe.Authenticate(edtPassword1->text())) {
        // The dialog stays open; the password is selected so the next keystroke replaces it and,
        // through textEdited, clears this message.
        lblError1->setText(QStringLiteral("用户名或密码不正确"));
        edtPassword1->setFocus();
        edtPassword1->selectAll();
        return;
    }
    Operator->LoadOperator(probe.LoginId);
    SetLastLoginId(probe.LoginId);
    accept();
}

// Each call replaces the stored callback, but the button is created only on the first call with a
// non-empty one. The click handler reads m_connect when it runs, so it always uses the latest
// callback and does nothing once an empty one has been stored.
void TLoginFrm::OfferConnectSettings(TConnectSettings settings) {
    m_connect = std::move(settings);
    if (!m_connect || btnConnect1) {
        return;
    }
    btnConnect1 = NewNamed<QPushButton>("btnConnect1", QStringLiteral("连接设置..."), this);
    // Without autoDefault the button does not become the dialog's default when focused, so Enter
    // keeps pressing OK.
    btnConnect1->setAutoDefault(false);
    // The button goes first in the base form's row named ButtonLayout1; when no such layout exists
    // it stays a child with no layout.
    if (auto* row = findChild<QHBoxLayout*>(QStringLiteral("ButtonLayout1"))) {
        row->insertWidget(0, btnConnect1);
    }
    connect(btnConnect1, &QPushButton::clicked, this, [this] {
        if (m_connect && m_connect(this)) {
            m_reconnect = true;
            // Rejecting makes the dialog's result false, and Login then reports the reconnect
            // request through *reconnect.
            reject();
        }
    });
}

bool Login(bool allowCommandLine, const QStringList& arguments, const TShowLoginDialog& show,
           const TConnectSettings& connect, bool* reconnect) {
    if (!Operator) {
        throw EQzError(QStringLiteral("操作员对象尚未建立."));
    }
    // With "prog bob secret x" the arguments are [bob, secret, x]; bob and secret are tried and
    // the third is not read. A wrong password falls through to the dialog without a message.
    if (allowCommandLine && arguments.size() == 3) {
        TOperator probe;
        probe.LoadOperator(arguments.at(0));
        if (probe.Authenticate(arguments.at(1))) {
            Operator->LoadOperator(probe.LoginId);
            return true;
        }
    }
    TLoginFrm dlg(TaFrm::MainForm());
    dlg.OfferConnectSettings(connect);
    // A non-empty show replaces the modal run, so tests can fill in and close the dialog
    // themselves.
    const bool ok = show ? show(dlg) : ExecModal(dlg) == QDialog::Accepted;
    if (reconnect) {
        *reconnect = dlg.ReconnectRequested();
    }
    // Also false when a show callback returns true after a reconnect request.
    return ok && !dlg.ReconnectRequested();
}

bool Login(bool allowCommandLine) {
    // mid(1) drops the program's own name.
    return Login(allowCommandLine, QCoreApplication::arguments().mid(1));
}
