#include "master/ui/ClientEditorFrm.h"

#include "grid/ui/qzCtrls.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "widgets/ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

TqzEdit* NewEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new TqzEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TClientEditorFrm::TClientEditorFrm(QWidget* parent) : TEditorFrm(parent) {
    setObjectName(QStringLiteral("ClientEditorFrm"));
    setWindowTitle(QStringLiteral("客户"));
    QWidget* a = FormArea();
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
    edtNote1 = new TqzMemo(a);
    edtNote1->setObjectName(QStringLiteral("edtNote1"));
    edtNote1->setMinimumHeight(60);
    edtDist1 = new TEdit(a);
    edtDist1->setObjectName(QStringLiteral("edtDist1"));
    edtDist1->setReadOnly(true);
    btnDist1 = new QPushButton(QStringLiteral("..."), a);
    btnDist1->setObjectName(QStringLiteral("btnDist1"));
    btnDist1->setAutoDefault(false);
    btnDist1->setFixedWidth(28);

    auto* grid = new QGridLayout;
    auto label = [a](const QString& text) {
        auto* l = new QLabel(text, a);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto* dist = new QHBoxLayout;
    dist->setSpacing(2);
    dist->addWidget(edtDist1, 1);
    dist->addWidget(btnDist1);
    grid->addWidget(label(QStringLiteral("单位名称*")), 0, 0);
    grid->addWidget(edtName1, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("助查码")), 1, 0);
    grid->addWidget(edtLookId1, 1, 1);
    grid->addWidget(label(QStringLiteral("区域")), 1, 2);
    grid->addLayout(dist, 1, 3);
    grid->addWidget(label(QStringLiteral("联系人")), 2, 0);
    grid->addWidget(edtLinkman1, 2, 1);
    grid->addWidget(label(QStringLiteral("联系电话")), 2, 2);
    grid->addWidget(edtTel1, 2, 3);
    grid->addWidget(label(QStringLiteral("传真号码")), 3, 0);
    grid->addWidget(edtFax1, 3, 1);
    grid->addWidget(label(QStringLiteral("邮编")), 3, 2);
    grid->addWidget(edtZip1, 3, 3);
    grid->addWidget(label(QStringLiteral("联系地址")), 4, 0);
    grid->addWidget(edtAddr1, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("开户银行")), 5, 0);
    grid->addWidget(edtBank1, 5, 1);
    grid->addWidget(label(QStringLiteral("银行帐号")), 5, 2);
    grid->addWidget(edtBankId1, 5, 3);
    grid->addWidget(label(QStringLiteral("网址")), 6, 0);
    grid->addWidget(edtUrl1, 6, 1);
    grid->addWidget(label(QStringLiteral("电子邮件")), 6, 2);
    grid->addWidget(edtEmail1, 6, 3);
    auto* noteLabel = label(QStringLiteral("备注"));
    noteLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(noteLabel, 7, 0);
    grid->addWidget(edtNote1, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    Form()->addRow(grid);

    const QList<QWidget*> order{edtName1, edtLookId1, edtLinkman1, edtTel1, edtFax1,   edtAddr1,
                                edtZip1,  edtBank1,   edtBankId1,  edtUrl1, edtEmail1, edtNote1,
                                btnOk1,   btnCancel1, edtDist1,    btnDist1};
    for (int i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    connect(btnDist1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { DistBtn1Click(); }); });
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
    d.Id = r.DistId.value_or(0);
    d.Code = r.DistCode;
    d.Name = r.DistName;
    d.Path = r.DistName;
    edtDist1->ShowDistrict(d);
    edtName1->setFocus();
}

RClient TClientEditorFrm::Record() const {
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
    r.DistId = d.Id;
    r.DistCode = d.Code;
    r.DistName = d.Name;
    return r;
}

bool TClientEditorFrm::ApplyInput() {
    if (!RequireName(edtName1, edtName1->text())) {
        return false;
    }
    RClient r = Record();
    return m_save && m_save(r);
}

void TClientEditorFrm::DistBtn1Click() {
    edtDist1->PickDistrict();
}

bool TClientEditorFrm::Execute(const RClient& r, std::function<bool(RClient&)> save,
                               QWidget* owner) {
    RequireRight(10);
    TClientEditorFrm frm(owner);
    frm.Load(r);
    frm.m_save = std::move(save);
    return ExecModal(frm) == QDialog::Accepted;
}
