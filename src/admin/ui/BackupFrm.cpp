/*
 * Builds the backup settings window, the folder picker it uses, and the automatic backup that runs
 * at closing. BackupSettings fills TFrmBackup from TBackup::LoadSettings. Each OK then tries
 * SaveSettings until the save succeeds or the window is cancelled. The backup and restore buttons
 * call TBackup directly. A restore first checks other sessions, asks twice and closes the data
 * windows; afterwards it reloads the shared settings and the company. The folder button runs
 * TDirPickerFrm through PickFolder. Every long operation gets KeepPainting or a progress tick, so
 * the window repaints while user input is held back.
 */
#include "admin/ui/BackupFrm.h"

#include "admin/Backup.h"
#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "data/Database.h"
#include "grid/ui/qzCtrls.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Filter for the file dialogs: .bak files first, then every file.
const QString kBackupFilter = QStringLiteral("备份文件(*.bak);;所有文件(*)");

// The busy cursor while a backup or restore runs; the window keeps painting.
class TBusy {
public:
    // The constructor and destructor pair up, so the cursor comes back even when the operation
    // throws and the try block is left early.
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
};

// Passed as the progress callback. It handles pending paint and timer events but leaves out user
// input, so no button can be pressed while a backup or restore runs.
void KeepPainting() {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Blank text gives the home folder, so the dialogs always have a place to start. For example, "  "
// gives QDir::homePath().
QString DirOf(const QString& text) {
    const QString dir = text.trimmed();
    return dir.isEmpty() ? QDir::homePath() : dir;
}

// Closes the windows that show rows of the database (bills, lists, reports), each with its
// own question about unsaved work; false when one stays open.
bool CloseDataWindows() {
    // The windows are collected first and held through QPointer. A window that is deleted while an
    // earlier one closes becomes null and is skipped instead of dangling.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only visible TWinFrm top-level windows count; hidden windows and plain dialogs are left
        // alone.
        if (qobject_cast<TWinFrm*>(w) && w->isVisible()) {
            windows << w;
        }
    }
    for (const QPointer<QWidget>& w : windows) {
        // close() returns false when the window refuses, for example when its unsaved-work
        // question is cancelled. The remaining windows then stay open and the caller stops.
        if (w && w->isVisible() && !w->close()) {
            return false;
        }
    }
    // the closed windows go now, before the data they showed is replaced
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace

// ---------------------------------------------------------------- TFrmBackup

TFrmBackup::TFrmBackup(QWidget* parent) : TADlgFrm(parent) {
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("备份设置与恢复"));

    auto* plans = NewNamed<QGroupBox>("gbPlan1", QStringLiteral("备份计划"), Body());
    // The button ids are the indexes of TBackup::PlanNames, so checkedId() is directly the plan
    // number that gets saved.
    rgPlan1 = NewNamed<QButtonGroup>("rgPlan1", this);
    auto* planLayout = new QVBoxLayout(plans);
    const QStringList names = TBackup::PlanNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* rb = new QRadioButton(names[i], plans);
        rb->setObjectName(QStringLiteral("rbPlan%1").arg(i));
        rgPlan1->addButton(rb, i);
        planLayout->addWidget(rb);
    }

    auto* dirBox = NewNamed<QGroupBox>("gbDir1", QStringLiteral("备份目录"), Body());
    edtBackDir1 = NewNamed<TqzEdit>("edtBackDir1", dirBox);
    edtBackDir1->setMaxLength(255);
    btnPickDir1 = NewNamed<QPushButton>("btnPickDir1", QStringLiteral("..."), dirBox);
    btnPickDir1->setFixedWidth(32);
    btnPickDir1->setAutoDefault(false);
    // the dump of a server database is written by this workstation, not by the server
    const bool server = Database && Database->Connected() && Database->IsSqlServer();
    lblDirNote1 = new QLabel(server ? QStringLiteral("注意：这里指的是本工作站(运行本程序的机器)"
                                                     "上的目录.")
                                    : QStringLiteral("注意：这里指的是数据库所在机器的目录."),
                             dirBox);
    lblDirNote1->setObjectName(QStringLiteral("lblDirNote1"));
    lblDirNote1->setWordWrap(true);
    lblDirNote1->setStyleSheet(QStringLiteral("color: #8a4b08;"));
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edtBackDir1, 1);
    dirRow->addWidget(btnPickDir1);
    auto* dirLayout = new QVBoxLayout(dirBox);
    dirLayout->addLayout(dirRow);
    dirLayout->addWidget(lblDirNote1);

    btnBackup1 =
        new QPushButton(ProgramIcon(QStringLiteral("backup")), QStringLiteral("备份"), Body());
    btnBackup1->setObjectName(QStringLiteral("btnBackup1"));
    btnBackup1->setAutoDefault(false);
    btnRestore1 = NewNamed<QPushButton>("btnRestore1", QStringLiteral("恢复"), Body());
    btnRestore1->setAutoDefault(false);
    auto* hand = new QGroupBox(QStringLiteral("手工备份与恢复"), Body());
    auto* handLayout = new QHBoxLayout(hand);
    auto* handNote =
        new QLabel(QStringLiteral("立即备份当前数据库,或者用备份文件恢复数据库."), hand);
    handNote->setWordWrap(true);
    handLayout->addWidget(handNote, 1);
    handLayout->addWidget(btnBackup1);
    handLayout->addWidget(btnRestore1);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(plans);
    layout->addWidget(dirBox);
    layout->addWidget(hand);
    layout->addStretch(1);

    connect(btnPickDir1, &QPushButton::clicked, this, [this] { PickDirBtn1Click(); });
    connect(btnBackup1, &QPushButton::clicked, this, [this] { BackupBtn1Click(); });
    connect(btnRestore1, &QPushButton::clicked, this, [this] { RestoreBtn1Click(); });
    // Plan 0 is checked from the start, so a fresh window always has a plan before the caller sets
    // the stored one.
    SetPlanIndex(0);
    resize(460, 400);
}

