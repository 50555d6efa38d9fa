/*
 * A print dialog that lists one group's report templates by title and lets the user preview one
 * or, with the design right, create, rename, delete and design them. Reload fills the list from
 * the group's template set and keeps each template's Id in the item's user data, and the handlers
 * read it back through SelectedId. The TRep given to SetReper does the template work, and the list
 * is filled only when SetGroupId is called. On first show PlaceWindow puts the dialog near the
 * mouse pointer.
 */
#include "reports/ui/ReporterFrm.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "reports/Rep.h"

#include "widgets/Named.h"
#include "widgets/Resources.h"
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shown by SelectedId when no list item is selected.
const QString kChooseFirst = QStringLiteral("请先从左框列表中选中您要操作的项目.");

} // namespace

TReporterFrm::TReporterFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("ReporterFrm"));
    setWindowTitle(QStringLiteral("打印"));
    SetDialogKeys(true);

    tbDesign1 = NewNamed<QToolBar>("tbDesign1", this);
    tbDesign1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbDesign1->setIconSize(QSize(18, 18));
    acNew1 = tbDesign1->addAction(ProgramIcon(QStringLiteral("document")), QStringLiteral("新建"));
    acNew1->setObjectName(QStringLiteral("acNew1"));
    acDelete1 =
        tbDesign1->addAction(ProgramIcon(QStringLiteral("cleardata")), QStringLiteral("删除"));
    acDelete1->setObjectName(QStringLiteral("acDelete1"));
    acRename1 =
        tbDesign1->addAction(ProgramIcon(QStringLiteral("rename")), QStringLiteral("重命名"));
    acRename1->setObjectName(QStringLiteral("acRename1"));
    acDesign1 = tbDesign1->addAction(ProgramIcon(QStringLiteral("design")), QStringLiteral("设计"));
    acDesign1->setObjectName(QStringLiteral("acDesign1"));

    lblHint1 = NewNamed<QLabel>("lblHint1", QStringLiteral("请选择一种打印样式"), this);
    lstReports1 = NewNamed<QListWidget>("lstReports1", this);
    lstReports1->setSelectionMode(QAbstractItemView::SingleSelection);
    btnPreview1 = NewNamed<QPushButton>("btnPreview1", QStringLiteral("预览"), this);
    // Enter in the dialog previews the selected template.
    btnPreview1->setDefault(true);
    btnClose1 = NewNamed<QPushButton>("btnClose1", QStringLiteral("关闭"), this);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnPreview1);
    buttons->addWidget(btnClose1);
    buttons->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(lstReports1, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbDesign1);
    layout->addWidget(lblHint1);
    layout->addLayout(body, 1);

    connect(btnPreview1, &QPushButton::clicked, this, [this] { PreviewBtn1Click(); });
    // A double-click on a title previews it, the same as the preview button.
    connect(lstReports1, &QListWidget::itemDoubleClicked, this, [this] { PreviewBtn1Click(); });
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::reject);
    connect(acNew1, &QAction::triggered, this, [this] { NewBtn1Click(); });
    connect(acDelete1, &QAction::triggered, this, [this] { DeleteBtn1Click(); });
    connect(acRename1, &QAction::triggered, this, [this] { RenameBtn1Click(); });
    connect(acDesign1, &QAction::triggered, this, [this] { DesignBtn1Click(); });

    // The design actions stay disabled until the caller grants the design right.
    SetCanDesign(false);
    resize(380, 300);
}

void TReporterFrm::SetGroupId(int groupId) {
    m_groupId = groupId;
    Reload();
}

void TReporterFrm::SetCanDesign(bool canDesign) {
    for (QAction* a : {acNew1, acDelete1, acRename1, acDesign1}) {
        a->setEnabled(canDesign);
    }
}

void TReporterFrm::Reload(int selectId) {
    lstReports1->clear();
    TRepSet set;
    set.OpenGroup(m_groupId);
    // Stays at row 0 when no Id matches, so the first template becomes current after a plain
    // Reload().
    int select = 0;
    for (int row = 0; row < set.RecordCount(); ++row) {
        const int id = set.ValueAt(row, set.IdField->Index()).toInt();
        auto* item =
            new QListWidgetItem(set.ValueAt(row, set.TitleField->Index()).toString(), lstReports1);
        item->setData(Qt::UserRole, id);
        if (id == selectId) {
            select = row;
        }
    }
    // setCurrentRow is called only when there is at least one template.
    if (lstReports1->count() > 0) {
        lstReports1->setCurrentRow(select);
    }
}

int TReporterFrm::SelectedId() {
    QListWidgetItem* item = lstReports1->currentItem();
    // An item can be current without being selected, so both checks are needed before its Id
    // counts.
    if (!item || !item->isSelected()) {
        ShowInfo(kChooseFirst);
        return 0;
    }
    return item->data(Qt::UserRole).toInt();
}

