#pragma once
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TDBConfiger;

// The connection dialog: shown when the database cannot be reached. It edits the settings of
// its own TDBConfiger and saves them on OK.
class TDBConfigFrm : public QDialog {
    Q_OBJECT
public:
    // folder: where cfg.ini lives; empty means the program's folder.
    explicit TDBConfigFrm(const QString& folder = QString(), QWidget* parent = nullptr);
    ~TDBConfigFrm() override;

    TDBConfiger& Configer() { return *m_configer; }
    // Shows the configer's current values (the smart-connection box starts unchecked).
    void LoadFields();
    // Opened on purpose (from the login dialog), not after a failed connection: a neutral
    // heading instead of the failure explanation.
    void ShowAsSettings();

public slots:
    void OkBtn1Click();
    void BrowseBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ProviderChange(int index);
    void DefaultChk1Click(bool checked);
    bool StoreFields();

    std::unique_ptr<TDBConfiger> m_configer;

    QLabel* Image1 = nullptr;
    QComboBox* cbProvider1 = nullptr;
    QGroupBox* grpParams1 = nullptr;
    QStackedWidget* pcParams1 = nullptr;
    QLineEdit* edtServer1 = nullptr;
    QLineEdit* edtPort1 = nullptr;
    QLineEdit* edtDb1 = nullptr;
    QLineEdit* edtUser1 = nullptr;
    QLineEdit* edtPw1 = nullptr;
    QCheckBox* chkSmart1 = nullptr;
    QCheckBox* chkDefault1 = nullptr;
    QLineEdit* edtJetFile1 = nullptr;
    QPushButton* btnBrowse1 = nullptr;
    QLineEdit* edtJetUser1 = nullptr;
    QLineEdit* edtJetPw1 = nullptr;
    QLineEdit* edtDipUrl1 = nullptr;
    QLineEdit* edtDipUser1 = nullptr;
    QPushButton* btnOk1 = nullptr;
    QPushButton* btnCancel1 = nullptr;
};