int TFrmBackup::PlanIndex() const {
    // checkedId() is -1 when no button is checked; qMax turns that into plan 0.
    return qMax(0, rgPlan1->checkedId());
}

// An id with no button, for example a stored 7 when fewer plans exist, falls back to plan 0.
void TFrmBackup::SetPlanIndex(int typeId) {
    if (QAbstractButton* b = rgPlan1->button(typeId)) {
        b->setChecked(true);
    } else {
        rgPlan1->button(0)->setChecked(true);
    }
}

void TFrmBackup::PickDirBtn1Click() {
    // PickFolder returns the start text on Cancel, so cancelling leaves the edit as it was.
    edtBackDir1->setText(PickFolder(edtBackDir1->text(), this));
}

void TFrmBackup::BackupBtn1Click() {
    // The proposed file joins the folder (or home) with qzsale-, today's date as yyyyMMdd and
    // .bak.
    const QString proposed =
        QDir(DirOf(edtBackDir1->text()))
            .filePath(
                QStringLiteral("qzsale-%1.bak").arg(QDate::currentDate().toString("yyyyMMdd")));
    QString file = Prompt().SaveFileName(QStringLiteral("备份"), proposed, kBackupFilter);
    if (file.isEmpty()) {
        return;
    }
    // A name typed without an extension gets ".bak": "backup" becomes "backup.bak", while
    // "backup.zip" is kept.
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".bak");
    }
    try {
        TBusy busy;
        // TBusy lives only inside the try, so the normal cursor is back before any message box
        // appears.
        TBackup().BackupDatabase(file, KeepPainting);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        Prompt().Message(TPromptKind::Information, QStringLiteral("\r\n") + e.Message());
        return;
    }
    Prompt().Message(TPromptKind::Information, QStringLiteral("\r\n备份操作执行成功!"));
}

