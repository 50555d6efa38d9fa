/*
 * Edits one TLink that is held by reference, so the caller's object receives the saved values. The
 * constructor fills the fields from the link, or uses defaults when Id < 0. The two radio buttons
 * choose between a web link and a file, and KindChanged enables the matching fields. OkBtn1Click
 * validates through TLink::CheckFields, writes the trimmed values into the link, and then inserts
 * or updates it before accepting. EditLink runs the dialog and reports whether it was accepted.
 */
#include "admin/ui/ToolEditorFrm.h"

#include "admin/Link.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TToolEditorFrm::TToolEditorFrm(TLink& link, QWidget* parent) : TADlgFrm(parent), m_link(link) {
    setObjectName(QStringLiteral("ToolEditorFrm"));
    setWindowTitle(QStringLiteral("工具属性"));
    auto edit = [this](const char* name, int maxLength) {
        auto* e = new TqzEdit(Body());
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    edtTitle1 = edit("edtTitle1", 50);
    edtUrl1 = edit("edtUrl1", 255);
    edtFile1 = edit("edtFile1", 255);
    edtNote1 = edit("edtNote1", 100);
    rbWeb1 = NewNamed<QRadioButton>("rbWeb1", QStringLiteral("网页链接"), Body());
    rbFile1 = NewNamed<QRadioButton>("rbFile1", QStringLiteral("文档或应用程序"), Body());
    // The group makes the two kind buttons exclusive; it owns no ids because only rbWeb1's checked
    // state is read.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(rbWeb1);
    kinds->addButton(rbFile1);
    btnBrowse1 = NewNamed<QPushButton>("btnBrowse1", QStringLiteral("浏览(&D)..."), Body());
    // A Browse button that is not auto-default does not become the dialog's default button when it
    // has focus.
    btnBrowse1->setAutoDefault(false);
    auto hint = [this](const QString& text) {
        auto* l = new QLabel(text, Body());
        l->setStyleSheet(QStringLiteral("color: #667788;"));
        return l;
    };

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(QStringLiteral("标题"), Body()), 0, 0, Qt::AlignRight);
    grid->addWidget(edtTitle1, 0, 1);
    grid->addWidget(hint(QStringLiteral("(必填)")), 0, 2);
    grid->addWidget(rbWeb1, 1, 1);
    grid->addWidget(edtUrl1, 2, 1);
    grid->addWidget(hint(QStringLiteral("(网址)")), 2, 2);
    grid->addWidget(rbFile1, 3, 1);
    grid->addWidget(edtFile1, 4, 1);
    grid->addWidget(btnBrowse1, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("描述"), Body()), 5, 0, Qt::AlignRight);
    grid->addWidget(edtNote1, 5, 1, 1, 2);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(grid);
    layout->addStretch(1);

    // One click fires both toggled signals, one for the button turned off and one for the button
    // turned on; KindChanged only reads rbWeb1, so running it twice gives the same result.
    connect(rbWeb1, &QRadioButton::toggled, this, [this] { KindChanged(); });
    connect(rbFile1, &QRadioButton::toggled, this, [this] { KindChanged(); });
    connect(btnBrowse1, &QPushButton::clicked, this, [this] {
        // The browser starts in the folder of the current file text; a cancelled browse returns an
        // empty name, which leaves the field unchanged.
        const QString file = Prompt().OpenFileName(QStringLiteral("浏览"),
                                                   QFileInfo(edtFile1->text()).absolutePath(),
                                                   QStringLiteral("所有文件(*)"));
        if (!file.isEmpty()) {
            edtFile1->setText(file);
        }
    });

    if (link.Id < 0) {
        edtUrl1->setText(QStringLiteral("http://"));
        rbWeb1->setChecked(true);
    } else {
        edtTitle1->setText(link.Title);
        edtUrl1->setText(link.lpParameters);
        edtFile1->setText(link.lpFile);
        edtNote1->setText(link.Note);
        (link.IsWebLink() ? rbWeb1 : rbFile1)->setChecked(true);
    }
    // Called directly so the enabled states are right even when no toggled signal fired.
    KindChanged();
    resize(440, 260);
}

// In web mode the file field is overwritten with kWebLinkFile. Switching back to file mode keeps
// that text, so the user has to replace it.
void TToolEditorFrm::KindChanged() {
    const bool web = rbWeb1->isChecked();
    edtUrl1->setEnabled(web);
    edtFile1->setEnabled(!web);
    btnBrowse1->setEnabled(!web);
    if (web) {
        edtFile1->setText(kWebLinkFile);
    }
}

// Any problem keeps the dialog open with nothing saved. For a web link, lpFile is forced to
// kWebLinkFile and the URL goes into lpParameters. In file mode, the disabled URL field's text is
// still stored as parameters.
void TToolEditorFrm::OkBtn1Click() {
    const bool web = rbWeb1->isChecked();
    const QStringList problems =
        TLink::CheckFields(edtTitle1->text(), web, edtUrl1->text(), edtFile1->text());
    if (!problems.isEmpty()) {
        Prompt().Message(TPromptKind::Information, TLink::ProblemsText(problems));
        return;
    }
    m_link.Title = edtTitle1->text().trimmed();
    m_link.lpFile = web ? kWebLinkFile : edtFile1->text().trimmed();
    m_link.lpParameters = edtUrl1->text().trimmed();
    // the untouched "http://" of a new entry is no parameter for a program
    if (!web && m_link.lpParameters == QLatin1String("http://")) {
        m_link.lpParameters.clear();
    }
    m_link.Note = edtNote1->text().trimmed();
    // Id < 0 marks a new entry, which is inserted; every other entry is updated.
    if (m_link.Id < 0) {
        m_link.InsertLink();
    } else {
        m_link.UpdateLink();
    }
    accept();
}

// Accept happens only after the insert or update, so true means the link was stored.
bool EditLink(TLink& link, QWidget* owner) {
    TToolEditorFrm frm(link, owner);
    return ExecModal(frm) == QDialog::Accepted;
}
