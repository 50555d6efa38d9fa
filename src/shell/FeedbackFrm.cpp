/*
 * Builds the feedback dialog and the helpers that send or save its text. The dialog fills its
 * fields from Company and stores the exit-prompt choice in KeyValue2 as soon as the box changes.
 * FeedbackText turns all fields into one text. OK posts that text with PostReportText and closes
 * the dialog whatever the outcome, while Save As writes the same text to a file.
 */
#include "shell/FeedbackFrm.h"

#include "admin/Company.h"
#include "admin/Httper.h"
#include "admin/InfoTexts.h"
#include "admin/KeyValue2.h"
#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "shell/AboutFrm.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool PostReportText(const QString& text, QString* response) {
    // The busy cursor covers the whole post and is restored before the result is returned.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    THttper http;
    http.Url = THttper::FeedbackUrl(ConfigFileName());
    // The whole report goes out as the single field Data.
    http.Fields << QStringLiteral("Data=") + text;
    const bool ok = http.Post(response);
    QApplication::restoreOverrideCursor();
    return ok;
}

QString PostFailureMessage() {
    return QStringLiteral("对不起,发送失败,请检查网络后重试,或者用\"另存为...\"保存后发送到: ") +
           kVendorSupportMail;
}

void SaveReportText(const QString& text) {
    const QString file = Prompt().SaveFileName(QStringLiteral("另存为"), QDir::homePath(),
                                               QStringLiteral("文本文件(*.txt);;所有文件(*)"));
    // An empty name, as from a cancelled file dialog, writes nothing and shows nothing.
    if (file.isEmpty()) {
        return;
    }
    QFile f(file);
    // a byte-order mark, so that editors of every desktop read the Chinese text
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write("\xEF\xBB\xBF" + text.toUtf8()) < 0) {
        // A failed open and a failed write end in the same message naming the file.
        ShowInfo(QStringLiteral("无法写入文件 %1.").arg(file));
        return;
    }
    f.close();
    ShowInfo(QStringLiteral("已保存到 %1.").arg(file));
}

TFeedbackFrm::TFeedbackFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("FeedbackFrm"));
    setWindowTitle(QStringLiteral("用户反馈表"));
    auto* intro = new QLabel(QStringLiteral("感谢您使用本系统!请告诉我们您的意见和建议:"
                                            "您最常用哪些功能?哪些地方不方便?还希望增加哪些功能?"),
                             Body());
    intro->setWordWrap(true);
    auto edit = [this](const char* name) {
        auto* e = new TqzEdit(Body());
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtCompany1 = edit("edtCompany1");
    edtAddress1 = edit("edtAddress1");
    edtZip1 = edit("edtZip1");
    edtLinkman1 = edit("edtLinkman1");
    edtTel1 = edit("edtTel1");
    edtEmail1 = edit("edtEmail1");
    memNote1 = NewNamed<TqzMemo>("memNote1", Body());
    chkPrompt1 =
        NewNamed<QCheckBox>("chkPrompt1", QStringLiteral("退出系统时请显示此反馈表单"), Body());
    btnSaveAs1 = NewNamed<QPushButton>("btnSaveAs1", QStringLiteral("另存为..."), Body());
    // Kept from becoming the default button when it has focus, so Enter does not save a file by
    // accident.
    btnSaveAs1->setAutoDefault(false);

    // Company and KeyValue2 may be null; the fields then stay empty and the box unchecked.
    if (Company) {
        edtCompany1->setText(Company->CompanyName);
        edtAddress1->setText(Company->Address);
        edtZip1->setText(Company->Zip);
        edtLinkman1->setText(Company->Manager);
        edtTel1->setText(Company->Tel);
    }
    if (KeyValue2) {
        chkPrompt1->setChecked(KeyValue2->FeedbackPrompt());
    }
    // The choice is stored the moment the box changes, even if the dialog is cancelled afterwards.
    connect(chkPrompt1, &QCheckBox::toggled, this, [](bool on) {
        if (KeyValue2) {
            KeyValue2->SetFeedbackPrompt(on);
        }
    });
    // Save As reads the field values at the time of the click.
    connect(btnSaveAs1, &QPushButton::clicked, this, [this] { SaveReportText(Text()); });

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("用户名称："), edtCompany1);
    form->addRow(QStringLiteral("通信地址："), edtAddress1);
    form->addRow(QStringLiteral("邮政编码："), edtZip1);
    form->addRow(QStringLiteral("联系人："), edtLinkman1);
    form->addRow(QStringLiteral("联系电话："), edtTel1);
    form->addRow(QStringLiteral("E-mail："), edtEmail1);
    form->addRow(QStringLiteral("意见建议："), memNote1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkPrompt1);
    bottom->addStretch(1);
    bottom->addWidget(btnSaveAs1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(intro);
    layout->addLayout(form, 1);
    layout->addLayout(bottom);
    resize(480, 440);
}

QString TFeedbackFrm::Text() const {
    RFeedback f;
    f.Company = edtCompany1->text();
    f.Address = edtAddress1->text();
    f.Zip = edtZip1->text();
    f.Linkman = edtLinkman1->text();
    f.LinkTel = edtTel1->text();
    f.Email = edtEmail1->text();
    f.Note = memNote1->toPlainText();
    return FeedbackText(f);
}

void TFeedbackFrm::OkBtn1Click() {
    QString response;
    if (PostReportText(Text(), &response)) {
        Prompt().Message(TPromptKind::Information, QStringLiteral(":) 反馈成功！谢谢您的支持！"));
    } else {
        // The server's own answer is shown when it gave one, otherwise the generic failure text.
        Prompt().Message(TPromptKind::Information,
                         response.isEmpty() ? PostFailureMessage() : response);
    }
    // The dialog closes after either message, so a failed post is not retried from here.
    accept();
}

void ShowFeedback(QWidget* owner) {
    // The dialog lives on the stack for the modal run and is destroyed when ShowFeedback returns.
    TFeedbackFrm frm(owner);
    ExecModal(frm);
}
