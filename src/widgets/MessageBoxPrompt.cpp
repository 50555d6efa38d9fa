/*
 * Implements the prompt service with Qt dialogs. Every box is parented to the active modal widget
 * or else the active window, gets only a close button in its title bar, and shows its text after
 * DisplayText converts line breaks and tabs. Message, OkCancel, YesNo and YesNoCancel all go
 * through Ask with a list of buttons and an answer for Escape. The file dialogs first turn a
 * "|"-separated filter into Qt's ";;" form with QtFilter.
 */
#include "widgets/MessageBoxPrompt.h"

#include "widgets/BaseFrm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The modal widget comes first, so a prompt raised inside a modal dialog stacks over that dialog;
// when both are null the box has no parent.
QWidget* Owner() {
    if (QWidget* w = QApplication::activeModalWidget()) {
        return w;
    }
    return QApplication::activeWindow();
}

// Information, and any value outside the switch, falls through to the information icon; TitleOf
// follows the same pattern.
QMessageBox::Icon IconOf(TPromptKind kind) {
    switch (kind) {
    case TPromptKind::Warning:
        return QMessageBox::Warning;
    case TPromptKind::Error:
        return QMessageBox::Critical;
    case TPromptKind::Confirmation:
        return QMessageBox::Question;
    case TPromptKind::Information:
        break;
    }
    return QMessageBox::Information;
}

QString TitleOf(TPromptKind kind) {
    switch (kind) {
    case TPromptKind::Warning:
        return QStringLiteral("警告");
    case TPromptKind::Error:
        return QStringLiteral("错误");
    case TPromptKind::Confirmation:
        return QStringLiteral("确认");
    case TPromptKind::Information:
        break;
    }
    return QStringLiteral("信息");
}

// One button of a box: its caption, the role Qt places it by, and the answer returned when it is
// pressed.
struct TButton {
    QString Text;
    QMessageBox::ButtonRole Role;
    TPromptAnswer Answer;
};

// Shows the box and returns the answer of the pressed button; the close button (or Escape)
// gives escapeAnswer.
TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TButton>& buttons,
                  TPromptAnswer escapeAnswer) {
    QMessageBox box(IconOf(kind), TitleOf(kind), TMessageBoxPrompt::DisplayText(text),
                    QMessageBox::NoButton, Owner());
    SetDialogButtons(&box);
    box.setObjectName(QStringLiteral("MessageBox1"));
    // Plain text, so a message containing "<" is never read as rich text.
    box.setTextFormat(Qt::PlainText);
    // Maps each added button back to its answer, because clickedButton only gives the widget.
    QHash<QAbstractButton*, TPromptAnswer> answers;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons[i].Text, buttons[i].Role);
        answers.insert(b, buttons[i].Answer);
        // The first button listed is the default, so Enter gives Ok or Yes in every box built
        // here.
        if (i == 0) {
            box.setDefaultButton(b);
        }
        // Marks the button that Escape presses: Cancel in OkCancel and YesNoCancel, No in YesNo.
        if (buttons[i].Answer == escapeAnswer) {
            box.setEscapeButton(b);
        }
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // clickedButton is null when the box is closed without a button, and escapeAnswer is returned
    // then.
    return clicked && answers.contains(clicked) ? answers.value(clicked) : escapeAnswer;
}

const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
const QString kYes = QStringLiteral("是(&Y)");
const QString kNo = QStringLiteral("否(&N)");

} // namespace

QString TMessageBoxPrompt::DisplayText(const QString& text) {
    QString out = text;
    // CR LF is replaced before lone CRs, so "a\r\nb" becomes "a\nb" with one line break, not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\t'), QStringLiteral("    "));
    return out;
}

QString TMessageBoxPrompt::QtFilter(const QString& filter) {
    // Unchanged when there is no "|" to convert, or when ";;" shows it is already in Qt's form.
    if (!filter.contains(QLatin1Char('|')) || filter.contains(QStringLiteral(";;"))) {
        return filter;
    }
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Descriptions and patterns alternate, so they are read in pairs; a trailing description
    // without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // "*" so that files without an extension match too.
            if (p == QStringLiteral("*.*")) {
                p = QStringLiteral("*");
            }
        }
        // the description often repeats the patterns in brackets already
        QString name = parts[i].trimmed();
        // Strips a trailing bracket, e.g. "Text (*.txt)" becomes "Text" before " (*.txt)" is
        // appended again, so the patterns are not shown twice.
        name.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        out << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

void TMessageBoxPrompt::Message(TPromptKind kind, const QString& text) {
    // A single Ok that is also the Escape answer, so closing the box counts as Ok.
    Ask(kind, text, {{kOk, QMessageBox::AcceptRole, TPromptAnswer::Ok}}, TPromptAnswer::Ok);
}

bool TMessageBoxPrompt::OkCancel(TPromptKind kind, const QString& text) {
    return Ask(kind, text,
               {{kOk, QMessageBox::AcceptRole, TPromptAnswer::Ok},
                {kCancel, QMessageBox::RejectRole, TPromptAnswer::Cancel}},
               TPromptAnswer::Cancel) == TPromptAnswer::Ok;
}

bool TMessageBoxPrompt::YesNo(TPromptKind kind, const QString& text) {
    return Ask(kind, text,
               {{kYes, QMessageBox::YesRole, TPromptAnswer::Yes},
                {kNo, QMessageBox::NoRole, TPromptAnswer::No}},
               TPromptAnswer::No) == TPromptAnswer::Yes;
}

TPromptAnswer TMessageBoxPrompt::YesNoCancel(TPromptKind kind, const QString& text) {
    return Ask(kind, text,
               {{kYes, QMessageBox::YesRole, TPromptAnswer::Yes},
                {kNo, QMessageBox::NoRole, TPromptAnswer::No},
                {kCancel, QMessageBox::RejectRole, TPromptAnswer::Cancel}},
               TPromptAnswer::Cancel);
}

bool TMessageBoxPrompt::InputText(const QString& caption, const QString& label, QString& value) {
    QInputDialog dlg(Owner());
    dlg.setObjectName(QStringLiteral("InputDialog1"));
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(DisplayText(label));
    dlg.setTextValue(value);
    dlg.setOkButtonText(kOk);
    dlg.setCancelButtonText(kCancel);
    SetDialogButtons(&dlg);
    // wide enough for its title and a name of some length
    dlg.resize(qMax(360, dlg.fontMetrics().horizontalAdvance(caption) + 160),
               dlg.sizeHint().height());
    // On cancel value is left as it was and false is returned.
    if (dlg.exec() != QDialog::Accepted) {
        return false;
    }
    value = dlg.textValue();
    return true;
}

QString TMessageBoxPrompt::OpenFileName(const QString& caption, const QString& dir,
                                        const QString& filter) {
    return QFileDialog::getOpenFileName(Owner(), caption, dir, QtFilter(filter));
}

QString TMessageBoxPrompt::SaveFileName(const QString& caption, const QString& dir,
                                        const QString& filter) {
    return QFileDialog::getSaveFileName(Owner(), caption, dir, QtFilter(filter));
}

QString TMessageBoxPrompt::FolderName(const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(Owner(), caption, dir);
}
