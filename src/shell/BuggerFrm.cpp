/*
 * Builds the error report dialog. It gathers product, edition, OS, company, the active window and
 * control, the exception class and message, and the time into an RErrorReport. ErrorReportText
 * renders that record, and the text is shown in an editable memo. The user can save the text
 * elsewhere, or press OK to post it with PostReportText; the outcome is shown and the dialog
 * closes. ShowErrorReport is the entry point and runs the dialog modally.
 */
#include "shell/BuggerFrm.h"

#include "admin/Company.h"
#include "admin/InfoTexts.h"
#include "core/AppInfo.h"
#include "core/Common.h"
#include "grid/ui/qzCtrls.h"
#include "shell/FeedbackFrm.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString NameOf(const QWidget* w) {
    if (!w) {
        return QString();
    }
    // A widget with no object name is reported by its Qt class name, for example "QLineEdit". Null
    // gives an empty string.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

} // namespace

TBuggerFrm::TBuggerFrm(const QString& message, const QString& className, QWidget* parent)
    : TADlgFrm(parent) {
    setObjectName(QStringLiteral("BuggerFrm"));
    setWindowTitle(QStringLiteral("错误与缺陷报告"));
    RErrorReport r;
    r.ProductName = ProductTitle();
    r.ProductVersion = Edition() + QLatin1Char(' ') + BuildText();
    r.OS = OsDescription();
    // With no Company loaded, the company name is left empty.
    r.CompanyName = Company ? Company->CompanyName : QString();
    // the question before this window may have taken the activation away: then the modal
    // window or the main window was the one at work
    QWidget* form = QApplication::activeWindow();
    if (!form) {
        form = QApplication::activeModalWidget();
    }
    if (!form) {
        form = TaFrm::MainForm();
    }
    r.ActiveForm = NameOf(form);
    // Prefers the application-wide focus widget, then the focus widget remembered by the chosen
    // window. It is null when no window was found.
    r.ActiveControl = NameOf(QApplication::focusWidget() ? QApplication::focusWidget()
                                                         : (form ? form->focusWidget() : nullptr));
    r.ExceptionClass = className;
    r.ExceptionDescribe = message;
    r.ExceptionTime = QDateTime::currentDateTime();

    auto* icon = new QLabel(Body());
    icon->setPixmap(ProgramIcon(QStringLiteral("feedback")).pixmap(QSize(32, 32)));
    auto* head = new QLabel(QStringLiteral("使用在线报告工具！"), Body());
    QFont bold = head->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    head->setFont(bold);
    auto* welcome = new QLabel(QStringLiteral("欢迎"), Body());
    auto* ask =
        new QLabel(QStringLiteral("请将以下信息反馈给我们，以便能帮助我们解决此问题："), Body());
    memReport1 = NewNamed<TqzMemo>("memReport1", Body());
    memReport1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = memReport1->font();
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")});
    memReport1->setFont(mono);
    QString text = ErrorReportText(r);
    // The memo works with \n line ends, and OkBtn1Click turns them back into \r\n before posting.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memReport1->setPlainText(text);
    auto* thanks = new QLabel(QStringLiteral("谢谢您的支持！我们将做得更好！"), Body());
    btnSaveAs1 = NewNamed<QPushButton>("btnSaveAs1", QStringLiteral("另存为..."), Body());
    // Not auto-default, so Enter in the dialog does not trigger the save.
    btnSaveAs1->setAutoDefault(false);
    connect(btnSaveAs1, &QPushButton::clicked, this,
            [this] { SaveReportText(memReport1->toPlainText()); });

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* heads = new QVBoxLayout;
    heads->addWidget(head);
    heads->addWidget(welcome);
    top->addLayout(heads, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(thanks, 1);
    bottom->addWidget(btnSaveAs1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(ask);
    layout->addWidget(memReport1, 1);
    layout->addLayout(bottom);
    resize(600, 520);
}

void TBuggerFrm::OkBtn1Click() {
    QString text = memReport1->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString response;
    if (PostReportText(text, &response)) {
        ShowInfo(QStringLiteral("报告成功！我们会尽快处理并与您联系，谢谢！"));
    } else {
        // A failed post shows the server's answer when there is one, otherwise PostFailureMessage.
        ShowInfo(response.isEmpty() ? PostFailureMessage() : response);
    }
    // The dialog closes after either outcome; a failed post cannot be retried from it.
    accept();
}

void ShowErrorReport(const QString& message, const QString& className) {
    TBuggerFrm frm(message, className);
    ExecModal(frm);
}
