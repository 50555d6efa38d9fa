/*
 * Lets the user edit the database connection settings that a TDBConfiger holds for one folder. The
 * provider combo selects one of three parameter pages in the stacked widget by the same index:
 * server, database file or DIP service. LoadFields copies the configer's values into the widgets
 * when the dialog is built. OK runs StoreFields, which copies the values back only once the port
 * parses, then saves the file and accepts. ShowAsSettings rewrites the notes so the dialog reads
 * as a settings window rather than a connection-failure notice. The event filter makes Enter move
 * focus to the next field.
 */
#include "shell/DBConfigFrm.h"

#include "widgets/BaseFrm.h"

#include "core/Common.h"
#include "core/Prompt.h"
#include "data/DBConfig.h"
#include "widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name, bool secret = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TDBConfigFrm::TDBConfigFrm(const QString& folder, QWidget* parent)
    : QDialog(parent), m_configer(std::make_unique<TDBConfiger>(folder)) {
    setObjectName(QStringLiteral("DBConfigFrm"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    SetDialogButtons(this);

    auto* root = new QVBoxLayout(this);

    // Picture and explanation.
    auto* top = new QHBoxLayout;
    Image1 = NewNamed<QLabel>("Image1", this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(Image1);
    auto* notes = new QVBoxLayout;
    notes->addWidget(
        NewLabel(this, "Label1", QStringLiteral("注意，程序无法正常连接到指定的数据库。")));
    notes->addWidget(NewLabel(
        this, "Label2", QStringLiteral("1.单机版用户，请检查数据库文件是否存在或者已被破坏；")));
    notes->addWidget(
        NewLabel(this, "Label3",
                 QStringLiteral("2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。")));
    notes->addWidget(
        NewLabel(this, "Label4", QStringLiteral("另外，请检查以下连接参数是否正确：")));
    top->addLayout(notes, 1);
    root->addLayout(top);

    // Provider.
    auto* providerRow = new QHBoxLayout;
    providerRow->addWidget(NewLabel(this, "lblProvider1", QStringLiteral("提供者")));
    cbProvider1 = NewNamed<QComboBox>("cbProvider1", this);
    cbProvider1->setEditable(false);
    cbProvider1->addItems({QStringLiteral("PostgreSQL 数据库服务器"),
                           QStringLiteral("SQLite 数据库文件"), QStringLiteral("DIP 连接服务")});
    providerRow->addWidget(cbProvider1, 1);
    root->addLayout(providerRow);

    // Parameters, one page per provider.
    grpParams1 = NewNamed<QGroupBox>("grpParams1", QStringLiteral("参数"), this);
    auto* groupLayout = new QVBoxLayout(grpParams1);
    pcParams1 = NewNamed<QStackedWidget>("pcParams1", grpParams1);
    groupLayout->addWidget(pcParams1);

    auto* mssql = NewNamed<QWidget>("mssql", pcParams1);
    auto* mssqlForm = new QFormLayout(mssql);
    edtServer1 = NewEdit(mssql, "edtServer1");
    edtPort1 = NewEdit(mssql, "edtPort1");
    edtDb1 = NewEdit(mssql, "edtDb1");
    edtUser1 = NewEdit(mssql, "edtUser1");
    edtPw1 = NewEdit(mssql, "edtPw1", true);
    chkSmart1 = NewNamed<QCheckBox>("chkSmart1", QStringLiteral("采用智能连接"), mssql);
    mssqlForm->addRow(QStringLiteral("服务器"), edtServer1);
    mssqlForm->addRow(QStringLiteral("端口"), edtPort1);
    mssqlForm->addRow(QStringLiteral("数据库名"), edtDb1);
    mssqlForm->addRow(QStringLiteral("登陆名"), edtUser1);
    mssqlForm->addRow(QStringLiteral("密 码"), edtPw1);
    // An empty label puts the check box in the field column.
    mssqlForm->addRow(QString(), chkSmart1);
    pcParams1->addWidget(mssql);

    auto* jet4 = NewNamed<QWidget>("jet4", pcParams1);
    auto* jetForm = new QFormLayout(jet4);
    chkDefault1 = NewNamed<QCheckBox>("chkDefault1", QStringLiteral("使用默认连接"), jet4);
    edtJetFile1 = NewEdit(jet4, "edtJetFile1");
    btnBrowse1 = NewNamed<QPushButton>("btnBrowse1", QStringLiteral("..."), jet4);
    btnBrowse1->setAutoDefault(false);
    // The width fits the "..." text plus 16 pixels of padding, so the button stays narrow next to
    // the file edit.
    btnBrowse1->setFixedWidth(btnBrowse1->fontMetrics().horizontalAdvance(QStringLiteral("...")) +
                              16);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtJetFile1, 1);
    fileRow->addWidget(btnBrowse1);
    edtJetUser1 = NewEdit(jet4, "edtJetUser1");
    edtJetPw1 = NewEdit(jet4, "edtJetPw1", true);
    jetForm->addRow(QString(), chkDefault1);
    jetForm->addRow(QStringLiteral("数据库文件:"), fileRow);
    jetForm->addRow(QStringLiteral("用户名:"), edtJetUser1);
    jetForm->addRow(QStringLiteral("密码:"), edtJetPw1);
    pcParams1->addWidget(jet4);

    auto* qzdip = NewNamed<QWidget>("qzdip", pcParams1);
    auto* dipForm = new QFormLayout(qzdip);
    edtDipUrl1 = NewEdit(qzdip, "edtDipUrl1");
    edtDipUser1 = NewEdit(qzdip, "edtDipUser1");
    dipForm->addRow(QStringLiteral("DIP地址"), edtDipUrl1);
    dipForm->addRow(QStringLiteral("DIP用户"), edtDipUser1);
    pcParams1->addWidget(qzdip);

    root->addWidget(grpParams1, 1);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定(&Y)"), this);
    btnOk1->setDefault(true);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), this);
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    root->addLayout(buttons);

    // Disabled file fields are drawn in the button-face colour, enabled ones in the window's.
    for (QWidget* w : {static_cast<QWidget*>(edtJetFile1), static_cast<QWidget*>(edtJetUser1),
                       static_cast<QWidget*>(edtJetPw1)}) {
        QPalette pal = w->palette();
        // Only the Disabled colour group is changed; enabled fields keep their normal background.
        pal.setColor(QPalette::Disabled, QPalette::Base,
                     pal.color(QPalette::Active, QPalette::Button));
        w->setPalette(pal);
    }

    const QList<QWidget*> chain = {cbProvider1, edtServer1,  edtPort1,    edtDb1,
                                   edtUser1,    edtPw1,      chkSmart1,   chkDefault1,
                                   edtJetFile1, btnBrowse1,  edtJetUser1, edtJetPw1,
                                   edtDipUrl1,  edtDipUser1, btnOk1,      btnCancel1};
    // Starting at 1 links each widget to the one after it, so Tab follows the list order across
    // all three pages.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }
    for (QWidget* w : chain) {
        // Filtering every widget in the chain lets eventFilter see their key presses before they
        // do.
        w->installEventFilter(this);
    }

    connect(cbProvider1, &QComboBox::currentIndexChanged, this, &TDBConfigFrm::ProviderChange);
    connect(chkDefault1, &QCheckBox::toggled, this, &TDBConfigFrm::DefaultChk1Click);
    connect(btnBrowse1, &QPushButton::clicked, this, &TDBConfigFrm::BrowseBtn1Click);
    connect(btnOk1, &QPushButton::clicked, this, &TDBConfigFrm::OkBtn1Click);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);

    // Runs after the connections are made. Setting the combo index or the check box can therefore
    // fire ProviderChange and DefaultChk1Click.
    LoadFields();
    setFixedSize(516, 368);
}

