/*
 * Builds the batch-update dialog. It holds a fixed-choice combo of field labels, each carrying its
 * field name as item data, and a line edit for the value. Callers fill the combo through AddItem
 * and read ItemName and Value after the dialog closes. OK is refused until an item is picked.
 */
#include "grid/ui/BatchUpdate.h"
#include "widgets/Named.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBatchUpdateFrm::TBatchUpdateFrm(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("BatchUpdateFrm"));
    setWindowTitle(QStringLiteral("修改"));
    btnOk1->setText(QStringLiteral("确定"));
    btnHelp1->hide();
    grpBatch1 = NewNamed<QGroupBox>("grpBatch1", QStringLiteral("批量更新"), Body());
    cboItem1 = NewNamed<QComboBox>("cboItem1", grpBatch1);
    cboItem1->setEditable(false);
    cboItem1->setMinimumWidth(180);
    edtValue1 = NewNamed<QLineEdit>("edtValue1", grpBatch1);
    auto* form = new QFormLayout(grpBatch1);
    form->addRow(QStringLiteral("项目"), cboItem1);
    form->addRow(QStringLiteral("值为"), edtValue1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grpBatch1);
    // Starts with nothing chosen, so ItemName is empty and OkBtn1Click keeps focus on the combo
    // until the user picks an entry.
    cboItem1->setCurrentIndex(-1);
}

void TBatchUpdateFrm::AddItem(const QString& label, const QString& fieldName) {
    cboItem1->addItem(label, fieldName);
    // Each addition clears the choice again, so a caller that presets an item must call
    // SetItemIndex after its last AddItem.
    cboItem1->setCurrentIndex(-1);
}

QStringList TBatchUpdateFrm::Items() const {
    QStringList out;
    for (int i = 0; i < cboItem1->count(); ++i) {
        out << cboItem1->itemText(i);
    }
    return out;
}

int TBatchUpdateFrm::ItemIndex() const {
    return cboItem1->currentIndex();
}

void TBatchUpdateFrm::SetItemIndex(int index) {
    cboItem1->setCurrentIndex(index);
}

QString TBatchUpdateFrm::ItemName() const {
    return cboItem1->currentIndex() < 0 ? QString() : cboItem1->currentData().toString();
}

QString TBatchUpdateFrm::Value() const {
    return edtValue1->text();
}

void TBatchUpdateFrm::SetValue(const QString& value) {
    edtValue1->setText(value);
}

void TBatchUpdateFrm::OkBtn1Click() {
    if (cboItem1->currentIndex() < 0) {
        cboItem1->setFocus();
        return;
    }
    accept();
}