void TFrmBackup::RestoreBtn1Click() {
    const QString file =
        Prompt().OpenFileName(QStringLiteral("恢复"), DirOf(edtBackDir1->text()), kBackupFilter);
    if (file.isEmpty()) {
        return;
    }
    // a restore takes away what the others saved after the backup: never behind their backs
    const QStringList others = TBackup().OtherSessions();
    if (!others.isEmpty() &&
        !Prompt().OkCancel(
            TPromptKind::Warning,
            QStringLiteral("\r\n以下工作站正在使用数据库:\r\n\r\n") +
                others.join(QStringLiteral("\r\n")) +
                QStringLiteral(
                    "\r\n\r\n恢复会去掉它们在备份之后保存的全部内容, 恢复之后它们的保存会被"
                    "拒绝, 必须重新登录. 最好先请它们退出.\r\n仍然要恢复吗?"))) {
        return;
    }
    // This second confirmation is asked every time, even when no other session is open.
    if (!Prompt().OkCancel(TPromptKind::Warning,
                           QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"))) {
        return;
    }
    // no bill or list goes on showing (or saving) the rows the restore replaces
    if (!CloseDataWindows()) {
        return;
    }
    QString safety;
    try {
        TBusy busy;
        // RestoreDatabase returns where the data from before the restore was saved; the final
        // message shows that path.
        safety = TBackup().RestoreDatabase(file, KeepPainting);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        Prompt().Message(TPromptKind::Information, QStringLiteral("\r\n") + e.Message());
        return;
    }
    // the shared settings and the company come from the restored data from now on
    if (KeyValue2) {
        KeyValue2->Close();
    }
    if (Company) {
        Company->LoadCompany();
    }
    Prompt().Message(TPromptKind::Information,
                     QStringLiteral("\r\n恢复操作执行成功!\r\n恢复前的数据已备份在:\r\n") + safety);
}

void BackupSettings(QWidget* owner) {
    TBackup backup;
    const TBackupSettings s = backup.LoadSettings();
    TFrmBackup frm(owner);
    frm.SetPlanIndex(s.TypeId);
    frm.edtBackDir1->setText(s.BackDir);
    // Each OK tries to save. On an EQzError the message is shown and the window opens again with
    // what was typed, so only a successful save or Cancel ends the loop.
    while (ExecModal(frm) == QDialog::Accepted) {
        try {
            backup.SaveSettings(frm.PlanIndex(), frm.edtBackDir1->text());
            return;
        } catch (const EAbort&) {
            throw;
        } catch (const EQzError& e) {
            ShowInfo(e.Message());
        }
    }
}

// ---------------------------------------------------------------- TDirPickerFrm

QStringList TDirPickerFrm::Drives() {
    // The home folder comes first, so it is the first place in the combo and the one shown when no
    // valid start folder is given.
    QStringList drives{QDir::homePath()};
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString root = s.rootPath();
        const QByteArray fs = s.fileSystemType();
        // the pseudo file systems of the kernel hold no backups
        if (!s.isValid() || !s.isReady() || fs == "proc" || fs == "sysfs" || fs == "tmpfs" ||
            fs == "devtmpfs" || fs == "devpts" || fs == "cgroup2" || fs == "overlay" ||
            root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
            root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run"))) {
            continue;
        }
        // A root path reported by more than one mount is listed once.
        if (!drives.contains(root)) {
            drives << root;
        }
    }
    // "/" is added last if missing, so every absolute folder has a matching place in SelectFolder.
    if (!drives.contains(QStringLiteral("/"))) {
        drives << QStringLiteral("/");
    }
    return drives;
}

