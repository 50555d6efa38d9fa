/*
 * Shows the daily-tip dialog, one tip at a time from a list filled by AddTip. ShowTips loads the
 * tips from DailyTips, shows a first random tip and runs the dialog modally. The "前一贴" and "后一贴"
 * buttons both call ShowAnotherTip, which draws a random tip different from the one on screen. The
 * check box reads and writes the daily-tip setting in KeyValue2 directly, so a change is stored
 * even if the dialog is never accepted.
 */
#include "shell/TipsFrm.h"

#include "admin/InfoTexts.h"
#include "admin/KeyValue2.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"
#include "widgets/Resources.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QVBoxLayout>

TTipsFrm::TTipsFrm(QWidget* parent) : TaFrm(parent) {
    setObjectName(QStringLiteral("TipsFrm"));
    setWindowTitle(QStringLiteral("每日一贴"));
    // Dialog keys on: Escape and Enter go to QDialog's handling, so Enter triggers the default
    // button.
    SetDialogKeys(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon(QStringLiteral("help")).pixmap(QSize(40, 40)));
    auto* know = new QLabel(QStringLiteral("您知道吗？"), this);
    QFont f = know->font();
    f.setPixelSize(16);
    f.setBold(true);
    know->setFont(f);
    memTip1 = NewNamed<QTextEdit>("memTip1", this);
    memTip1->setReadOnly(true);
    memTip1->setFrameShape(QFrame::NoFrame);
    QPalette pal = memTip1->palette();
    pal.setColor(QPalette::Base, QColor(0xff, 0xfd, 0xe8));
    memTip1->setPalette(pal);
    QFont tf = memTip1->font();
    tf.setPixelSize(14);
    memTip1->setFont(tf);

    chkShowTips1 = NewNamed<QCheckBox>("chkShowTips1", QStringLiteral("启动时显示每日一贴"), this);
    btnPrior1 = NewNamed<QPushButton>("btnPrior1", QStringLiteral("前一贴"), this);
    btnNext1 = NewNamed<QPushButton>("btnNext1", QStringLiteral("后一贴"), this);
    btnClose1 = NewNamed<QPushButton>("btnClose1", QStringLiteral("关闭"), this);
    // Close is the only default button; the other two are kept from becoming default when they get
    // focus, so Enter always closes.
    btnClose1->setDefault(true);
    btnPrior1->setAutoDefault(false);
    btnNext1->setAutoDefault(false);

    // Without a KeyValue2 object the box stays unchecked and toggling it stores nothing.
    if (KeyValue2) {
        chkShowTips1->setChecked(KeyValue2->DailyTipPrompt());
    }
    // stored at once
    connect(chkShowTips1, &QCheckBox::toggled, this, [](bool on) {
        if (KeyValue2) {
            KeyValue2->SetDailyTipPrompt(on);
        }
    });
    connect(btnPrior1, &QPushButton::clicked, this, [this] { ShowAnotherTip(); });
    // Both buttons draw at random; neither steps through the list in order.
    connect(btnNext1, &QPushButton::clicked, this, [this] { ShowAnotherTip(); });
    connect(btnClose1, &QPushButton::clicked, this, &QDialog::accept);

    // The panel uses the same pale colour as the text area's base, so the icon, heading and tip
    // read as one block.
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setStyleSheet(QStringLiteral("QFrame { background: #fffde8; }"));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(icon, 0, Qt::AlignTop);
    auto* textCol = new QVBoxLayout;
    textCol->addWidget(know);
    textCol->addWidget(memTip1, 1);
    boxLayout->addLayout(textCol, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkShowTips1);
    buttons->addStretch(1);
    buttons->addWidget(btnPrior1);
    buttons->addWidget(btnNext1);
    buttons->addWidget(btnClose1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    resize(480, 260);
}

QString TTipsFrm::CurrentTip() const {
    // Before the first tip is shown, m_current is -1 and the result is empty; value() also gives
    // an empty string for an index past the end.
    return m_current >= 0 ? m_tips.value(m_current) : QString();
}

void TTipsFrm::ShowAnotherTip() {
    // With no tips the text area stays empty and m_current stays -1.
    if (m_tips.isEmpty()) {
        return;
    }
    int next = int(QRandomGenerator::global()->bounded(qsizetype(m_tips.size())));
    // Redraws only when another tip exists; with a single tip the loop could never end. Example:
    // three tips with tip 1 showing, a draw of 1 is repeated until 0 or 2 comes up. On the first
    // call m_current is -1, so any draw is taken.
    if (m_tips.size() > 1) {
        while (next == m_current) {
            next = int(QRandomGenerator::global()->bounded(qsizetype(m_tips.size())));
        }
    }
    m_current = next;
    // The two leading newlines push the tip down from the top of the text area.
    memTip1->setPlainText(QStringLiteral("\n\n") + m_tips[m_current]);
}

void ShowTips(QWidget* owner) {
    TTipsFrm frm(owner);
    for (const QString& tip : DailyTips()) {
        frm.AddTip(tip);
    }
    // A tip is chosen before the dialog opens, so it never appears empty when the list has tips.
    frm.ShowAnotherTip();
    ExecModal(frm);
}
