/*
 * Each prompt method records an Entry naming the call and its text, then takes the next queued
 * answer through Next. Answers are used in call order whatever the prompt kind, so a test must
 * queue them in the order the prompts come. When the queue is empty, each method gives its
 * refusal: false, Cancel, or an empty string.
 */
#include "ScriptedPrompt.h"

QStringList TScriptedPrompt::Texts() const {
    QStringList out;
    for (const Entry& e : m_entries) {
        out << e.Text;
    }
    return out;
}

// Returns an invalid QVariant when the queue is empty; toBool of that is false and toString is
// empty.
QVariant TScriptedPrompt::Next() {
    return m_answers.isEmpty() ? QVariant() : m_answers.dequeue();
}

void TScriptedPrompt::Message(TPromptKind kind, const QString& text) {
    m_entries.append({QStringLiteral("Message"), kind, text, QString()});
}

bool TScriptedPrompt::OkCancel(TPromptKind kind, const QString& text) {
    m_entries.append({QStringLiteral("OkCancel"), kind, text, QString()});
    return Next().toBool();
}

bool TScriptedPrompt::YesNo(TPromptKind kind, const QString& text) {
    m_entries.append({QStringLiteral("YesNo"), kind, text, QString()});
    return Next().toBool();
}

TPromptAnswer TScriptedPrompt::YesNoCancel(TPromptKind kind, const QString& text) {
    m_entries.append({QStringLiteral("YesNoCancel"), kind, text, QString()});
    const QVariant v = Next();
    // AnswerYesNoCancel stores the answer as an int, which is cast back here. Only an empty queue
    // falls back to Cancel.
    return v.isValid() ? TPromptAnswer(v.toInt()) : TPromptAnswer::Cancel;
}

// Caption and label are stored joined, e.g. "Rename|New name". value is left unchanged when there
// is no answer.
bool TScriptedPrompt::InputText(const QString& caption, const QString& label, QString& value) {
    m_entries.append(
        {QStringLiteral("InputText"), TPromptKind::Information, caption + '|' + label, QString()});
    const QVariant v = Next();
    if (!v.isValid()) {
        return false;
    }
    value = v.toString();
    return true;
}

// The filter is ignored. Dir records the folder that was proposed.
QString TScriptedPrompt::OpenFileName(const QString& caption, const QString& dir, const QString&) {
    m_entries.append({QStringLiteral("OpenFile"), TPromptKind::Information, caption, dir});
    return Next().toString();
}

QString TScriptedPrompt::SaveFileName(const QString& caption, const QString& dir, const QString&) {
    m_entries.append({QStringLiteral("SaveFile"), TPromptKind::Information, caption, dir});
    return Next().toString();
}

QString TScriptedPrompt::FolderName(const QString& caption, const QString& dir) {
    m_entries.append({QStringLiteral("Folder"), TPromptKind::Information, caption, dir});
    return Next().toString();
}
