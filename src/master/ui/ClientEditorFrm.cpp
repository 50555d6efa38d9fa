/*
 * Edits one client in a modal dialog. The constructor builds a grid form. Load fills the fields
 * and keeps the whole record in m_loaded. Record starts from that copy and overwrites only the
 * edited fields, so fields the form lacks keep their stored values. ApplyInput checks the name and
 * passes Record to the save handler that Execute installs. The district cannot be typed; it is
 * picked through edtDist1's picker behind the "..." button.
 */
#include "master/ui/ClientEditorFrm.h"

#include "grid/ui/qzCtrls.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TClientEditorFrm::TClientEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("ClientEditorFrm"));
    setWindowTitle(QStringLiteral("客户"));
    QWidget* a = FormArea();
    // The third argument is the maximum length in characters; edtZip1, for example, takes at most
    // 6.
    edtName1 = NewEdit(a, "edtName1", 50);
    edtLookId1 = NewEdit(a, "edtLookId1", 20);
    edtLinkman1 = NewEdit(a, "edtLinkman1", 30);
    edtTel1 = NewEdit(a, "edtTel1", 50);
    edtFax1 = NewEdit(a, "edtFax1", 50);
    edtAddr1 = NewEdit(a, "edtAddr1", 50);
    edtZip1 = NewEdit(a, "edtZip1", 6);
    edtBank1 = NewEdit(a, "edtBank1", 50);
    edtBankId1 = NewEdit(a, "edtBankId1", 30);
    edtUrl1 = NewEdit(a, "edtUrl1", 50);
    edtEmail1 = NewEdit(a, "edtEmail1", 50);
    edtNote1 = NewNamed<TqzMemo>("edtNote1", a);
    edtNote1->setMinimumHeight(60);
    // The district field is read-only, so the district changes only through PickDistrict.
    edtDist1 = NewNamed<TEdit>("edtDist1", a);
    edtDist1->setReadOnly(true);
    btnDist1 = NewNamed<QPushButton>("btnDist1", QStringLiteral("..."), a);
    btnDist1->setAutoDefault(false);
    btnDist1->setFixedWidth(28);

    auto* grid = new QGridLayout;
    AddGridRow(grid, 0, QStringLiteral("单位名称*"), edtName1);
    grid->addWidget(GridLabel(QStringLiteral("助查码")), 1, 0);
    grid->addWidget(edtLookId1, 1, 1);
    grid->addWidget(GridLabel(QStringLiteral("区域")), 1, 2);
    // The "..." click runs DistBtn1Click through PickBox, which guards it.
    grid->addLayout(PickBox(edtDist1, btnDist1, [this] { DistBtn1Click(); }), 1, 3);
    AddGridRow(grid, 2, QStringLiteral("联系人"), edtLinkman1, QStringLiteral("联系电话"), edtTel1);
    AddGridRow(grid, 3, QStringLiteral("传真号码"), edtFax1, QStringLiteral("邮编"), edtZip1);
    AddGridRow(grid, 4, QStringLiteral("联系地址"), edtAddr1);
    AddGridRow(grid, 5, QStringLiteral("开户银行"), edtBank1, QStringLiteral("银行帐号"),
               edtBankId1);
    AddGridRow(grid, 6, QStringLiteral("网址"), edtUrl1, QStringLiteral("电子邮件"), edtEmail1);
    auto* noteLabel = GridLabel(QStringLiteral("备注"));
    noteLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(noteLabel, 7, 0);
    // The memo spans columns 1 to 3, the full width next to its top-aligned caption.
    grid->addWidget(edtNote1, 7, 1, 1, 3);
    // Columns 1 and 3 hold the fields and share the extra width, while the caption columns keep
    // their natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    Form()->addRow(grid);

    // Tab reaches 确定 and 取消 before the district field and its button, which are last in the chain.
    SetTabChain({edtName1, edtLookId1, edtLinkman1, edtTel1, edtFax1, edtAddr1, edtZip1, edtBank1,
                 edtBankId1, edtUrl1, edtEmail1, edtNote1, btnOk1, btnCancel1, edtDist1, btnDist1});
    resize(540, 340);
}

void TClientEditorFrm::Load(const RClient& r) {
    m_loaded = r;
    edtName1->setText(r.Name);
    edtLookId1->setText(r.LookId);
    edtLinkman1->setText(r.Linkman);
    edtTel1->setText(r.Tel);
    edtFax1->setText(r.Fax);
    edtAddr1->setText(r.Addr);
    edtZip1->setText(r.Zip);
    edtBank1->setText(r.Bank);
    edtBankId1->setText(r.BankId);
    edtUrl1->setText(r.Url);
    edtEmail1->setText(r.Email);
    edtNote1->setPlainText(r.Note);
    RDistrict d;
    // A client without a district loads as district Id 0. Path is set to the name because the
    // client record carries no separate path.
    d.Id = r.DistId.value_or(0);
    d.Code = r.DistCode;
    d.Name = r.DistName;
    d.Path = r.DistName;
    edtDist1->ShowDistrict(d);
    // The name field takes the focus because it is the one required field.
    edtName1->setFocus();
}

RClient TClientEditorFrm::Record() const {
    // Starting from m_loaded carries every field this form does not show into the saved record.
    RClient r = m_loaded; // the tax number and legal person stay as stored
    r.Name = edtName1->text();
    r.LookId = edtLookId1->text();
    r.Linkman = edtLinkman1->text();
    r.Tel = edtTel1->text();
    r.Fax = edtFax1->text();
    r.Addr = edtAddr1->text();
    r.Zip = edtZip1->text();
    r.Bank = edtBank1->text();
    r.BankId = edtBankId1->text();
    r.Url = edtUrl1->text();
    r.Email = edtEmail1->text();
    r.Note = edtNote1->toPlainText();
    RDistrict d;
    edtDist1->GetDistrict(d);
    // DistId is always assigned after editing, taking whatever Id the district field reports.
    r.DistId = d.Id;
    r.DistCode = d.Code;
    r.DistName = d.Name;
    return r;
}

bool TClientEditorFrm::ApplyInput() {
    // A blank or whitespace-only name shows the message, focuses the field and returns false,
    // which keeps the dialog open.
    if (!RequireName(edtName1, edtName1->text())) {
        return false;
    }
    // The result is the save handler's; false keeps the editor open.
    return Save(Record());
}

void TClientEditorFrm::DistBtn1Click() {
    edtDist1->PickDistrict();
}

bool TClientEditorFrm::Execute(const RClient& r, TSave save, QWidget* owner) {
    // Right 10 is checked when the editor opens, not just when the list window opened.
    RequireRight(10);
    // Run builds the editor on owner, calls Load(r), installs the handler and runs the dialog
    // modally.
    return Run<TClientEditorFrm>(owner, std::move(save), r);
}