QString TReporterFrm::SelectedTitle() const {
    QListWidgetItem* item = lstReports1->currentItem();
    // Unlike SelectedId, this does not require the item to be selected and does not prompt.
    return item ? item->text() : QString();
}

void TReporterFrm::PreviewBtn1Click() {
    const int id = SelectedId();
    // 0 means the user was already told to choose. Without a TRep nothing happens.
    if (id == 0 || !m_rep) {
        return;
    }
    try {
        m_rep->Preview(id, this);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        // a template that cannot print (missing data set, runaway band) keeps the dialog open
        Prompt().Message(TPromptKind::Error, e.Message());
        return;
    }
    // The dialog closes as accepted only after a preview that returned normally.
    accept();
}

void TReporterFrm::DesignBtn1Click() {
    const int id = SelectedId();
    if (id == 0 || !m_rep) {
        return;
    }
    m_rep->Design(id, this);
}

void TReporterFrm::NewBtn1Click() {
    if (!m_rep) {
        return;
    }
    QString title;
    if (!Prompt().InputText(QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"),
                            title)) {
        return;
    }
    title = title.trimmed();
    if (title.isEmpty()) {
        // a template without a title could never be told apart in the list
        return;
    }
    // NewTemplate's result is passed as the Id to select, so the new template becomes the current
    // row.
    Reload(m_rep->NewTemplate(title, m_groupId));
}

void TReporterFrm::RenameBtn1Click() {
    const int id = SelectedId();
    if (id == 0 || !m_rep) {
        return;
    }
    // The prompt starts with the current title. When InputText returns false, nothing is renamed.
    QString title = SelectedTitle();
    if (!Prompt().InputText(QStringLiteral("修改报表标题"),
                            QStringLiteral("请输入新的报表名称:\t\t"), title)) {
        return;
    }
    title = title.trimmed();
    if (title.isEmpty()) {
        return;
    }
    m_rep->RenameTemplate(id, title);
    // Reloading with the same Id keeps the renamed template selected even if its row moves.
    Reload(id);
}

void TReporterFrm::DeleteBtn1Click() {
    const int id = SelectedId();
    if (id == 0 || !m_rep) {
        return;
    }
    if (!Prompt().OkCancel(TPromptKind::Warning, QStringLiteral("确定要删除") + SelectedTitle() +
                                                     QStringLiteral("吗?"))) {
        return;
    }
    m_rep->DeleteTemplate(id);
    // After a delete the first template of the group is selected.
    Reload();
}

// Example: a 380×300 dialog with the pointer at (500, 400) on a 1920×1080 screen at the origin
// fits, giving (500−190, 400−75) = (310, 325). With the pointer at (1800, 900) it would not fit,
// giving the centre ((1920−380)/2, (1080−300)/2) = (770, 390).
QPoint TReporterFrm::PlaceNearPointer(QSize dialog, QPoint pointer, QRect screen) {
    const int w = dialog.width();
    const int h = dialog.height();
    QPoint pos;
    // QRect::right() and bottom() are the last pixel inside, so +1 gives the edge just past the
    // screen.
    if (pointer.x() + w > screen.right() + 1 || pointer.y() + h > screen.bottom() + 1) {
        // placed at the pointer it would leave the screen: the centre of the screen instead
        pos = QPoint(screen.left() + (screen.width() - w) / 2,
                     screen.top() + (screen.height() - h) / 2);
    } else {
        pos = QPoint(pointer.x() - w / 2, pointer.y() - h / 4);
    }
    // The top and left clamps leave a 10-pixel gap, while the bottom and right ones sit flush. The
    // later clamps win, so a dialog taller than the screen ends with its bottom at the screen's
    // bottom.
    if (pos.y() < screen.top()) {
        pos.setY(screen.top() + 10);
    }
    if (pos.x() < screen.left()) {
        pos.setX(screen.left() + 10);
    }
    if (pos.y() + h > screen.bottom() + 1) {
        pos.setY(screen.bottom() + 1 - h);
    }
    if (pos.x() + w > screen.right() + 1) {
        pos.setX(screen.right() + 1 - w);
    }
    return pos;
}

void TReporterFrm::PlaceWindow(bool firstShow) {
    // Only the first show moves the dialog. Later shows keep wherever it was left.
    if (!firstShow) {
        return;
    }
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    // screenAt returns null when the pointer is on no screen, so the primary screen is used. With
    // no screen at all the window stays where it is.
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    // frameGeometry includes the window frame, so the whole window, frame and all, is kept on the
    // screen.
    move(PlaceNearPointer(frameGeometry().size(), pointer, screen->geometry()));
}
