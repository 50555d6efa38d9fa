/*
 * Edits and picks nodes of a category or district tree. TTreeEditFrm takes over a tree widget,
 * loads all its nodes and selects the node remembered under its KeyValue2 setting. Name and note
 * edits are mirrored straight into the current node's record, and the tree is written through
 * SaveAll only when OK is pressed after a change; done remembers the current node. TTreePickerFrm
 * passes the chosen node to m_handler and closes only when the handler accepts it. Its subclasses
 * wrap a typed handler and open the matching editor from their setup button.
 */
#include "master/ui/TreeFrms.h"

#include "admin/KeyValue2.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "master/ui/CataTrees.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// KeyValue2 keys under which each editor remembers the Id of the node it closed on.
constexpr int kCataSetting = 21;
constexpr int kDistSetting = 24;
} // namespace

// ---------------------------------------------------------------- editors

TTreeEditFrm::TTreeEditFrm(TCataTreeBase* tree, const QString& caption, const QString& nameLabel,
                           int settingKey, QWidget* parent)
    : TaFrm(parent), m_tree(tree), m_settingKey(settingKey) {
    setWindowTitle(caption);
    SetDialogKeys(true);
    // Reparenting makes this dialog own the tree passed in by the subclass constructor, so the
    // tree is destroyed with the dialog.
    m_tree->setParent(this);
    m_tree->SetDragMoves(true);
    m_tree->setMinimumWidth(200);

    edtPath1 = NewNamed<QLineEdit>("edtPath1", this);
    edtPath1->setReadOnly(true);
    edtName1 = NewNamed<TqzEdit>("edtName1", this);
    edtName1->setMaxLength(30);
    edtNote1 = NewNamed<TqzMemo>("edtNote1", this);
    btnAdd1 = NewNamed<QPushButton>("btnAdd1", QStringLiteral("新增"), this);
    btnDelete1 = NewNamed<QPushButton>("btnDelete1", QStringLiteral("删除"), this);
    lblHint1 = NewNamed<QLabel>("lblHint1", QStringLiteral("拖动项目可以调整上下关系"), this);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定"), this);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), this);
    // None of these buttons becomes auto-default, so Enter in the name field does not press
    // whichever one last had focus.
    for (QPushButton* b : {btnAdd1, btnDelete1, btnOk1, btnCancel1}) {
        b->setAutoDefault(false);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("上下关系"), this), 0, 0);
    fields->addWidget(edtPath1, 0, 1);
    fields->addWidget(new QLabel(nameLabel, this), 1, 0);
    fields->addWidget(edtName1, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注"), this), 2, 0, Qt::AlignTop);
    fields->addWidget(edtNote1, 2, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch(1);
    rowButtons->addWidget(btnAdd1);
    rowButtons->addWidget(btnDelete1);
    fields->addLayout(rowButtons, 3, 1);
    fields->setRowStretch(4, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_tree, 1);
    top->addLayout(fields, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblHint1);
    bottom->addStretch(1);
    bottom->addWidget(btnOk1);
    bottom->addWidget(btnCancel1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // The selection is restored before NodeSelected runs, so the fields open on the remembered
    // node.
    m_tree->LoadNodes(nullptr);
    if (KeyValue2) {
        m_tree->SelectById(KeyValue2->GetInt(m_settingKey));
    }
    NodeSelected();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { NodeSelected(); });
    connect(m_tree, &TCataTreeBase::nodeMoved, this, [this] {
        m_modified = true;
        NodeSelected();
    });
    // m_loading is set while NodeSelected fills the fields, so its programmatic setText neither
    // counts as a change nor rewrites the node.
    connect(edtName1, &QLineEdit::textChanged, this, [this](const QString& text) {
        QTreeWidgetItem* item = m_tree->currentItem();
        if (m_loading || !item) {
            return;
        }
        RTreeRec r = TCataTreeBase::NodeRec(item);
        r.Name = text;
        // The node's own Path is just its name; edtPath1 is then refreshed from NodePath so the
        // path row follows the rename.
        r.Path = text;
        TCataTreeBase::SetNodeRec(item, r);
        edtPath1->setText(TCataTreeBase::NodePath(item));
        m_modified = true;
    });
    connect(edtNote1, &QPlainTextEdit::textChanged, this, [this] {
        QTreeWidgetItem* item = m_tree->currentItem();
        if (m_loading || !item) {
            return;
        }
        RTreeRec r = TCataTreeBase::NodeRec(item);
        r.Note = edtNote1->toPlainText();
        TCataTreeBase::SetNodeRec(item, r);
        m_modified = true;
    });
    connect(btnAdd1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { AddBtn1Click(); }); });
    connect(btnDelete1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { DeleteBtn1Click(); }); });
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtn1Click(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 400);
}