TDBConfigFrm::~TDBConfigFrm() = default;

void TDBConfigFrm::LoadFields() {
    const TDBConfiger& c = *m_configer;
    edtServer1->setText(c.mssqlServer);
    edtPort1->setText(QString::number(c.mssqlPort));
    edtDb1->setText(c.mssqlDb);
    edtUser1->setText(c.mssqlUser);
    edtPw1->setText(c.mssqlPw);
    // The smart-connection box always starts unchecked, whatever the configer holds; StoreFields
    // writes the box back to SmartCon.
    chkSmart1->setChecked(false);
    chkDefault1->setChecked(c.defaultCon);
    // Called directly because toggled fires only on a change. If defaultCon is false and the box
    // was already unchecked, no signal would set the file fields' enabled state.
    DefaultChk1Click(c.defaultCon);
    edtJetFile1->setText(c.jetfile);
    edtJetUser1->setText(c.jetUser);
    edtJetPw1->setText(c.jetPw);
    edtDipUrl1->setText(c.dipUrl);
    edtDipUser1->setText(c.dipUser);
    cbProvider1->setCurrentIndex(c.providerIdx);
    // Set directly for the same reason: currentIndexChanged does not fire when providerIdx equals
    // the index the combo already has.
    pcParams1->setCurrentIndex(c.providerIdx);
}

