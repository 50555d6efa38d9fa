/*
 * Provides a dialog for the logged-in operator to change their own password, and the loop that
 * runs it. The dialog itself only checks that the two new entries match. ChangeOwnPassword checks
 * the current password against Operator after each accepted run and, when it is wrong, shows the
 * same dialog again with the typed entries kept. On success it sets the new password on Operator
 * and reports it.
 */
#include "admin/ui/PasswordChangerFrm.h"

#include "admin/Operator.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

TPasswordChangerFrm::TPasswordChangerFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("PasswordChangerFrm"));
    setWindowTitle(QStringLiteral("更改密码"));

    // The user field is read-only, takes no focus and is painted with the window colour, so it
    // reads as plain text.
    edtUser1 = NewNamed<TqzEdit>("edtUser1", Body());
    edtUser1->setReadOnly(true);
    edtUser1->setFocusPolicy(Qt::NoFocus);
    QPalette fixed = edtUser1->palette();
    fixed.setColor(QPalette::Base, fixed.color(QPalette::Window));
    edtUser1->setPalette(fixed);
    // All three password fields share masked echo and a limit of 30 characters.
    auto makePassword = [this](const QString& name) {
        auto* edit = new TqzEdit(Body());
        edit->setObjectName(name);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(30);
        return edit;
    };
    edtOldPassword1 = makePassword(QStringLiteral("edtOldPassword1"));
    edtNewPassword1 = makePassword(QStringLiteral("edtNewPassword1"));
    edtNewPassword2 = makePassword(QStringLiteral("edtNewPassword2"));
    edtNewPassword2->TabOnEnter = false;

    auto* icon = NewNamed<QLabel>("imgKey1", Body());
    icon->setPixmap(ProgramIcon(QStringLiteral("password")).pixmap(QSize(32, 32)));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("当前用户"), edtUser1);
    form->addRow(QStringLiteral("当前密码"), edtOldPassword1);
    form->addRow(QStringLiteral("新密码"), edtNewPassword1);
    form->addRow(QStringLiteral("新密码验证"), edtNewPassword2);
    auto* layout = new QHBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(icon);
    layout->addSpacing(8);
    layout->addLayout(form, 1);

    if (Operator) {
        edtUser1->setText(Operator->LoginId);
    }
    edtOldPassword1->setFocus();
    resize(340, 170);
}

// On a mismatch both new fields are cleared and the method returns without accept, so the dialog
// stays open; the current-password field keeps its text.
void TPasswordChangerFrm::OkBtn1Click() {
    if (edtNewPassword1->text() != edtNewPassword2->text()) {
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("两次输入的新密码不一样,请确认并重新输入."));
        edtNewPassword1->clear();
        edtNewPassword2->clear();
        edtNewPassword1->setFocus();
        return;
    }
    accept();
}

// Throws when no operator is logged in or the operator has an empty LoginId. Each accepted run
// checks the current password; a cancel ends the loop and returns false. For example, a wrong
// current password shows a message, selects that field and reopens the dialog, with the new
// passwords still filled in.
bool ChangeOwnPassword(QWidget* owner) {
    if (!Operator || Operator->LoginId.isEmpty()) {
        throw EQzError(QStringLiteral("当前没有登陆的操作员."));
    }
    TPasswordChangerFrm dlg(owner);
    while (ExecModal(dlg) == QDialog::Accepted) {
        if (!Operator->CheckPassword(dlg.edtOldPassword1->text())) {
            ShowInfo(QStringLiteral("当前密码验证失败,请确认并重新输入."));
            dlg.edtOldPassword1->setFocus();
            dlg.edtOldPassword1->selectAll();
            continue;
        }
        Operator->SetPassword(dlg.edtNewPassword1->text());
        ShowInfo(QStringLiteral("密码更改成功! 下次登陆时请使用新密码."));
        return true;
    }
    return false;
}
