/*
 * Builds the operator properties dialog: four identity fields, two password fields and a checkable
 * list of rights built from RightList, each item holding its right number. SetOperator fills every
 * field and check from the caller's values and rights string, the getters read them back, and
 * Rights turns the checked items into a string with TOperator::BuildRights. OK only checks for a
 * non-empty login name and matching passwords; saving is left to the caller. One editor is meant
 * to be reused, so SetOperator or Clear must come before each showing to reset text, checks, the
 * hint and the login field's state.
 */
#include "admin/ui/OperatorEditorFrm.h"

#include "admin/Operator.h"
#include "core/Common.h"
#include "grid/ui/qzCtrls.h"
#include "sales/BillGuard.h"
#include "widgets/Named.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// A function-local static, built on first call and shared by every editor. The list order only
// sets display order and the order of numbers in Rights(); the stored meaning of a right is its
// number.
const QList<TRightDef>& TOperatorEditorFrm::RightList() {
    // two rights a line
    // clang-format off
    static const QList<TRightDef> rights = {
        {QStringLiteral("部门设置"), 12},         {QStringLiteral("货品分类设置"), 13},
        {QStringLiteral("货品资料设置"), 14},     {QStringLiteral("客户资料设置"), 10},
        {QStringLiteral("职员资料设置"), 11},     {QStringLiteral("银行账户设置"), 52},
        {QStringLiteral("其他应收项目设置"), 61}, {QStringLiteral("费用项目设置"), 61},
        {QStringLiteral("包装单位设置"), 62},     {QStringLiteral("报价录入"), 59},
        {QStringLiteral("报价审核"), 58},         {QStringLiteral("订单录入"), 54},
        {QStringLiteral("订单审核"), 55},         {QStringLiteral("允许修改订单价格"), 67},
        {QStringLiteral("订单报表"), 53},         {QStringLiteral("订单手动中止"), 71},
        {QStringLiteral("发货单录入"), 16},       {QStringLiteral("发货单审核"), 17},
        {QStringLiteral("允许修改发货价格"), 68}, {QStringLiteral("发货报表"), 36},
        {QStringLiteral("销售利润汇总表"), 66},   {QStringLiteral("发票录入"), 70},
        {QStringLiteral("发票审核"), 69},         {QStringLiteral("销售收款单录入"), 24},
        {QStringLiteral("销售收款单审核"), 26},   {QStringLiteral("费用录入"), 63},
        {QStringLiteral("费用审核"), 64},         {QStringLiteral("其他应收单录入"), 23},
        {QStringLiteral("其他应收单审核"), 25},   {QStringLiteral("应收款报表"), 29},
        {QStringLiteral("选项设置"), 8},          {QStringLiteral("数据清理"), 9},
        {QStringLiteral("结账"), TPeriodClose::Right},
        {QStringLiteral("公司信息设置"), 10000},  {QStringLiteral("操作员及权限管理"), 100001},
        {QStringLiteral("打印"), 10002},          {QStringLiteral("打印设计"), 10003},
        {QStringLiteral("数据导出"), 10004},      {QStringLiteral("列选择"), 10008},
        {QStringLiteral("列样式保存"), 10006},    {QStringLiteral("备份设置"), 10005},
        {QStringLiteral("工具菜单设置"), 10007},
    };
    // clang-format on
    return rights;
}

namespace {
// maxLength caps how many characters the user can type into the field.
TqzEdit* MakeEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* edit = new TqzEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}
} // namespace