// Called on every current-item change and after moves and deletes. With no current item, the
// fields are cleared and the delete button and both edits are disabled.
void TTreeEditFrm::NodeSelected() {
    QTreeWidgetItem* item = m_tree->currentItem();
    m_loading = true;
    const RTreeRec r = TCataTreeBase::NodeRec(item);
    edtPath1->setText(TCataTreeBase::NodePath(item));
    edtName1->setText(item ? r.Name : QString());
    edtNote1->setPlainText(item ? r.Note : QString());
    m_loading = false;
    for (QWidget* w : std::initializer_list<QWidget*>{btnDelete1, edtName1, edtNote1}) {
        w->setEnabled(item != nullptr);
    }
}

void TTreeEditFrm::AddBtn1Click() {
    // The new node becomes current, which triggers NodeSelected, so edtName1 already holds its
    // text ready to be selected and overwritten.
    QTreeWidgetItem* item = m_tree->AddNode();
    m_tree->setCurrentItem(item);
    edtName1->selectAll();
    edtName1->setFocus();
    m_modified = true;
}

void TTreeEditFrm::DeleteBtn1Click() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) {
        return;
    }
    // A node with children gets a warning that every sub-item goes with it.
    const QString text =
        item->childCount() > 0
            ? QStringLiteral("\r\n确定要删除 %1 及其以下所有子项吗?").arg(item->text(0))
            : QStringLiteral("\r\n确定要删除 %1 吗?").arg(item->text(0));
    if (!Prompt().OkCancel(TPromptKind::Confirmation, text)) {
        return;
    }
    // Deleting the item removes it and its children from the widget; this reaches storage only
    // through SaveAll on OK.
    delete item;
    m_modified = true;
    NodeSelected();
}

void TTreeEditFrm::OkBtn1Click() {
    if (!m_modified) {
        accept();
        return;
    }
    // If SaveAll fails, the dialog stays open and m_modified stays true, so the next OK tries
    // again.
    if (m_tree->SaveAll()) {
        m_modified = false;
        accept();
    }
}

// Runs on every close, whether OK, Cancel or Escape, so the last selected node is remembered even
// when edits are discarded.
void TTreeEditFrm::done(int result) {
    const RTreeRec r = TCataTreeBase::NodeRec(m_tree->currentItem());
    // Only a node with an Id above zero that differs from the stored value is written; e.g. a
    // current node with Id 0 leaves the setting alone.
    if (KeyValue2 && m_tree->currentItem() && r.Id > 0 && r.Id != KeyValue2->GetInt(m_settingKey)) {
        RunGuarded([&] { KeyValue2->SetInt(m_settingKey, r.Id); });
    }
    TaFrm::done(result);
}

TWarecataEditFrm::TWarecataEditFrm(QWidget* parent)
    : TTreeEditFrm(new TWarecataTree, QStringLiteral("分类"), QStringLiteral("分类名称"),
                   kCataSetting, parent) {
    setObjectName(QStringLiteral("WarecataEditFrm"));
}

bool TWarecataEditFrm::Edit(QWidget* owner) {
    // The right is checked before the dialog is built; the dialog lives on the stack for the modal
    // run.
    RequireRight(14);
    TWarecataEditFrm frm(owner);
    return ExecModal(frm) == QDialog::Accepted;
}

