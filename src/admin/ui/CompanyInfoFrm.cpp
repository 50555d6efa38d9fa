/*
 * Shows the company's details in a dialog filled from a TCompany and written back to one.
 * EditCompany loads the process-wide Company, applies read-only mode and loops on the dialog. On
 * OK it copies the fields into Company and calls SaveCompany. An EQzError shows its message,
 * reloads Company and opens the window again. Read-only mode and Cancel both return false without
 * saving.
 */
#include "admin/ui/CompanyInfoFrm.h"

#include "admin/Company.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "grid/ui/qzCtrls.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCompanyInfoFrm::TCompanyInfoFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));

    // Every single-line field is built the same way, differing only in its name and the most
    // characters it accepts.
    auto makeEdit = [this](const QString& name, int maxLength) {
        auto* edit = new TqzEdit(Body());
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        return edit;
    };
    // The limits cap input: 100 characters for name and address, 50 for phone and fax, 30 for the
    // manager, 10 for the zip code.
    edtCompanyName1 = makeEdit(QStringLiteral("edtCompanyName1"), 100);
    edtManager1 = makeEdit(QStringLiteral("edtManager1"), 30);
    edtTel1 = makeEdit(QStringLiteral("edtTel1"), 50);
    edtFax1 = makeEdit(QStringLiteral("edtFax1"), 50);
    edtAddress1 = makeEdit(QStringLiteral("edtAddress1"), 100);
    edtZip1 = makeEdit(QStringLiteral("edtZip1"), 10);
    memProfile1 = NewNamed<TqzMemo>("memProfile1", Body());
    memProfile1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* icon = NewNamed<QLabel>("imgCompany1", Body());
    icon->setPixmap(ProgramIcon(QStringLiteral("company")).pixmap(QSize(32, 32)));
    auto* intro =
        new QLabel(QStringLiteral("企业名称等信息将打印在各类单据和报表上,请如实填写."), Body());
    intro->setObjectName(QStringLiteral("lblIntro1"));
    intro->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(6);
    top->addWidget(intro, 1);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("企业名称"), edtCompanyName1);
    form->addRow(QStringLiteral("负责人"), edtManager1);
    auto* phones = new QHBoxLayout;
    phones->addWidget(edtTel1, 1);
    phones->addWidget(new QLabel(QStringLiteral("传真号码"), Body()));
    phones->addWidget(edtFax1, 1);
    form->addRow(QStringLiteral("联系电话"), phones);
    auto* address = new QHBoxLayout;
    address->addWidget(edtAddress1, 1);
    address->addWidget(new QLabel(QStringLiteral("邮编"), Body()));
    address->addWidget(edtZip1);
    edtZip1->setMaximumWidth(90);
    form->addRow(QStringLiteral("地址"), address);
    form->addRow(QStringLiteral("公司简介"), memProfile1);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addSpacing(4);
    layout->addLayout(form, 1);
    // The name field has focus when the window opens.
    edtCompanyName1->setFocus();
    resize(460, 340);
}

void TCompanyInfoFrm::LoadFrom(const TCompany& company) {
    edtCompanyName1->setText(company.CompanyName);
    edtManager1->setText(company.Manager);
    edtTel1->setText(company.Tel);
    edtFax1->setText(company.Fax);
    edtAddress1->setText(company.Address);
    edtZip1->setText(company.Zip);
    memProfile1->setPlainText(company.Profile);
}

void TCompanyInfoFrm::SaveTo(TCompany& company) const {
    // The single-line fields are trimmed. The profile is kept as typed, so its line layout stays.
    company.CompanyName = edtCompanyName1->text().trimmed();
    company.Manager = edtManager1->text().trimmed();
    company.Tel = edtTel1->text().trimmed();
    company.Fax = edtFax1->text().trimmed();
    company.Address = edtAddress1->text().trimmed();
    company.Zip = edtZip1->text().trimmed();
    company.Profile = memProfile1->toPlainText();
}

void TCompanyInfoFrm::SetReadOnly(bool readOnly) {
    for (TqzEdit* e : {edtCompanyName1, edtManager1, edtTel1, edtFax1, edtAddress1, edtZip1}) {
        e->setReadOnly(readOnly);
    }
    memProfile1->setReadOnly(readOnly);
    // In read-only mode OK is disabled and Cancel becomes the default, so Enter closes the window.
    btnOk1->setEnabled(!readOnly);
    if (readOnly) {
        btnCancel1->setDefault(true);
    }
}

bool EditCompany(bool readOnly, QWidget* owner) {
    // Throws before any window appears when no Company exists.
    if (!Company) {
        throw EQzError(QStringLiteral("公司信息对象尚未建立."));
    }
    TCompanyInfoFrm frm(owner);
    frm.LoadFrom(*Company);
    frm.SetReadOnly(readOnly);
    // With readOnly set, the loop condition is false after the first close, so nothing is saved
    // and false is returned.
    while (ExecModal(frm) == QDialog::Accepted && !readOnly) {
        try {
            // Company receives the typed values before SaveCompany. If the save fails, it holds
            // them until LoadCompany below restores the stored ones.
            frm.SaveTo(*Company);
            Company->SaveCompany();
            return true;
        } catch (const EAbort&) {
            throw;
        } catch (const EQzError& e) {
            ShowInfo(e.Message());
            // the stored values again; the window keeps what the user typed
            Company->LoadCompany();
        }
    }
    return false;
}
