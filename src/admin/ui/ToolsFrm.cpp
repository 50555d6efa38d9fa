/*
 * Lists the entries of the tools menu read from a TLinkSet, each item carrying its Id. It lets the
 * user create, edit and delete entries through EditLink, and builds the menu actions that run
 * them. SelectedId reports a missing selection itself and returns 0, which every caller treats as
 * "do nothing". Edits and deletes reload the entry by Id first, so an entry removed elsewhere is
 * noticed. RunLink likewise reloads the entry before starting a program or opening a URL.
 */
#include "admin/ui/ToolsFrm.h"

#include "admin/Link.h"
#include "admin/ui/ToolEditorFrm.h"
#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/ShellHooks.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TToolsFrm::TToolsFrm(QWidget* parent) : TAInfoDlgFrm(parent) {
    setObjectName(QStringLiteral("ToolsFrm"));
    setWindowTitle(QStringLiteral("工具菜单设置"));
    auto* l1 = new QLabel(QStringLiteral("要新建链接，请单击“创建新链接”按钮。"), Body());
    auto* l2 = new QLabel(QStringLiteral("要删除或修改项目，请先选定列表中的项目，然后单击“删除”"
                                         "或“属性”按钮"),
                          Body());
    l2->setWordWrap(true);
    lstLinks1 = NewNamed<QListWidget>("lstLinks1", Body());
    btnNew1 = NewNamed<QPushButton>("btnNew1", QStringLiteral("创建新链接..."), Body());
    btnProps1 = NewNamed<QPushButton>("btnProps1", QStringLiteral("属性..."), Body());
    btnDelete1 = NewNamed<QPushButton>("btnDelete1", QStringLiteral("删除(&D)"), Body());
    // None of the side buttons becomes the dialog's default, so Enter does not trigger New,
    // Properties or Delete.
    for (QPushButton* b : {btnNew1, btnProps1, btnDelete1}) {
        b->setAutoDefault(false);
    }
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnNew1);
    buttons->addWidget(btnProps1);
    buttons->addWidget(btnDelete1);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(lstLinks1, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(l1);
    layout->addWidget(l2);
    layout->addLayout(row, 1);

    connect(btnNew1, &QPushButton::clicked, this, [this] { NewBtn1Click(); });
    connect(btnProps1, &QPushButton::clicked, this, [this] { PropsBtn1Click(); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { DeleteBtn1Click(); });
    // A double-click opens the properties of the item clicked, just as the Properties button does.
    connect(lstLinks1, &QListWidget::itemDoubleClicked, this, [this] { PropsBtn1Click(); });
    LoadLinks();
    resize(460, 320);
}

// Rebuilds the whole list from a fresh TLinkSet, storing each Id under Qt::UserRole for
// SelectedId.
void TToolsFrm::LoadLinks() {
    lstLinks1->clear();
    TLinkSet links;
    for (links.First(); !links.Eof(); links.Next()) {
        auto* item = new QListWidgetItem(links.TitleFld()->AsString(), lstLinks1);
        item->setData(Qt::UserRole, links.IdFld()->AsInteger());
        item->setToolTip(links.NoteFld()->AsString());
    }
}

// Needs an item that is both current and selected; a current item the user has deselected counts
// as no selection.
int TToolsFrm::SelectedId() {
    QListWidgetItem* item = lstLinks1->currentItem();
    if (!item || !item->isSelected()) {
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("请先从列表中选中一个项目再操作."));
        return 0;
    }
    return item->data(Qt::UserRole).toInt();
}

// After a save the whole list is reloaded, so the new entry appears in the set's order.
void TToolsFrm::NewBtn1Click() {
    TLink link;
    if (EditLink(link, this)) {
        LoadLinks();
    }
}

// If the entry is gone the list is reloaded to drop it. After a successful edit only the current
// item's text and tooltip are updated; its position in the list stays the same.
void TToolsFrm::PropsBtn1Click() {
    const int id = SelectedId();
    if (id == 0) {
        return;
    }
    TLink link;
    if (!link.LoadLink(id)) {
        ShowInfo(QStringLiteral("该项目已被删除."));
        LoadLinks();
        return;
    }
    if (EditLink(link, this)) {
        lstLinks1->currentItem()->setText(link.Title);
        lstLinks1->currentItem()->setToolTip(link.Note);
    }
}

// The confirmation names the item's title. The row is removed even when LoadLink fails, because
// then the entry is already gone from the table.
void TToolsFrm::DeleteBtn1Click() {
    const int id = SelectedId();
    if (id == 0) {
        return;
    }
    if (!ConfirmDelete(lstLinks1->currentItem()->text())) {
        return;
    }
    TLink link;
    if (link.LoadLink(id)) {
        link.DeleteLink();
    }
    delete lstLinks1->takeItem(lstLinks1->currentRow());
}

void ShowTools(QWidget* owner) {
    TToolsFrm frm(owner);
    ExecModal(frm);
}

// Does nothing without a connected database. An EAbort while opening the set is silent, an
// EQzError is shown to the user, and any other exception is passed on to the caller.
void AddLinkItems(QMenu* menu) {
    if (!Database || !Database->Connected()) {
        return;
    }
    // the menu is built while the main window is made: a broken table must not end the start
    std::unique_ptr<TLinkSet> set;
    try {
        set = std::make_unique<TLinkSet>();
    } catch (const EAbort&) {
        return;
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
        return;
    }
    TLinkSet& links = *set;
    for (links.First(); !links.Eof(); links.Next()) {
        QAction* a = menu->addAction(links.TitleFld()->AsString());
        const int id = links.IdFld()->AsInteger();
        a->setStatusTip(links.NoteFld()->AsString());
        a->setData(id);
        a->setObjectName(QStringLiteral("miLink%1").arg(id));
        // The Id is captured by value and the menu is the context object, so the connection ends
        // when the menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu, [id] { RunLink(id); });
    }
}

// When Launch yields a program it is started with its arguments; otherwise its URL is opened, and
// OpenUrl reports any failure itself.
void RunLink(int id) {
    TLink link;
    // deleted on another workstation meanwhile: nothing to run
    if (!link.LoadLink(id)) {
        return;
    }
    const TLinkLaunch launch = link.Launch();
    if (!launch.Program.isEmpty()) {
        StartProgram(launch.Program, launch.Arguments);
    } else {
        OpenUrl(launch.Url);
    }
}
