#pragma once
#include "widgets/BaseFrm.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TUpgradeSet;

// The database upgrade in two modes: "数据升级" runs the script of the version chosen;
// "升级配置" (reached by three double clicks on the picture, then "设置") edits, tests and
// saves the scripts.
class TDBUpgradeFrm : public TADlgFrm {
    Q_OBJECT
public:
    enum TMode { umUpgrade, umEdit };
    TDBUpgradeFrm(TMode mode, QWidget* parent = nullptr, const QString& version = QString());
    ~TDBUpgradeFrm() override;

    TMode Mode() const { return m_mode; }
    // A double click on the picture; the third shows "设置".
    void PictureDoubleClicked();

    QTabWidget* pcMain1;
    // upgrade
    QLabel* imgUpgrade1;
    QComboBox* cbVersion1;
    QProgressBar* pbProgress1;
    QPushButton* btnSetup1;
    // editing
    QListWidget* lstVersions1;
    QPlainTextEdit* memSql1;
    QPushButton* btnAdd1;
    QPushButton* btnRename1;
    QPushButton* btnDelete1;
    QPushButton* btnTest1;

protected:
    void OkBtn1Click() override;
    void PlaceWindow(bool firstShow) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    void SetupBtn1Click();
    void VersionSelected();
    void StoreText();
    void AddBtn1Click();
    void RenameBtn1Click();
    void DeleteBtn1Click();
    void TestBtn1Click();
    void UpdateEditButtons();
    QString SelectedVersion() const;

    TMode m_mode;
    TUpgradeSet* m_set;
    int m_pictureClicks = 0;
    QString m_shownVersion;
};

// Upgrade mode for the super user; after a successful upgrade the main window closes and the
// program starts again.
void ShowDBUpgrade(QWidget* owner = nullptr);