void TDBConfigFrm::ProviderChange(int index) {
    // An index of -1 arrives only when the combo has no current item; the page is then left as it
    // is.
    if (index >= 0) {
        pcParams1->setCurrentIndex(index);
    }
}

void TDBConfigFrm::DefaultChk1Click(bool checked) {
    // Checking the default connection disables the file, user and password fields and the browse
    // button, and unchecking enables them.
    edtJetFile1->setEnabled(!checked);
    btnBrowse1->setEnabled(!checked);
    edtJetUser1->setEnabled(!checked);
    edtJetPw1->setEnabled(!checked);
}

void TDBConfigFrm::BrowseBtn1Click() {
    const QString current = edtJetFile1->text();
    // The file dialog starts in the current file's folder, or in the program folder when the field
    // is empty.
    const QString dir =
        current.isEmpty() ? TDBConfiger::ProgramFolder() : QFileInfo(current).absolutePath();
    const QString file = Prompt().OpenFileName(
        QString(), dir, QStringLiteral("数据库文件 (*.db *.sqlite *.sqlite3);;所有文件 (*)"));
    // A cancelled file dialog returns an empty name and leaves the field unchanged.
    if (!file.isEmpty()) {
        edtJetFile1->setText(file);
    }
}

bool TDBConfigFrm::StoreFields() {
    // Check before copying anything, so that a refused OK leaves the settings untouched.
    bool ok = false;
    // The port is parsed whatever the provider, so a bad port blocks OK even on the file or DIP
    // page. For example, "1433 " trims to 1433, while "14x" fails.
    const int port = edtPort1->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowInfo(QStringLiteral("端口必须是整数."));
        // Focus moves to the port edit only when its page is the one showing.
        if (cbProvider1->currentIndex() == piServer) {
            edtPort1->setFocus();
            edtPort1->selectAll();
        }
        return false;
    }
    TDBConfiger& c = *m_configer;
    c.providerIdx = cbProvider1->currentIndex();
    c.mssqlServer = edtServer1->text().trimmed();
    c.mssqlPort = port;
    c.mssqlDb = edtDb1->text().trimmed();
    c.mssqlUser = edtUser1->text().trimmed();
    // Passwords are not trimmed, so leading and trailing spaces are kept.
    c.mssqlPw = edtPw1->text();
    c.SmartCon = chkSmart1->isChecked();
    c.defaultCon = chkDefault1->isChecked();
    c.jetfile = edtJetFile1->text().trimmed();
    c.jetUser = edtJetUser1->text().trimmed();
    c.jetPw = edtJetPw1->text();
    c.dipUrl = edtDipUrl1->text().trimmed();
    c.dipUser = edtDipUser1->text().trimmed();
    return true;
}

void TDBConfigFrm::ShowAsSettings() {
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    // These lookups depend on the label object names set in the constructor. If a name changes,
    // findChild returns null.
    findChild<QLabel*>(QStringLiteral("Label1"))
        ->setText(QStringLiteral("请选择程序使用的数据库：单机版使用本机的数据库文件，"));
    findChild<QLabel*>(QStringLiteral("Label2"))
        ->setText(QStringLiteral("网络版的各工作站连接同一台 PostgreSQL 数据库服务器。"));
    findChild<QLabel*>(QStringLiteral("Label3"))
        ->setText(QStringLiteral("确定后程序保存设置，并用新的数据库重新启动。"));
    findChild<QLabel*>(QStringLiteral("Label4"))->setText(QStringLiteral("连接参数："));
}

void TDBConfigFrm::OkBtn1Click() {
    if (!StoreFields()) {
        return;
    }
    // A failed save still accepts the dialog, because the configer already holds the edited
    // values.
    if (!m_configer->Save()) {
        // The settings still hold for this run; say so instead of losing them unnoticed.
        ShowInfo(QStringLiteral("连接设置无法写入文件 %1,下次启动时需要重新设置.")
                     .arg(QDir::toNativeSeparators(m_configer->FileName())));
    }
    // Accepting ends the modal exec(), which ConnectDatabase reads as OK.
    accept();
}

bool TDBConfigFrm::eventFilter(QObject* watched, QEvent* event) {
    // Push buttons are left out, so Enter on a focused button still presses it.
    if (event->type() == QEvent::KeyPress && !qobject_cast<QPushButton*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextPrevChild(true);
            // Consuming the key means Enter in a field moves focus on instead of triggering the
            // default 确定 button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
