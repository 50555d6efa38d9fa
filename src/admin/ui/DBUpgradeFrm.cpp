/*
 * One window class works in two modes over a TUpgradeSet of version scripts. In umUpgrade the user
 * picks the old version, and OK runs its SQL through RunScript with a progress bar. ShowDBUpgrade
 * then closes the main window and starts the program again. In umEdit the scripts are listed by
 * version and edited in place. The text goes back into the set on focus-out, on a change of
 * selection, before button actions, and OK saves every script. In upgrade mode, double-clicking
 * the picture three times shows a setup button that opens the editor and reloads the lists
 * afterwards.
 */
#include "admin/ui/DBUpgradeFrm.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Prompt.h"
#include "data/DBUpgrade.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"
#include "widgets/ShellHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

TDBUpgradeFrm::TDBUpgradeFrm(TMode mode, QWidget* parent, const QString& version)
    : TADlgFrm(parent), m_mode(mode), m_set(new TUpgradeSet(nullptr, this)) {
    setObjectName(QStringLiteral("DBUpgradeFrm"));
    pcMain1 = NewNamed<QTabWidget>("pcMain1", Body());
    // The tab bar is hidden because the constructor removes one of the two pages: the mode picks
    // the page, not the user.
    pcMain1->tabBar()->hide();

    // ---- 升级
    auto* upgrade = new QWidget;
    upgrade->setObjectName(QStringLiteral("tsUpgrade1"));
    imgUpgrade1 = NewNamed<QLabel>("imgUpgrade1", upgrade);
    imgUpgrade1->setPixmap(ProgramIcon(QStringLiteral("options")).pixmap(QSize(48, 48)));
    // The filter catches double clicks on the picture; the one on memSql1 below catches focus
    // leaving the editor.
    imgUpgrade1->installEventFilter(this);
    cbVersion1 = NewNamed<QComboBox>("cbVersion1", upgrade);
    cbVersion1->setMinimumWidth(220);
    auto* warn = new QLabel(QStringLiteral("注意！数据升级将会删除当前的数据。"), upgrade);
    warn->setStyleSheet(QStringLiteral("color: #b00000;"));
    pbProgress1 = NewNamed<QProgressBar>("pbProgress1", upgrade);
    pbProgress1->setValue(0);
    btnSetup1 = NewNamed<QPushButton>("btnSetup1", QStringLiteral("设置"), upgrade);
    btnSetup1->setAutoDefault(false);
    btnSetup1->setVisible(false);
    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel(QStringLiteral("请选择原版本："), upgrade));
    choose->addWidget(cbVersion1, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(choose);
    right->addWidget(warn);
    right->addStretch(1);
    right->addWidget(pbProgress1);
    // the column keeps its width when "设置" appears
    imgUpgrade1->setFixedWidth(btnSetup1->sizeHint().width());
    imgUpgrade1->setAlignment(Qt::AlignCenter);
    auto* upRow = new QHBoxLayout(upgrade);
    auto* left = new QVBoxLayout;
    left->addWidget(imgUpgrade1);
    left->addStretch(1);
    left->addWidget(btnSetup1);
    upRow->addLayout(left);
    upRow->addSpacing(8);
    upRow->addLayout(right, 1);

    // ---- 编写
    auto* edit = new QWidget;
    edit->setObjectName(QStringLiteral("tsEdit1"));
    lstVersions1 = NewNamed<QListWidget>("lstVersions1", edit);
    lstVersions1->setMaximumWidth(200);
    memSql1 = NewNamed<QPlainTextEdit>("memSql1", edit);
    memSql1->setLineWrapMode(QPlainTextEdit::NoWrap);
    memSql1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memSql1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memSql1->installEventFilter(this);
    auto* hint = new QLabel(
        QStringLiteral("SQL脚本(Access第一行填文件名,SQL第一行填数据库名,//注释,msg:信息)\n"
                       "文件版: 第一行为程序目录下旧数据库文件名(%mdb 为其完整路径, 可 attach);"
                       " 服务器版: 第一行为旧数据库名; cnf:确认"),
        edit);
    hint->setStyleSheet(QStringLiteral("color: #556677;"));
    hint->setWordWrap(true);
    auto button = [edit](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, edit);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnAdd1 = button("btnAdd1", QStringLiteral("新增"));
    btnRename1 = button("btnRename1", QStringLiteral("重命名"));
    btnDelete1 = button("btnDelete1", QStringLiteral("删除"));
    btnTest1 = button("btnTest1", QStringLiteral("测试"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd1, btnRename1, btnDelete1, btnTest1}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* listCol = new QVBoxLayout;
    listCol->addWidget(new QLabel(QStringLiteral("版本"), edit));
    listCol->addWidget(lstVersions1, 1);
    auto* textCol = new QVBoxLayout;
    textCol->addWidget(hint);
    textCol->addWidget(memSql1, 1);
    textCol->addLayout(buttons);
    auto* editRow = new QHBoxLayout(edit);
    editRow->addLayout(listCol);
    editRow->addLayout(textCol, 1);
    lstVersions1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu mirrors the four buttons with their enabled states. Each action clicks its button,
    // so both paths run the same code.
    connect(lstVersions1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        for (QPushButton* b : {btnAdd1, btnRename1, btnDelete1, btnTest1}) {
            QAction* a = menu.addAction(b->text(), b, &QPushButton::click);
            a->setEnabled(b->isEnabled());
        }
        menu.exec(lstVersions1->viewport()->mapToGlobal(pos));
    });

    pcMain1->addTab(upgrade, QStringLiteral("升级"));
    pcMain1->addTab(edit, QStringLiteral("编写"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pcMain1);

    connect(btnSetup1, &QPushButton::clicked, this, [this] { SetupBtn1Click(); });
    // In upgrade mode, OK is enabled only while a version is chosen in the combo.
    connect(cbVersion1, &QComboBox::currentIndexChanged, this,
            [this] { btnOk1->setEnabled(cbVersion1->currentIndex() >= 0); });
    connect(lstVersions1, &QListWidget::currentRowChanged, this, [this] { VersionSelected(); });
    connect(memSql1, &QPlainTextEdit::textChanged, this, [this] { UpdateEditButtons(); });
    connect(btnAdd1, &QPushButton::clicked, this, [this] { AddBtn1Click(); });
    connect(btnRename1, &QPushButton::clicked, this, [this] { RenameBtn1Click(); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { DeleteBtn1Click(); });
    connect(btnTest1, &QPushButton::clicked, this, [this] { TestBtn1Click(); });

    // The scripts must be loaded before FillLists reads the versions from the set.
    m_set->LoadScripts();
    FillLists();
    if (mode == umUpgrade) {
        setWindowTitle(QStringLiteral("数据升级"));
        pcMain1->setCurrentIndex(0);
        pcMain1->removeTab(1);
        setFixedSize(460, 240);
    } else {
        setWindowTitle(QStringLiteral("升级配置"));
        pcMain1->setCurrentIndex(1);
        pcMain1->removeTab(0);
        // A given version is selected if listed; otherwise the first row, or no row when the list
        // is empty.
        const QList<QListWidgetItem*> found = lstVersions1->findItems(version, Qt::MatchExactly);
        lstVersions1->setCurrentRow(found.isEmpty() ? (lstVersions1->count() > 0 ? 0 : -1)
                                                    : lstVersions1->row(found.first()));
        resize(760, 520);
    }
    // Run once more so the text and buttons match the selection even when setCurrentRow changed
    // nothing, as with an empty list or in upgrade mode.
    VersionSelected();
}

TDBUpgradeFrm::~TDBUpgradeFrm() = default;

void TDBUpgradeFrm::PlaceWindow(bool firstShow) {
    if (m_mode == umEdit) {
        // the editor takes the whole screen
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    TADlgFrm::PlaceWindow(firstShow);
}

void TDBUpgradeFrm::FillLists() {
    const QStringList versions = m_set->Versions();
    cbVersion1->clear();
    cbVersion1->addItems(versions);
    // No version is chosen in advance; the user must pick one.
    cbVersion1->setCurrentIndex(-1);
    // Set after the combo has settled at -1, because the index changes above already ran the
    // handler that disables OK. In edit mode OK stays on; in upgrade mode it waits for a choice.
    btnOk1->setEnabled(m_mode == umEdit);
    // The blocker keeps clear and addItems from running VersionSelected mid-fill, which would
    // write the editor's old text into the freshly loaded set.
    QSignalBlocker block(lstVersions1);
    lstVersions1->clear();
    lstVersions1->addItems(versions);
}

bool TDBUpgradeFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgUpgrade1 && event->type() == QEvent::MouseButtonDblClick) {
        PictureDoubleClicked();
    } else if (watched == memSql1 && event->type() == QEvent::FocusOut) {
        StoreText();
    }
    // Events are only observed and always passed on, never consumed.
    return TADlgFrm::eventFilter(watched, event);
}

void TDBUpgradeFrm::PictureDoubleClicked() {
    // Double clicks are counted over the window's whole life, not within a time limit. The third
    // one, and any later, shows the button.
    if (++m_pictureClicks >= 3) {
        btnSetup1->setVisible(true);
    }
}

QString TDBUpgradeFrm::SelectedVersion() const {
    const QListWidgetItem* item = lstVersions1->currentItem();
    return item ? item->text() : QString();
}

void TDBUpgradeFrm::StoreText() {
    // Nothing is stored when no version is shown or its record is no longer found, for example
    // after a delete.
    if (m_shownVersion.isEmpty() || !m_set->FindVersion(m_shownVersion)) {
        return;
    }
    // Edit and Post run only when the text differs, so moving through the list does not touch
    // unchanged records.
    if (m_set->SqlTextFld()->AsString() != memSql1->toPlainText()) {
        m_set->Edit();
        m_set->SqlTextFld()->SetValue(memSql1->toPlainText());
        m_set->Post();
    }
}

void TDBUpgradeFrm::VersionSelected() {
    // The text is stored before switching, so it goes to the version shown until now.
    StoreText();
    m_shownVersion = SelectedVersion();
    {
        // The blocker stops setPlainText from firing textChanged; the buttons are updated once
        // below.
        QSignalBlocker block(memSql1);
        if (!m_shownVersion.isEmpty() && m_set->FindVersion(m_shownVersion)) {
            memSql1->setPlainText(m_set->SqlTextFld()->AsString());
        } else {
            memSql1->clear();
        }
    }
    UpdateEditButtons();
}

void TDBUpgradeFrm::UpdateEditButtons() {
    const bool selected = !m_shownVersion.isEmpty();
    btnRename1->setEnabled(selected);
    btnDelete1->setEnabled(selected);
    // Testing needs a chosen version and a script that is not blank.
    btnTest1->setEnabled(selected && !memSql1->toPlainText().trimmed().isEmpty());
    // With no version, the editor is read-only and takes the button colour as its background.
    memSql1->setReadOnly(!selected);
    QPalette pal = memSql1->palette();
    pal.setColor(QPalette::Base,
                 selected ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    memSql1->setPalette(pal);
}

void TDBUpgradeFrm::AddBtn1Click() {
    StoreText();
    QString name;
    if (!Prompt().InputText(QStringLiteral("新增"), QStringLiteral("版本代号 "), name) ||
        name.trimmed().isEmpty()) {
        return;
    }
    // The set and the list get the name together. Selecting the new row runs VersionSelected,
    // which shows its text.
    m_set->AppendScript(name.trimmed());
    lstVersions1->addItem(name.trimmed());
    lstVersions1->setCurrentRow(lstVersions1->count() - 1);
}

void TDBUpgradeFrm::RenameBtn1Click() {
    StoreText();
    // The input starts with the current name. Cancel or a blank answer changes nothing, and
    // FindVersion positions the set on the record that Edit changes.
    QString name = m_shownVersion;
    if (name.isEmpty() ||
        !Prompt().InputText(QStringLiteral("重命名"), QStringLiteral("版本代号 "), name) ||
        name.trimmed().isEmpty() || !m_set->FindVersion(m_shownVersion)) {
        return;
    }
    m_set->Edit();
    m_set->VersionFld()->SetValue(name.trimmed());
    m_set->Post();
    m_shownVersion = name.trimmed();
    // The list item is renamed in place, with no refill.
    lstVersions1->currentItem()->setText(m_shownVersion);
}

void TDBUpgradeFrm::DeleteBtn1Click() {
    if (m_shownVersion.isEmpty() || !m_set->FindVersion(m_shownVersion)) {
        return;
    }
    m_set->MarkDeleted();
    // Cleared first, so that the VersionSelected runs caused by removing the row, and the one
    // below, do not write the editor text into the deleted record.
    m_shownVersion.clear();
    delete lstVersions1->takeItem(lstVersions1->currentRow());
    VersionSelected();
}

void TDBUpgradeFrm::TestBtn1Click() {
    if (m_shownVersion.isEmpty()) {
        ShowInfo(QStringLiteral("必须选择一个版本"));
        return;
    }
    StoreText();
    // The stored text is run against the program folder; the success message appears only when
    // RunScript returns true.
    if (RunScript(memSql1->toPlainText(), ProgramDir())) {
        Prompt().Message(TPromptKind::Information, QStringLiteral("\r\nOK! 测试成功!!!"));
    }
}

void TDBUpgradeFrm::SetupBtn1Click() {
    const QString version = cbVersion1->currentIndex() >= 0 ? cbVersion1->currentText() : QString();
    // The editor opens as a modal child with the version chosen in the combo preselected.
    TDBUpgradeFrm editor(umEdit, this, version);
    if (ExecModal(editor) == QDialog::Accepted) {
        QThread::msleep(100);
        // After the editor's OK the scripts are read again and both lists refilled, so the combo
        // offers the edited versions and its choice starts empty.
        m_set->LoadScripts();
        FillLists();
    }
}

void TDBUpgradeFrm::OkBtn1Click() {
    if (m_mode == umEdit) {
        // The text still in the editor is stored first, so it is part of the saved scripts.
        StoreText();
        m_set->SaveScripts();
        ShowInfo(QStringLiteral("保存成功"));
        accept();
        return;
    }
    if (cbVersion1->currentIndex() < 0) {
        ShowInfo(QStringLiteral("必须选择升级方式"));
        return;
    }
    // FindVersion also positions the set on the record whose SqlTextFld is read below.
    if (!m_set->FindVersion(cbVersion1->currentText())) {
        ShowInfo(QStringLiteral("没有定位到该版本记录"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback sets the bar's maximum and value at each step and repaints without taking user
    // input.
    const bool ok = RunScript(m_set->SqlTextFld()->AsString(), ProgramDir(), nullptr,
                              [this](int position, int maximum) {
                                  pbProgress1->setMaximum(maximum);
                                  pbProgress1->setValue(position);
                                  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                              });
    QApplication::restoreOverrideCursor();
    // On failure the window stays open and no restart happens.
    if (!ok) {
        return;
    }
    Prompt().Message(TPromptKind::Information,
                     QStringLiteral("\r\n恭喜! 数据库升级成功,软件将重新启动!"));
    accept();
}

void ShowDBUpgrade(QWidget* owner) {
    TDBUpgradeFrm frm(TDBUpgradeFrm::umUpgrade, owner);
    if (ExecModal(frm) != QDialog::Accepted) {
        return;
    }
    // the closing sequence of the main window runs, then a new process connects afresh
    if (QWidget* main = TaFrm::MainForm()) {
        main->close();
    }
    // The same executable is started again.
    StartProgram(QCoreApplication::applicationFilePath());
}
