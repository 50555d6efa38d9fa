/*
 * Builds a three-tab options dialog over the process-wide KeyValue2 and PickLists, fills it from
 * them in the constructor, and writes everything back when OK is clicked. The pick-list tab edits
 * one list at a time in a memo. ShowList loads a list and records which one is shown, and
 * StoreList writes the memo back into PickLists. Both a row change and each edit of the memo call
 * StoreList, so PickLists always holds the latest text. OkBtn1Click stores the settings, updates
 * the process-wide formats and captions, saves the lists and, when it was changed, the closing
 * date through TPeriodClose. done clears the shown-list marker before the dialog closes and then
 * calls PickLists->OpenLists(true).
 */
#include "admin/ui/OptionSettingFrm.h"

#include "admin/KeyValue2.h"
#include "admin/Operator.h"
#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "core/Errors.h"
#include "data/Database.h"
#include "grid/ui/qzCtrls.h"
#include "sales/BillGuard.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The constructor dereferences both KeyValue2 and PickLists, so it throws EQzError before any
// widget is built when either one is null.
void RequireSettings() {
    if (!KeyValue2 || !PickLists) {
        throw EQzError(QStringLiteral("设置对象尚未建立."));
    }
}

// Returns a titled box holding two radio buttons with ids 0 and 1 in one QButtonGroup. The group
// is handed back through the reference parameter so the caller's member is set. The ids are the
// values stored for the price source.
QGroupBox* PriceSourceGroup(QWidget* parent, const QString& name, const QString& title,
                            QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    group->setObjectName(name + QStringLiteral("Buttons"));
    auto* layout = new QVBoxLayout(box);
    const QString choices[] = {QStringLiteral("自动引用货品资料上的建议销售价"),
                               QStringLiteral("自动引用上次报价")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(choices[i], box);
        // For example, name "rgSalePrice1" gives buttons "rgSalePrice1_0" and "rgSalePrice1_1";
        // the group itself is named "rgSalePrice1Buttons".
        radio->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

// The order matters: the row of lstLists1 is passed as the list position to PickLists, so entry n
// edits list n, and the constructor sets PickLists to exactly three lists.
QStringList TOptionSettingFrm::PickListNames() {
    return {QStringLiteral("常用计量单位"), QStringLiteral("特殊字符"), QStringLiteral("运输商")};
}

TOptionSettingFrm::TOptionSettingFrm(QWidget* parent) : TADlgFrm(parent) {
    RequireSettings();
    setObjectName(QStringLiteral("OptionSettingFrm"));
    setWindowTitle(QStringLiteral("选项"));

    PageControl1 = NewNamed<QTabWidget>("PageControl1", Body());

    // pick lists
    auto* lists = new QWidget;
    lists->setObjectName(QStringLiteral("tsPickList1"));
    lstLists1 = NewNamed<QListWidget>("lstLists1", lists);
    lstLists1->addItems(PickListNames());
    lstLists1->setMaximumWidth(150);
    memList1 = NewNamed<TqzMemo>("memList1", lists);
    auto* listHint = NewNamed<QLabel>(
        "lblListHint1", QStringLiteral("每行一项,录入资料时可从下拉列表中选用."), lists);
    auto* listsGrid = new QGridLayout(lists);
    listsGrid->addWidget(lstLists1, 0, 0, 2, 1);
    listsGrid->addWidget(listHint, 0, 1);
    listsGrid->addWidget(memList1, 1, 1);
    listsGrid->setRowStretch(1, 1);
    PageControl1->addTab(lists, QStringLiteral("下拉选项"));

    // goods captions
    auto* captions = new QWidget;
    captions->setObjectName(QStringLiteral("tsCaptions1"));
    auto* captionBox = NewNamed<QGroupBox>("grpCaptions1", QStringLiteral("货品标签"), captions);
    auto* captionGrid = new QGridLayout(captionBox);
    auto* captionHint = NewNamed<QLabel>(
        "lblCaptionHint1", QStringLiteral("您可以重新指定以下标签的名称："), captionBox);
    captionGrid->addWidget(captionHint, 0, 0, 1, 4);
    const QString labels[9] = {
        QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("品牌"),
        QStringLiteral("封装"), QStringLiteral("颜色"), QStringLiteral("材料"),
        QStringLiteral("图号"), QStringLiteral("条码"), QStringLiteral("单位")};
    // Nine caption edits are placed in two column pairs. Indices 0 to 4 go to rows 1 to 5 of
    // columns 0 and 1, and indices 5 to 8 go to rows 1 to 4 of columns 2 and 3. For example, i = 7
    // gives row 3, with the label in column 2 and the edit in column 3.
    for (int i = 0; i < 9; ++i) {
        edtCaption[i] = new TqzEdit(captionBox);
        edtCaption[i]->setObjectName(QStringLiteral("edtCaption%1").arg(i + 1));
        edtCaption[i]->setMaxLength(20);
        const int row = 1 + i % 5;
        const int col = (i / 5) * 2;
        auto* label = new QLabel(labels[i], captionBox);
        label->setBuddy(edtCaption[i]);
        captionGrid->addWidget(label, row, col, Qt::AlignRight);
        captionGrid->addWidget(edtCaption[i], row, col + 1);
    }
    // Only the edit columns stretch, so the labels keep their natural width.
    captionGrid->setColumnStretch(1, 1);
    captionGrid->setColumnStretch(3, 1);
    auto* captionsLayout = new QVBoxLayout(captions);
    captionsLayout->addWidget(captionBox);
    captionsLayout->addStretch(1);
    PageControl1->addTab(captions, QStringLiteral("其他选项"));

    // decimals and price sources
    auto* config = new QWidget;
    config->setObjectName(QStringLiteral("tsConfig1"));
    auto* decimals = NewNamed<QGroupBox>("grpDecimals1", QStringLiteral("小数位"), config);
    spnPrice1 = NewNamed<QSpinBox>("spnPrice1", decimals);
    spnQty1 = NewNamed<QSpinBox>("spnQty1", decimals);
    for (QSpinBox* s : {spnPrice1, spnQty1}) {
        s->setRange(0, 100);
        s->setMinimumWidth(70);
    }
    auto* decimalsLayout = new QHBoxLayout(decimals);
    decimalsLayout->addWidget(new QLabel(QStringLiteral("单价"), decimals));
    decimalsLayout->addWidget(spnPrice1);
    decimalsLayout->addSpacing(24);
    decimalsLayout->addWidget(new QLabel(QStringLiteral("数量"), decimals));
    decimalsLayout->addWidget(spnQty1);
    decimalsLayout->addStretch(1);
    auto* orderBox = PriceSourceGroup(config, QStringLiteral("rgOrderPrice1"),
                                      QStringLiteral("当新增订单记录时"), rgOrderPrice1);
    auto* saleBox = PriceSourceGroup(config, QStringLiteral("rgSalePrice1"),
                                     QStringLiteral("当新增发货记录时"), rgSalePrice1);
    auto* closing = NewNamed<QGroupBox>("grpClosed1", QStringLiteral("结账"), config);
    dtpClosed1 = NewNamed<TqzDateTimePicker>("dtpClosed1", closing);
    // With the check box the date can be left empty, which the OK handler turns into an invalid
    // QDate.
    dtpClosed1->SetShowCheckbox(true);
    auto* closingLayout = new QHBoxLayout(closing);
    closingLayout->addWidget(new QLabel(QStringLiteral("结账日期"), closing));
    closingLayout->addWidget(dtpClosed1);
    closingLayout->addWidget(new QLabel(QStringLiteral("(含当日, 以前的单据不能再修改)"), closing));
    closingLayout->addStretch(1);
    auto* configLayout = new QVBoxLayout(config);
    configLayout->addWidget(decimals);
    configLayout->addWidget(orderBox);
    configLayout->addWidget(saleBox);
    configLayout->addWidget(closing);
    configLayout->addStretch(1);
    PageControl1->addTab(config, QStringLiteral("其他配置"));

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    // the values
    PickLists->SetCount(3);
    // StoreList must come first: at this point m_listShown still names the previous list and the
    // memo still holds its text, so the old list is saved before the new one is loaded.
    connect(lstLists1, &QListWidget::currentRowChanged, this, [this](int row) {
        StoreList();
        ShowList(row);
    });
    // Every edit is written into PickLists at once. Because ShowList sets m_listShown to -1 while
    // it loads, the textChanged raised by setPlainText does not store the new text under the old
    // index.
    connect(memList1, &QPlainTextEdit::textChanged, this, [this] { StoreList(); });
    lstLists1->setCurrentRow(0);
    for (int i = 0; i < 9; ++i) {
        // The nine caption settings are consecutive keys starting at skWareNameCaption.
        edtCaption[i]->setText(KeyValue2->GetStr(skWareNameCaption + i));
    }
    spnPrice1->setValue(KeyValue2->GetInt(skPriceDecimals));
    spnQty1->setValue(KeyValue2->GetInt(skQtyDecimals));
    // Any stored value other than 1 checks button 0, so an unknown value shows as the first
    // choice.
    const auto check = [](QButtonGroup* group, int id) {
        if (QAbstractButton* b = group->button(id == 1 ? 1 : 0)) {
            b->setChecked(true);
        }
    };
    check(rgOrderPrice1, KeyValue2->GetInt(skOrderPriceSource));
    check(rgSalePrice1, KeyValue2->GetInt(skSalePriceSource));
    // Without a database m_closedTo stays invalid and the picker starts unchecked.
    if (Database) {
        m_closedTo = TPeriodClose::ClosedTo(*Database);
    }
    dtpClosed1->SetAsDate(m_closedTo.isValid() ? QVariant(m_closedTo.startOfDay()) : QVariant());
    // The closing box can only be changed by a logged-in operator who holds TPeriodClose::Right.
    closing->setEnabled(Operator && Operator->HasRight(TPeriodClose::Right));
    PageControl1->setCurrentIndex(0);
    resize(480, 360);
}

// m_listShown is set to -1 for the duration of setPlainText, so the textChanged handler stores
// nothing while the memo is being loaded.
void TOptionSettingFrm::ShowList(int position) {
    m_listShown = -1;
    memList1->setPlainText(PickLists->GetList(position));
    m_listShown = position;
}

// Does nothing until a list has been shown, and also while one is being loaded.
void TOptionSettingFrm::StoreList() {
    if (m_listShown >= 0) {
        PickLists->SetList(m_listShown, memList1->toPlainText(), false);
    }
}

// The memo is stored first, so the list on screen is part of what SaveLists writes further down.
void TOptionSettingFrm::OkBtn1Click() {
    StoreList();
    KeyValue2->SetInt(skQtyDecimals, spnQty1->value());
    KeyValue2->SetInt(skPriceDecimals, spnPrice1->value());
    QtyFormat = DecimalFormat(spnQty1->value());
    PriceFormat = DecimalFormat(spnPrice1->value());
    // The money format is always two decimals, whatever the price and quantity settings are.
    MoneyFormat = QStringLiteral("0.00");
    for (int i = 0; i < 9; ++i) {
        KeyValue2->SetStr(skWareNameCaption + i, edtCaption[i]->text());
    }
    // checkedId gives -1 when no button is checked; qMax turns that into 0, the first choice.
    const int orderSource = qMax(0, rgOrderPrice1->checkedId());
    const int saleSource = qMax(0, rgSalePrice1->checkedId());
    KeyValue2->SetInt(skOrderPriceSource, orderSource);
    KeyValue2->SetInt(skSalePriceSource, saleSource);
    for (int i = 0; i < 9; ++i) {
        SetWareCaption(i, edtCaption[i]->text());
    }
    OrderPriceSource = orderSource;
    SalePriceSource = saleSource;
    PickLists->SaveLists();
    const QVariant closed = dtpClosed1->AsDate();
    const QDate closedTo = closed.isNull() ? QDate() : closed.toDate();
    // The closing date is written only when it differs from the loaded one and both Database and
    // Operator exist. Otherwise nothing is written and m_closedTo keeps its old value.
    if (closedTo != m_closedTo && Database && Operator) {
        TPeriodClose::SetClosedTo(*Database, closedTo, *Operator);
        m_closedTo = closedTo;
    }
    accept();
}

// Also runs after OkBtn1Click's accept, which comes after SaveLists, so in that case the saved
// lists are what gets reopened.
void TOptionSettingFrm::done(int result) {
    // unsaved changes of the lists are dropped, whichever way the window closes
    m_listShown = -1;
    TADlgFrm::done(result);
    if (PickLists) {
        PickLists->OpenLists(true);
    }
}

// The dialog lives on the stack, so it is destroyed as soon as ExecModal returns.
void ShowOptions(QWidget* owner) {
    TOptionSettingFrm frm(owner);
    ExecModal(frm);
}
