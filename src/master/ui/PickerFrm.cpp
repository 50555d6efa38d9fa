/*
 * Builds the modal picker over a list's rows and handles its search and OK. The constructor makes
 * the list's editors open over the picker, offers the list's add, edit and delete commands in the
 * grid's menu, and loads the grid layout for the kind. ShowPicker runs it modally, then gives the
 * list back its owner and drops the search filter, since the list and its rows outlive the picker.
 */
#include "master/ui/PickerFrm.h"

#include "data/DataSet.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/MasterSet.h"
#include "master/ui/MasterUi.h"
#include "master/ui/ViewList.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPickerFrm::TPickerFrm(IViewList* list, TDataSet* dataSet, int layoutKey, QWidget* parent)
    : TaFrm(parent), m_list(list), m_dataSet(dataSet) {
    setObjectName(QStringLiteral("PickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    SetDialogKeys(true);
    // The list is optional: without one the picker only shows rows, and OK closes at once.
    if (m_list) {
        m_list->SetOwnerWidget(this);
    }

    cbxField1 = NewNamed<QComboBox>("cbxField1", this);
    edtValue1 = NewNamed<TqzEdit>("edtValue1", this);
    edtValue1->TabOnEnter = false;
    grdMain1 = NewNamed<TqzDBGrid>("grdMain1", this);
    grdMain1->SetReadOnly(true);
    grdMain1->setSelectionBehavior(QAbstractItemView::SelectRows);
    btnAdd1 = NewNamed<QPushButton>("btnAdd1", QStringLiteral("新添"), this);
    btnSetup1 = NewNamed<QPushButton>("btnSetup1", QStringLiteral("设置 ▼"), this);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定"), this);
    btnOk1->setDefault(true);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), this);
    for (QPushButton* b : {btnAdd1, btnSetup1, btnCancel1}) {
        b->setAutoDefault(false);
    }

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索项"), this));
    search->addWidget(cbxField1);
    search->addWidget(new QLabel(QStringLiteral("搜索值"), this));
    search->addWidget(edtValue1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd1);
    buttons->addWidget(btnSetup1);
    buttons->addStretch(1);
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdMain1, 1);
    layout->addLayout(buttons);

    // 1. the text fields as search fields
    if (m_dataSet) {
        // Only stored text fields with a caption can be searched; m_fieldNames keeps their names
        // in the combo's order.
        for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
            const TField* f = m_dataSet->Fields(i);
            if ((f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString) &&
                !f->Calculated() && !f->DisplayLabel().isEmpty()) {
                cbxField1->addItem(f->DisplayLabel());
                m_fieldNames << f->FieldName();
            }
        }
    }
    grdMain1->SetDataSet(m_dataSet);
    // 2. the list's commands in the grid's menu
    TqzPopupMenu* menu = grdMain1->PopupMenuQz();
    if (menu && m_list) {
        menu->AddSeparator();
        menu->AddMenuItem(
            QStringLiteral("删除"), false, [this] { RunGuarded([this] { m_list->DeleteItem(); }); },
            this);
        menu->AddSeparator(0);
        menu->AddMenuItem(
            QStringLiteral("修改"), true, [this] { RunGuarded([this] { m_list->EditItem(); }); },
            this);
        menu->AddMenuItem(
            QStringLiteral("添加"), true, [this] { RunGuarded([this] { m_list->AddItem(); }); },
            this);
    }
    // 3. the layout of the picker's kind
    grdMain1->SetTag(layoutKey);
    grdMain1->LoadLayout(layoutKey);

    // With no searchable field the index is -1, and ValueChanged then does nothing.
    cbxField1->setCurrentIndex(m_fieldNames.isEmpty() ? -1 : 0);
    connect(cbxField1, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
    connect(edtValue1, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { ValueChanged(); }); });
    connect(btnAdd1, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (m_list) {
                m_list->AddItem();
            }
        });
    });
    connect(btnSetup1, &QPushButton::clicked, this,
            [this] { grdMain1->PopupButtonClick(btnSetup1); });
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtn1Click(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdMain1, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { OkBtn1Click(); }); });
    resize(640, 420);
}

// Clearing a non-empty value fires textChanged, so the old field's filter is dropped before a new
// value is typed.
void TPickerFrm::FieldChanged() {
    edtValue1->clear();
    edtValue1->setFocus();
}

// Starts from the unfiltered rows each time; an empty value leaves them unfiltered, otherwise the
// chosen field must contain the value, e.g. Name like '%abc%'.
void TPickerFrm::ValueChanged() {
    if (!m_dataSet || cbxField1->currentIndex() < 0) {
        return;
    }
    m_dataSet->SetFiltered(false);
    const QString text = edtValue1->text();
    if (!text.isEmpty()) {
        m_dataSet->SetFilter(
            QStringLiteral("%1 like '%%2%'")
                .arg(m_fieldNames.value(cbxField1->currentIndex()), FilterQuote(text)));
        m_dataSet->SetFiltered(true);
    }
}

// PickItem is false when the list has no pick handler or the handler refuses the row; the dialog
// then stays open.
void TPickerFrm::OkBtn1Click() {
    if (!m_list || m_list->PickItem()) {
        accept();
    }
}

bool TPickerFrm::ShowPicker(IViewList* list, TDataSet* dataSet, int layoutKey, QWidget* owner) {
    // The picker lives on the stack and is freed when this function returns.
    TPickerFrm frm(list, dataSet, layoutKey, owner);
    const bool ok = ExecModal(frm) == QDialog::Accepted;
    // The list's owner goes back to the caller's window, so later editors are not opened over the
    // freed picker.
    if (list) {
        list->SetOwnerWidget(owner);
    }
    // the list outlives the picker: its rows are shown unfiltered again
    if (dataSet) {
        dataSet->SetFiltered(false);
    }
    return ok;
}
