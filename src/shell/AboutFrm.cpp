/*
 * Builds the modal about box. It shows product name, edition and build, product code, the program
 * folder and the current database source, plus links to the vendor's site and mail addresses.
 * LinkLabel makes a rich-text label that passes clicked links to OpenUrl; the folder and every
 * address use it. The user-information button opens EditCompany over this window. ShowAbout builds
 * the box on the stack and runs it modally.
 */
#include "shell/AboutFrm.h"

#include "admin/ui/CompanyInfoFrm.h"
#include "core/AppInfo.h"
#include "data/Database.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel* LinkLabel(const QString& text, const QUrl& url, QWidget* parent) {
    auto* l = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(), text.toHtmlEscaped()), parent);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    l->setCursor(Qt::PointingHandCursor);
    // linkActivated delivers the href as a string, which is turned back into a QUrl for OpenUrl.
    // The label is the connection's context, so the connection ends with the label.
    QObject::connect(l, &QLabel::linkActivated, l,
                     [](const QString& link) { OpenUrl(QUrl(link)); });
    return l;
}

} // namespace

TaboutFrm::TaboutFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("关于..."));
    SetDialogKeys(true);

    auto* logo = new QLabel(this);
    // The pixmap is requested at the window's device pixel ratio so the 64x64 logo stays sharp on
    // scaled screens.
    logo->setPixmap(ProgramPicture(QStringLiteral("logo"), QSize(64, 64), devicePixelRatioF()));
    auto* title = new QLabel(ProductTitle(), this);
    QFont big = title->font();
    big.setPixelSize(20);
    big.setBold(true);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #1b2f4a;"));

    lblVersion1 =
        NewNamed<QLabel>("lblVersion1", QStringLiteral("%1 %2").arg(Edition(), BuildText()), this);
    // Only the shown text uses native separators. The link is built from the raw ProgramDir so
    // that fromLocalFile gets an ordinary path.
    const QString dir = QDir::toNativeSeparators(ProgramDir());
    lblPath1 = LinkLabel(dir, QUrl::fromLocalFile(ProgramDir()), this);
    lblPath1->setObjectName(QStringLiteral("lblPath1"));
    QString source;
    // Without a database object the data-source row stays empty.
    if (Database) {
        source = Database->ConnectionValue(QStringLiteral("Data Source"));
        // For SQL Server both the server and the catalog are shown, for example "SRV01 / Sales".
        // Other providers show only Data Source.
        if (Database->IsSqlServer()) {
            source += QStringLiteral(" / ") +
                      Database->ConnectionValue(QStringLiteral("Initial Catalog"));
        }
    }
    lblDataSource1 = NewNamed<QLabel>("lblDataSource1", source, this);
    // Selectable so the address can be copied out.
    lblDataSource1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDataSource1->setWordWrap(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("产品名称:"), new QLabel(ProductTitle(), this));
    form->addRow(QStringLiteral("产品版本:"), lblVersion1);
    form->addRow(QStringLiteral("产品代码:"), new QLabel(ProductCode(), this));
    form->addRow(QStringLiteral("安装路径:"), lblPath1);
    form->addRow(QStringLiteral("数据地址:"), lblDataSource1);
    form->addRow(QStringLiteral("官方网站:"),
                 LinkLabel(kVendorWebSite, QUrl(kVendorWebSite), this));
    form->addRow(
        QStringLiteral("技术支持:"),
        LinkLabel(kVendorSupportMail, QUrl(QStringLiteral("mailto:") + kVendorSupportMail), this));
    form->addRow(
        QStringLiteral("销售联系:"),
        LinkLabel(kVendorSalesMail, QUrl(QStringLiteral("mailto:") + kVendorSalesMail), this));

    btnUserInfo1 = NewNamed<QPushButton>("btnUserInfo1", QStringLiteral("用户信息"), this);
    // Not auto-default, so Enter goes to 确定 instead of opening the company editor.
    btnUserInfo1->setAutoDefault(false);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定"), this);
    btnOk1->setDefault(true);
    connect(btnUserInfo1, &QPushButton::clicked, this, [this] { EditCompany(true, this); });
    connect(btnOk1, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(logo);
    head->addSpacing(10);
    head->addWidget(title, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUserInfo1);
    buttons->addStretch(1);
    buttons->addWidget(btnOk1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(line);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 330);
}

void ShowAbout(QWidget* owner) {
    TaboutFrm frm(owner);
    ExecModal(frm);
}
