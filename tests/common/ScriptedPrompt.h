#pragma once
#include "core/Prompt.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QVariant>

// Records every prompt and answers from a queue. An empty queue answers Cancel / No / empty,
// so an unexpected question can never block or approve anything.
class TScriptedPrompt : public TPromptService {
public:
    struct Entry {
        QString Call; // "Message", "OkCancel", "YesNo", "YesNoCancel", "InputText", "OpenFile"...
        TPromptKind Kind = TPromptKind::Information;
        QString Text;
        QString Dir; // file and folder questions: the folder or file proposed
    };

    // Answers: bool for OkCancel/YesNo, TPromptAnswer for YesNoCancel, QString for text,
    // file and folder questions.
    void Answer(const QVariant& answer) { m_answers.enqueue(answer); }
    void AnswerYesNoCancel(TPromptAnswer answer) {
        m_answers.enqueue(QVariant::fromValue(int(answer)));
    }

    const QList<Entry>& Entries() const { return m_entries; }
    QStringList Texts() const;
    QString LastText() const { return m_entries.isEmpty() ? QString() : m_entries.last().Text; }
    int PendingAnswers() const { return int(m_answers.size()); }
    void Clear() {
        m_entries.clear();
        m_answers.clear();
    }

    void Message(TPromptKind kind, const QString& text) override;
    bool OkCancel(TPromptKind kind, const QString& text) override;
    bool YesNo(TPromptKind kind, const QString& text) override;
    TPromptAnswer YesNoCancel(TPromptKind kind, const QString& text) override;
    bool InputText(const QString& caption, const QString& label, QString& value) override;
    QString OpenFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString FolderName(const QString& caption, const QString& dir) override;

private:
    QVariant Next();
    QList<Entry> m_entries;
    QQueue<QVariant> m_answers;
};

// Installs a scripted prompt for the lifetime of the guard and restores the previous one.
class TPromptGuard {
public:
    TPromptGuard() : m_previous(SetPromptService(&m_prompt)) {}
    ~TPromptGuard() { SetPromptService(m_previous); }
    TScriptedPrompt* operator->() { return &m_prompt; }
    TScriptedPrompt& operator*() { return m_prompt; }

private:
    TScriptedPrompt m_prompt;
    TPromptService* m_previous;
};
