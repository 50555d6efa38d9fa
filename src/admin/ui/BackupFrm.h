#pragma once
#include "widgets/BaseFrm.h"

class QButtonGroup;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;
class TqzEdit;

// "备份设置与恢复": the automatic backup plan and folder, a backup and a restore by hand.
class TFrmBackup : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget* parent = nullptr);

    int PlanIndex() const;
    void SetPlanIndex(int typeId);

    QButtonGroup* rgPlan1;
    TqzEdit* edtBackDir1;
    QPushButton* btnPickDir1;
    QLabel* lblDirNote1;
    QPushButton* btnBackup1;
    QPushButton* btnRestore1;

private:
    void PickDirBtn1Click();
    void BackupBtn1Click();
    void RestoreBtn1Click();
};

// "选择目录": the places to start from (mount points and the home folder) and a folder tree.
class TDirPickerFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TDirPickerFrm(const QString& startDir, QWidget* parent = nullptr);

    // The folder chosen in the tree (the start folder until one is chosen).
    QString Folder() const { return m_folder; }
    void SelectFolder(const QString& dir);
    // Mount points of real file systems, and the home folder, first.
    static QStringList Drives();

    QComboBox* cbDrive1;
    QTreeView* tvFolders1;
    QLabel* lblFolder1;

private:
    void ShowDrive(const QString& root);
    QFileSystemModel* m_model;
    QString m_folder;
};

// The settings window for the process-wide Database.
void BackupSettings(QWidget* owner = nullptr);
// The folder picker: the chosen folder on OK, the start folder on Cancel.
QString PickFolder(const QString& startDir, QWidget* owner = nullptr);
// The backup of the closing sequence, with a small progress window while it runs (a dump of
// a server database takes a while). Errors are shown and never stop the closing.
void RunAutoBackup(QWidget* owner = nullptr);