TDistrictEditFrm::TDistrictEditFrm(QWidget* parent)
    : TTreeEditFrm(new TDistTree, QStringLiteral("区域"), QStringLiteral("区域名称"), kDistSetting,
                   parent) {
    setObjectName(QStringLiteral("DistrictEditFrm"));
}

bool TDistrictEditFrm::Edit(QWidget* owner) {
    RequireRight(10);
    TDistrictEditFrm frm(owner);
    return ExecModal(frm) == QDialog::Accepted;
}

// ---------------------------------------------------------------- pickers

TTreePickerFrm::TTreePickerFrm(TCataTreeBase* tree, const QString& setupCaption, QWidget* parent)
    : TaFrm(parent), m_tree(tree) {
    setWindowTitle(QStringLiteral("选择"));
    SetDialogKeys(true);
    m_tree->setParent(this);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定"), this);
    btnOk1->setDefault(true);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), this);
    btnSetup1 = NewNamed<QPushButton>("btnSetup1", setupCaption, this);
    btnCancel1->setAutoDefault(false);
    btnSetup1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSetup1);
    buttons->addStretch(1);
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtn1Click(); }); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetup1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetupBtn1Click(); }); });
    // Only leaves act as OK on double click; a double click on a node with children is left to the
    // tree.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->childCount() == 0) {
            RunGuarded([this] { OkBtn1Click(); });
        }
    });
    resize(300, 420);
}

void TTreePickerFrm::OkBtn1Click() {
    // With no selection or no handler, OK does nothing and the dialog stays open.
    if (!m_tree->SelectedItem() || !m_handler) {
        return;
    }
    // The handler decides: a false return keeps the picker open.
    if (m_handler(m_tree->SelectedNode())) {
        accept();
    }
}

TWarecataPickerFrm::TWarecataPickerFrm(const QString& code, bool plain,
                                       std::function<bool(const RWareCata&)> handler,
                                       QWidget* parent)
    : TTreePickerFrm(new TWarecataTree, QStringLiteral("设置"), parent) {
    setObjectName(QStringLiteral("WarecataPickerFrm"));
    if (handler) {
        m_handler = [handler](const RTreeRec& r) {
            RWareCata c;
            // Copies only the RTreeRec part into the category record; the remaining RWareCata
            // fields keep their defaults.
            static_cast<RTreeRec&>(c) = r;
            return handler(c);
        };
    }
    if (plain) {
        Tree()->LoadNodes(nullptr);
    } else {
        Tree()->LoadFilterTree();
    }
    // Selecting by code after loading makes the picker open on the caller's current value.
    Tree()->SelectByCode(code);
}

void TWarecataPickerFrm::SetupBtn1Click() {
    // The tree is reloaded only when the editor closed with OK.
    if (TWarecataEditFrm::Edit(this)) {
        Tree()->Refresh();
    }
}

bool TWarecataPickerFrm::Pick(const QString& code, bool plain,
                              std::function<bool(const RWareCata&)> handler, QWidget* owner) {
    TWarecataPickerFrm frm(code, plain, std::move(handler), owner);
    return ExecModal(frm) == QDialog::Accepted;
}

TDistPickerFrm::TDistPickerFrm(const QString& code, std::function<bool(const RDistrict&)> handler,
                               QWidget* parent)
    : TTreePickerFrm(new TDistTree, QStringLiteral("设置..."), parent) {
    setObjectName(QStringLiteral("DistPickerFrm"));
    if (handler) {
        m_handler = [handler](const RTreeRec& r) {
            RDistrict d;
            static_cast<RTreeRec&>(d) = r;
            return handler(d);
        };
    }
    Tree()->LoadNodes(nullptr);
    Tree()->SelectByCode(code);
}

void TDistPickerFrm::SetupBtn1Click() {
    if (TDistrictEditFrm::Edit(this)) {
        Tree()->Refresh();
    }
}

bool TDistPickerFrm::Pick(const QString& code, std::function<bool(const RDistrict&)> handler,
                          QWidget* owner) {
    TDistPickerFrm frm(code, std::move(handler), owner);
    return ExecModal(frm) == QDialog::Accepted;
}