TOperatorEditorFrm::TOperatorEditorFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("OperatorEditorFrm"));
    setWindowTitle(QStringLiteral("操作员属性"));

    edtLoginId1 = MakeEdit(Body(), QStringLiteral("edtLoginId1"), 20);
    edtName1 = MakeEdit(Body(), QStringLiteral("edtName1"), 30);
    edtContact1 = MakeEdit(Body(), QStringLiteral("edtContact1"), 50);
    edtNote1 = MakeEdit(Body(), QStringLiteral("edtNote1"), 50);
    edtPassword1 = MakeEdit(Body(), QStringLiteral("edtPassword1"), 64);
    edtPassword1->setEchoMode(QLineEdit::Password);
    edtPassword2 = MakeEdit(Body(), QStringLiteral("edtPassword2"), 64);
    edtPassword2->setEchoMode(QLineEdit::Password);
    // As with the login dialog's password, TabOnEnter is off on the last field before OK.
    edtPassword2->TabOnEnter = false;

    auto* identity = NewNamed<QGroupBox>("grpIdentity1", QStringLiteral("基本信息"), Body());
    auto* form = new QFormLayout(identity);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("登陆名"), edtLoginId1);
    form->addRow(QStringLiteral("姓名"), edtName1);
    form->addRow(QStringLiteral("联系方式"), edtContact1);
    form->addRow(QStringLiteral("备注"), edtNote1);
    auto* security = NewNamed<QGroupBox>("grpPassword1", QStringLiteral("登陆密码"), Body());
    auto* pwForm = new QFormLayout(security);
    pwForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pwForm->addRow(QStringLiteral("密码"), edtPassword1);
    pwForm->addRow(QStringLiteral("验证密码"), edtPassword2);
    lblPasswordHint1 =
        NewNamed<QLabel>("lblPasswordHint1", QStringLiteral("不修改密码时请留空."), security);
    lblPasswordHint1->setStyleSheet(QStringLiteral("color: #666;"));
    // The empty label puts the hint in the field column, under the two password boxes.
    pwForm->addRow(QString(), lblPasswordHint1);

    lstRights1 = NewNamed<QListWidget>("lstRights1", Body());
    lstRights1->setAlternatingRowColors(true);
    for (const TRightDef& r : RightList()) {
        auto* item = new QListWidgetItem(r.Caption, lstRights1);
        item->setData(Qt::UserRole, r.Right);
        // No ItemIsEditable, so captions cannot be renamed; ItemIsUserCheckable lets a click on
        // the box toggle the right.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A double click toggles the check as well, anywhere on the row.
    connect(lstRights1, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    auto* rightsBox = NewNamed<QGroupBox>("grpRights1", QStringLiteral("权限"), Body());
    auto* rightsLayout = new QVBoxLayout(rightsBox);
    rightsLayout->addWidget(lstRights1);

    auto* left = new QVBoxLayout;
    left->addWidget(identity);
    left->addWidget(security);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch factors give the fields and the rights box about 5:4 of the width.
    layout->addLayout(left, 5);
    layout->addWidget(rightsBox, 4);
    resize(520, 381);
}

// Disabled, the field takes the dialog's Window colour as its Base, so it looks like background;
// enabled, it gets the normal Base back.
void TOperatorEditorFrm::SetLoginEnabled(bool enabled) {
    edtLoginId1->setEnabled(enabled);
    // a fixed login name is drawn in the dialog's colour
    QPalette pal = edtLoginId1->palette();
    pal.setColor(QPalette::Base,
                 enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    edtLoginId1->setPalette(pal);
}

void TOperatorEditorFrm::SetOperator(const QString& loginId, const QString& name,
                                     const QString& contact, const QString& note,
                                     const QString& rights, bool existing) {
    edtLoginId1->setText(loginId);
    edtName1->setText(name);
    edtContact1->setText(contact);
    edtNote1->setText(note);
    // only a hash is stored: the fields start empty, and empty keeps the password
    edtPassword1->clear();
    edtPassword2->clear();
    // The hint about leaving the password empty only shows for an existing operator.
    lblPasswordHint1->setVisible(existing);
    for (int i = 0; i < lstRights1->count(); ++i) {
        QListWidgetItem* item = lstRights1->item(i);
        // Each listed right is checked if its number is in the string. Numbers in the string that
        // RightList does not contain get no item, so Rights() will not return them.
        const bool granted = TOperator::RightsContain(rights, item->data(Qt::UserRole).toInt());
        item->setCheckState(granted ? Qt::Checked : Qt::Unchecked);
    }
    SetLoginEnabled(!existing);
    (existing ? static_cast<QWidget*>(edtName1) : edtLoginId1)->setFocus();
}

void TOperatorEditorFrm::Clear() {
    // existing is false here, so the login name is enabled and focused and the password hint
    // hidden.
    SetOperator(QString(), QString(), QString(), QString(), QString(), false);
}

QString TOperatorEditorFrm::LoginId() const {
    // Only the login name is trimmed, so a name of blanks counts as empty in OkBtn1Click.
    return edtLoginId1->text().trimmed();
}

QString TOperatorEditorFrm::OperatorName() const {
    return edtName1->text();
}

QString TOperatorEditorFrm::Contact() const {
    return edtContact1->text();
}

QString TOperatorEditorFrm::Note() const {
    return edtNote1->text();
}

QString TOperatorEditorFrm::Password() const {
    // Only the first field is returned; OkBtn1Click has already made sure the second one matches.
    return edtPassword1->text();
}

QString TOperatorEditorFrm::Rights() const {
    QList<int> granted;
    for (int i = 0; i < lstRights1->count(); ++i) {
        const QListWidgetItem* item = lstRights1->item(i);
        if (item->checkState() == Qt::Checked) {
            granted << item->data(Qt::UserRole).toInt();
        }
    }
    // With 部门设置 (12) and 数据清理 (9) checked, granted is [12, 9], in list order, before BuildRights
    // formats it.
    return TOperator::BuildRights(granted);
}

void TOperatorEditorFrm::OkBtn1Click() {
    if (LoginId().isEmpty()) {
        ShowInfo(QStringLiteral("必须填写登陆名."));
        edtLoginId1->setFocus();
        return;
    }
    // On a mismatch both fields are emptied so the user types the password twice again.
    if (edtPassword1->text() != edtPassword2->text()) {
        ShowInfo(QStringLiteral("两次输入的密码不一样,请重新输入."));
        edtPassword1->clear();
        edtPassword2->clear();
        edtPassword1->setFocus();
        return;
    }
    // Accepting only closes the dialog; the caller reads the values and stores them.
    accept();
}
