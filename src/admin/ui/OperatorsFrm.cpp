/*
 * Shows the operator management dialog: an icon list of login names from a TOperatorSet, with add,
 * properties and delete buttons that share one TOperatorEditorFrm. Add and properties loop: the
 * editor runs modally, the change is written through the set, and an EQzError is shown and the
 * editor opened again with the user's input still in it, while EAbort is rethrown. The list widget
 * is kept in step by hand, since it is filled only once: add appends an item, delete removes the
 * selected one. Each item's UserRole holds the login name used to locate the record in the set.
 */
#include "admin/ui/OperatorsFrm.h"

#include "admin/OperatorSet.h"
#include "admin/ui/OperatorEditorFrm.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TOperatorsFrm::TOperatorsFrm(QWidget* parent) : TAInfoDlgFrm(parent) {
    setObjectName(QStringLiteral("OperatorsFrm"));
    setWindowTitle(QStringLiteral("操作员及权限"));
    setModal(true);

    // The editor is a child of this dialog and is built once; the operator set is owned through
    // the unique_ptr.
    m_editor = new TOperatorEditorFrm(this);
    m_operators = std::make_unique<TOperatorSet>();

    lvUsers1 = NewNamed<QListWidget>("lvUsers1", Body());
    lvUsers1->setViewMode(QListView::IconMode);
    lvUsers1->setIconSize(QSize(32, 32));
    lvUsers1->setGridSize(QSize(96, 72));
    lvUsers1->setMovement(QListView::Static);
    lvUsers1->setResizeMode(QListView::Adjust);
    lvUsers1->setWordWrap(true);
    lvUsers1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString& id : m_operators->LoginIds()) {
        AddEntry(id);
    }
    auto* listBox = NewNamed<QGroupBox>("grpUsers1", QStringLiteral("用户列表"), Body());
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(lvUsers1);

    btnProperty1 = NewNamed<QPushButton>("btnProperty1", QStringLiteral("属性"), Body());
    btnAdd1 = NewNamed<QPushButton>("btnAdd1", QStringLiteral("添加"), Body());
    btnDelete1 = NewNamed<QPushButton>("btnDelete1", QStringLiteral("删除"), Body());
    for (QPushButton* b : {btnProperty1, btnAdd1, btnDelete1}) {
        // autoDefault off so a focused button does not take over the Enter key.
        b->setAutoDefault(false);
        b->setFixedWidth(96);
    }
    btnAdd1->setIcon(ProgramIcon(QStringLiteral("operator")));
    btnProperty1->setIcon(ProgramIcon(QStringLiteral("options")));
    btnDelete1->setIcon(ProgramIcon(QStringLiteral("cleardata")));
    auto* hint = new QLabel(QStringLiteral("系统用户 sa 拥有全部权限,不在列表中显示. "
                                           "双击用户可修改其资料和权限."),
                            Body());
    hint->setObjectName(QStringLiteral("lblHint1"));
    hint->setStyleSheet(QStringLiteral("color: #5a6b7f;"));
    listLayout->addWidget(hint);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 14, 0, 0);
    buttons->addWidget(btnAdd1);
    buttons->addWidget(btnProperty1);
    buttons->addWidget(btnDelete1);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listBox, 1);
    layout->addLayout(buttons);

    connect(btnProperty1, &QPushButton::clicked, this, [this] { PropertyBtn1Click(); });
    connect(btnAdd1, &QPushButton::clicked, this, [this] { AddBtn1Click(); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { DeleteBtn1Click(); });
    // A double click opens the properties of the item, which the click has already selected in
    // single-selection mode.
    connect(lvUsers1, &QListWidget::itemDoubleClicked, this, [this] { PropertyBtn1Click(); });
    connect(lvUsers1, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Called once here so properties and delete start disabled while nothing is selected.
    UpdateButtons();
    resize(620, 431);
}

TOperatorsFrm::~TOperatorsFrm() = default;

void TOperatorsFrm::AddEntry(const QString& loginId) {
    auto* item = new QListWidgetItem(ProgramIcon(QStringLiteral("operator")), loginId, lvUsers1);
    // The name is kept in UserRole as well as the text; SelectedLoginId reads UserRole.
    item->setData(Qt::UserRole, loginId);
}

QString TOperatorsFrm::SelectedLoginId() const {
    const QList<QListWidgetItem*> items = lvUsers1->selectedItems();
    // Returns an empty string when nothing is selected.
    return items.isEmpty() ? QString() : items.first()->data(Qt::UserRole).toString();
}

void TOperatorsFrm::UpdateButtons() {
    const bool selected = !lvUsers1->selectedItems().isEmpty();
    btnProperty1->setEnabled(selected);
    btnDelete1->setEnabled(selected);
}

void TOperatorsFrm::PropertyBtn1Click() {
    const QString id = SelectedLoginId();
    // Locate moves the set's current record to this operator so the field getters below read its
    // values; if it is not found, nothing opens.
    if (id.isEmpty() || !m_operators->Locate(QStringLiteral("LoginId"), id)) {
        return;
    }
    TOperatorSet& set = *m_operators;
    m_editor->SetOperator(id, set.NameField()->AsString(), set.ContactField()->AsString(),
                          set.NoteField()->AsString(), set.RightsField()->AsString(), true);
    // Cancel ends the loop. After an error SetOperator is not called again, so the editor reopens
    // with what the user typed. The record is updated by the selected id, since the login field is
    // disabled.
    while (ExecModal(*m_editor) == QDialog::Accepted) {
        try {
            set.UpdateOperator(id, m_editor->Password(), m_editor->Rights(), m_editor->Note(),
                               m_editor->Contact(), m_editor->OperatorName());
            return;
        } catch (const EAbort&) {
            // EAbort is rethrown to leave both the loop and the dialog rather than show a message.
            throw;
        } catch (const EQzError& e) {
            ShowInfo(e.Message());
        }
    }
}

void TOperatorsFrm::AddBtn1Click() {
    // Cleared once before the loop; a failed add reopens the editor with the typed values kept.
    m_editor->Clear();
    while (ExecModal(*m_editor) == QDialog::Accepted) {
        const QString id = m_editor->LoginId();
        try {
            m_operators->AddOperator(id, m_editor->Password(), m_editor->Rights(), m_editor->Note(),
                                     m_editor->Contact(), m_editor->OperatorName());
        } catch (const EAbort&) {
            throw;
        } catch (const EQzError& e) {
            ShowInfo(e.Message());
            continue;
        }
        AddEntry(id);
        // The new entry is appended last and selected, which enables properties and delete through
        // itemSelectionChanged.
        lvUsers1->setCurrentRow(lvUsers1->count() - 1);
        return;
    }
}

void TOperatorsFrm::DeleteBtn1Click() {
    const QString id = SelectedLoginId();
    if (id.isEmpty() || !m_operators->Locate(QStringLiteral("LoginId"), id)) {
        return;
    }
    if (!ConfirmDelete(id)) {
        return;
    }
    try {
        m_operators->DeleteOperator(id);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
        return;
    }
    // value(0) gives null when nothing is selected, and deleting null does nothing; deleting an
    // item removes it from the list widget.
    delete lvUsers1->selectedItems().value(0);
    // nothing is chosen for the next delete by itself
    lvUsers1->clearSelection();
    UpdateButtons();
}

// The dialog lives on the stack and its result is ignored, since each change has already been
// written through the set.
void ShowOperators(QWidget* owner) {
    TOperatorsFrm frm(owner);
    ExecModal(frm);
}