TDirPickerFrm::TDirPickerFrm(const QString& startDir, QWidget* parent)
    : TADlgFrm(parent), m_folder(startDir) {
    setObjectName(QStringLiteral("DirPickerFrm"));
    setWindowTitle(QStringLiteral("选择目录"));
    auto* intro = new QLabel(QStringLiteral("请选择备份目录"), Body());
    cbDrive1 = NewNamed<QComboBox>("cbDrive1", Body());
    cbDrive1->addItems(Drives());
    m_model = new QFileSystemModel(this);
    // Only folders are listed, without the "." and ".." entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model covers the tree from "/"; ShowDrive only moves the view's root inside it.
    m_model->setRootPath(QStringLiteral("/"));
    tvFolders1 = NewNamed<QTreeView>("tvFolders1", Body());
    tvFolders1->setModel(m_model);
    // Columns after the name (size, type, date) are hidden, so only folder names show.
    for (int c = 1; c < m_model->columnCount(); ++c) {
        tvFolders1->hideColumn(c);
    }
    tvFolders1->header()->hide();
    lblFolder1 = NewNamed<QLabel>("lblFolder1", Body());
    lblFolder1->setWordWrap(true);
    lblFolder1->setFrameShape(QFrame::StyledPanel);
    lblFolder1->setMinimumHeight(24);

    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(new QLabel(QStringLiteral("位置"), Body()));
    driveRow->addWidget(cbDrive1, 1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(intro);
    layout->addLayout(driveRow);
    layout->addWidget(tvFolders1, 1);
    layout->addWidget(lblFolder1);

    // Choosing a place in the combo re-roots the tree. SelectFolder blocks this signal while it
    // sets the combo itself.
    connect(cbDrive1, &QComboBox::currentTextChanged, this,
            [this](const QString& root) { ShowDrive(root); });
    connect(tvFolders1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index keeps the folder chosen last.
                if (current.isValid()) {
                    m_folder = m_model->filePath(current);
                    lblFolder1->setText(m_folder);
                }
            });
    // a start folder that does not exist is ignored
    const QString start = QDir::cleanPath(startDir.trimmed());
    // For an empty or non-existent start folder, the first place is shown. m_folder still holds
    // the raw startDir, so Folder() returns it until a folder is clicked.
    if (!startDir.trimmed().isEmpty() && QFileInfo(start).isDir()) {
        SelectFolder(start);
    } else {
        ShowDrive(cbDrive1->currentText());
    }
    lblFolder1->setText(m_folder);
    resize(420, 440);
}

void TDirPickerFrm::ShowDrive(const QString& root) {
    tvFolders1->setRootIndex(m_model->index(root));
}

void TDirPickerFrm::SelectFolder(const QString& dir) {
    // the place that holds the folder: the longest matching root
    QString best;
    // The longest root wins. For /home/a/b with places "/" and "/home/a", the tree is rooted at
    // "/home/a". Because the prefix includes the slash, "/home/ab" does not match "/home/a".
    for (int i = 0; i < cbDrive1->count(); ++i) {
        const QString root = cbDrive1->itemText(i);
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((dir == root || dir.startsWith(prefix)) && root.size() > best.size()) {
            best = root;
        }
    }
    if (!best.isEmpty()) {
        // The blocker keeps setCurrentText from re-rooting the tree through the signal; ShowDrive
        // is called directly instead.
        QSignalBlocker block(cbDrive1);
        cbDrive1->setCurrentText(best);
        ShowDrive(best);
    }
    const QModelIndex index = m_model->index(dir);
    tvFolders1->setCurrentIndex(index);
    tvFolders1->scrollTo(index);
    // m_folder is set here because the currentChanged handler runs only for a valid, changed
    // index.
    m_folder = dir;
    lblFolder1->setText(m_folder);
}

QString PickFolder(const QString& startDir, QWidget* owner) {
    TDirPickerFrm frm(startDir, owner);
    if (ExecModal(frm) != QDialog::Accepted) {
        return startDir;
    }
    return frm.Folder();
}

// ---------------------------------------------------------------- automatic backup

void RunAutoBackup(QWidget* owner) {
    // Without a connected database there is nothing to back up, and no window appears.
    if (!Database || !Database->Connected()) {
        return;
    }
    // The title-only flags leave the window without a close button, so it cannot be closed while
    // the backup runs.
    QDialog progress(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    progress.setObjectName(QStringLiteral("AutoBackupProgress"));
    progress.setWindowTitle(QStringLiteral("自动备份"));
    auto* label = new QLabel(QStringLiteral("正在备份数据库,请稍候..."), &progress);
    auto* bar = new QProgressBar(&progress);
    // A range of 0 to 0 makes the bar an endless busy indicator, since no step count is known.
    bar->setRange(0, 0);
    auto* layout = new QVBoxLayout(&progress);
    layout->addWidget(label);
    layout->addWidget(bar);
    progress.resize(320, 90);
    QElapsedTimer shownAfter;
    shownAfter.start();
    // shown only when the backup takes a moment: a small file is copied at once
    auto tick = [&] {
        // A copy that finishes within 300 ms never shows the window. After that, the first tick
        // shows it and later ticks only repaint.
        if (!progress.isVisible() && shownAfter.elapsed() > 300) {
            progress.show();
        }
        KeepPainting();
    };
    try {
        TBusy busy;
        TBackup().AutoBackup(QDate::currentDate(), tick);
    } catch (const EAbort&) {
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
    }
}
