/*
 * Five small master-record editors built on TRecEditorFrm share one pattern. The constructor lays
 * its edits out as rows of Form() inside FormArea(), and Load copies a record into them, keeping
 * its Id in m_id. ApplyInput checks the name and passes the rebuilt record to the save callback.
 * The static Execute hands the owner, the save callback and the Load arguments to Run. The
 * employee, department and bank editors check a right in Execute before that.
 */
#include "master/ui/SmallEditors.h"

#include "core/Common.h"
#include "grid/ui/qzCtrls.h"
#include "master/ui/MasterLists.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QComboBox>
#include <QFormLayout>

// ---------------------------------------------------------------- employee

TEmpEditorFrm::TEmpEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("EmpEditorFrm"));
    setWindowTitle(QStringLiteral("职员"));
    edtName1 = NewEdit(FormArea(), "edtName1", 30);
    cbxSex1 = NewNamed<TqzComboBox>("cbxSex1", FormArea());
    // Editable so a stored value outside the two listed entries is still shown and saved as typed.
    cbxSex1->setEditable(true);
    cbxSex1->addItems({QStringLiteral("男"), QStringLiteral("女")});
    edtTel1 = NewEdit(FormArea(), "edtTel1", 30);
    edtAddr1 = NewEdit(FormArea(), "edtAddr1", 50);
    edtNote1 = NewNamed<TqzMemo>("edtNote1", FormArea());
    Form()->addRow(QStringLiteral("姓名*"), edtName1);
    Form()->addRow(QStringLiteral("性别"), cbxSex1);
    Form()->addRow(QStringLiteral("联系电话"), edtTel1);
    Form()->addRow(QStringLiteral("联系地址"), edtAddr1);
    Form()->addRow(QStringLiteral("备注"), edtNote1);
    resize(360, 300);
}

// m_id is the only loaded value not shown in a widget; Record and ApplyInput copy it back so the
// save receives the same Id.
void TEmpEditorFrm::Load(const REmployee& r) {
    m_id = r.Id;
    edtName1->setText(r.Name);
    // On an editable combo this sets the edit text even when r.Sex matches neither item.
    cbxSex1->setCurrentText(r.Sex);
    edtTel1->setText(r.Tel);
    edtAddr1->setText(r.Addr);
    edtNote1->setPlainText(r.Note);
    edtName1->setFocus();
}

// Rebuilt entirely from the widgets plus m_id, so any REmployee field this form does not show is
// left at its default.
REmployee TEmpEditorFrm::Record() const {
    REmployee r;
    r.Id = m_id;
    r.Name = edtName1->text();
    r.Sex = cbxSex1->currentText();
    r.Tel = edtTel1->text();
    r.Addr = edtAddr1->text();
    r.Note = edtNote1->toPlainText();
    return r;
}

bool TEmpEditorFrm::ApplyInput() {
    // Short-circuits: Save runs only after RequireName accepts the name, and the result is then
    // Save's.
    return RequireName(edtName1, edtName1->text()) && Save(Record());
}

bool TEmpEditorFrm::Execute(const REmployee& r, TSave save, QWidget* owner) {
    // The right is checked before Run builds the editor.
    RequireRight(11);
    return Run<TEmpEditorFrm>(owner, std::move(save), r);
}

// ---------------------------------------------------------------- department

THouseEditorFrm::THouseEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("HouseEditorFrm"));
    setWindowTitle(QStringLiteral("部门"));
    edtName1 = NewEdit(FormArea(), "edtName1", 20);
    edtMgr1 = NewEdit(FormArea(), "edtMgr1", 30);
    edtTel1 = NewEdit(FormArea(), "edtTel1", 50);
    edtAddr1 = NewEdit(FormArea(), "edtAddr1", 50);
    edtNote1 = NewEdit(FormArea(), "edtNote1", 50);
    Form()->addRow(QStringLiteral("名称*"), edtName1);
    Form()->addRow(QStringLiteral("负责人"), edtMgr1);
    Form()->addRow(QStringLiteral("电话"), edtTel1);
    Form()->addRow(QStringLiteral("地址"), edtAddr1);
    Form()->addRow(QStringLiteral("备注"), edtNote1);
    resize(360, 220);
}

void THouseEditorFrm::Load(const RHouse& r) {
    m_id = r.Id;
    edtName1->setText(r.Name);
    edtMgr1->setText(r.Mgr);
    edtTel1->setText(r.Tel);
    edtAddr1->setText(r.Addr);
    edtNote1->setText(r.Note);
    edtName1->setFocus();
}

RHouse THouseEditorFrm::Record() const {
    RHouse r;
    r.Id = m_id;
    r.Name = edtName1->text();
    r.Mgr = edtMgr1->text();
    r.Tel = edtTel1->text();
    r.Addr = edtAddr1->text();
    r.Note = edtNote1->text();
    return r;
}

bool THouseEditorFrm::ApplyInput() {
    return RequireName(edtName1, edtName1->text()) && Save(Record());
}

