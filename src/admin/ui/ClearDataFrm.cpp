/*
 * Asks for the range to clear and hands it to TDataClearer: the business documents only, or those
 * together with all master data. OkBtn1Click requires a choice and a ConfirmDelete answer, then
 * runs ClearData under a wait cursor. Success closes the window; an EQzError shows its message and
 * leaves the window open. ClearData only runs the window modally.
 */
#include "admin/ui/ClearDataFrm.h"

#include "admin/ClearData.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TClearDataFrm::TClearDataFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("ClearDataFrm"));
    setWindowTitle(QStringLiteral("数据清理"));

    auto* icon = new QLabel(Body());
    icon->setPixmap(ProgramIcon(QStringLiteral("cleardata")).pixmap(QSize(32, 32)));
    auto* head = new QLabel(QStringLiteral("请选择清除范围:"), Body());
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);

    rbBusiness1 = NewNamed<QRadioButton>("rbBusiness1",
                                         QStringLiteral("仅业务数据，指各类单据，包括："), Body());
    rbAll1 = NewNamed<QRadioButton>("rbAll1", QStringLiteral("所有数据，包括基础资料部份"), Body());
    // neither is chosen at first
    auto* group = new QButtonGroup(this);
    group->addButton(rbBusiness1);
    group->addButton(rbAll1);
    // Builds the grey, wrapping explanation placed under each radio button.
    auto explain = [this](const QString& text) {
        auto* l = new QLabel(text, Body());
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #445566;"));
        return l;
    };
    auto* warnHead = new QLabel(QStringLiteral("警告："), Body());
    warnHead->setFont(bold);
    warnHead->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* warn = new QLabel(QStringLiteral("数据清除之后将不可恢复！"), Body());
    warn->setStyleSheet(QStringLiteral("color: #b00000;"));

    auto* grid = new QGridLayout;
    // Column 0 is an indent of at least 22 pixels. The radio buttons span both columns, while the
    // explanations sit in column 1 only.
    grid->setColumnMinimumWidth(0, 22);
    grid->setColumnStretch(1, 1);
    grid->addWidget(rbBusiness1, 0, 0, 1, 2);
    grid->addWidget(explain(QStringLiteral("订单、发货、收款、其他应收单等")), 1, 1);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(rbAll1, 3, 0, 1, 2);
    grid->addWidget(explain(QStringLiteral("除以上的各类单据外，还包括清除所有的基础资料数据，"
                                           "初次使用时可选用此项来初始化")),
                    4, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(6);
    top->addWidget(head, 1);
    auto* warnRow = new QHBoxLayout;
    warnRow->addWidget(warnHead);
    warnRow->addWidget(warn, 1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(warnRow);
    resize(440, 300);
}

void TClearDataFrm::OkBtn1Click() {
    // With nothing chosen, the message is shown and the window stays open.
    if (!rbBusiness1->isChecked() && !rbAll1->isChecked()) {
        ShowInfo(QStringLiteral("必须选择要清除的数据范围!"));
        return;
    }
    if (!ConfirmDelete(QStringLiteral("所选中的数据"))) {
        return;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // True when "all data" is chosen, so the master data is cleared as well; false clears the
        // documents only.
        TDataClearer().ClearData(rbAll1->isChecked());
        QApplication::restoreOverrideCursor();
    } catch (const EQzError& e) {
        QApplication::restoreOverrideCursor();
        // everything was rolled back; the window stays for another try
        ShowInfo(e.Message());
        return;
    }
    // The window closes only after a successful clear.
    accept();
}

// The result is not needed: the window does all its work itself.
void ClearData(QWidget* owner) {
    TClearDataFrm frm(owner);
    ExecModal(frm);
}