bool THouseEditorFrm::Execute(const RHouse& r, TSave save, QWidget* owner) {
    RequireRight(12);
    return Run<THouseEditorFrm>(owner, std::move(save), r);
}

// ---------------------------------------------------------------- bank account

TBankEditorFrm::TBankEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("BankEditorFrm"));
    setWindowTitle(QStringLiteral("账户"));
    edtName1 = NewEdit(FormArea(), "edtName1", 30);
    edtNote1 = NewEdit(FormArea(), "edtNote1", 50);
    Form()->addRow(QStringLiteral("帐户名称"), edtName1);
    Form()->addRow(QStringLiteral("备注"), edtNote1);
    resize(340, 140);
}

void TBankEditorFrm::Load(const RBank& r) {
    m_id = r.Id;
    edtName1->setText(r.Name);
    edtNote1->setText(r.Note);
    edtName1->setFocus();
}

// With no Record helper, the bank record is assembled here after the name check.
bool TBankEditorFrm::ApplyInput() {
    if (!RequireName(edtName1, edtName1->text())) {
        return false;
    }
    RBank r;
    r.Id = m_id;
    r.Name = edtName1->text();
    r.Note = edtNote1->text();
    return Save(r);
}

bool TBankEditorFrm::Execute(const RBank& r, TSave save, QWidget* owner) {
    RequireRight(52);
    return Run<TBankEditorFrm>(owner, std::move(save), r);
}

// ---------------------------------------------------------------- items

TFnItemEditorFrm::TFnItemEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("FnItemEditorFrm"));
    edtName1 = NewEdit(FormArea(), "edtName1", 30);
    edtNote1 = NewEdit(FormArea(), "edtNote1", 50);
    Form()->addRow(QStringLiteral("名称"), edtName1);
    Form()->addRow(QStringLiteral("备注"), edtNote1);
    resize(340, 140);
}

void TFnItemEditorFrm::Load(int id, const QString& name, const QString& note) {
    m_id = id;
    // An Id above zero means an existing item; zero or negative gets the add title.
    setWindowTitle(id > 0 ? QStringLiteral("修改") : QStringLiteral("添加"));
    edtName1->setText(name);
    edtNote1->setText(note);
    edtName1->setFocus();
}

bool TFnItemEditorFrm::ApplyInput() {
    if (!RequireName(edtName1, edtName1->text())) {
        return false;
    }
    // The callback takes id by reference so it can hand back the id of a newly stored item. m_id
    // is updated only when the callback reports success, and an empty callback makes the save
    // fail.
    int id = m_id;
    if (!m_save || !m_save(id, edtName1->text(), edtNote1->text())) {
        return false;
    }
    m_id = id;
    return true;
}

bool TFnItemEditorFrm::Execute(int id, const QString& name, const QString& note, TSave save,
                               QWidget* owner) {
    return Run<TFnItemEditorFrm>(owner, std::move(save), id, name, note);
}

// ---------------------------------------------------------------- packing unit

TUnitEditorFrm::TUnitEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("UnitEditorFrm"));
    setWindowTitle(QStringLiteral("包装单位"));
    edtName1 = NewEdit(FormArea(), "edtName1", 30);
    // etNumber makes the rate a numeric edit, written with SetAsDouble and read with AsDouble.
    edtRate1 = NewEdit(FormArea(), "edtRate1", 0, etNumber);
    edtNote1 = NewEdit(FormArea(), "edtNote1", 50);
    Form()->addRow(QStringLiteral("单位名称"), edtName1);
    Form()->addRow(QStringLiteral("基本单位换算率"), edtRate1);
    Form()->addRow(QStringLiteral("备注"), edtNote1);
    resize(340, 170);
}

void TUnitEditorFrm::Load(const RUnit& r) {
    m_id = r.Id;
    edtName1->setText(r.Name);
    edtRate1->SetAsDouble(r.Rate);
    edtNote1->setText(r.Note);
    edtName1->setFocus();
}

bool TUnitEditorFrm::ApplyInput() {
    // Whitespace-only names count as empty.
    if (edtName1->text().trimmed().isEmpty()) {
        ShowMustFill(edtName1, QStringLiteral("单位名称"));
        return false;
    }
    // Zero and negative rates are rejected, e.g. 0 or -1, while 0.5 or 12 pass.
    if (edtRate1->AsDouble() <= 0) {
        // quantities in base units are quantity × rate: a rate of 0 would lose them
        ShowInfo(QStringLiteral("基本单位换算率必须大于 0"));
        edtRate1->setFocus();
        return false;
    }
    RUnit r;
    r.Id = m_id;
    r.Name = edtName1->text();
    r.Rate = edtRate1->AsDouble();
    r.Note = edtNote1->text();
    return Save(r);
}

bool TUnitEditorFrm::Execute(const RUnit& r, TSave save, QWidget* owner) {
    return Run<TUnitEditorFrm>(owner, std::move(save), r);
}
