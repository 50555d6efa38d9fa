/*
 * Chooses the service that answers each question or message: a service set for the calling thread
 * comes first, then the process-wide one, then a console fallback that prints to stderr and
 * declines every question. Services are not owned. Each setter swaps in a raw pointer and returns
 * the previous one, so a caller can put it back when done.
 */
#include "core/Prompt.h"

#include "core/ThreadPrompt.h"

#include <cstdio>

namespace {

// Used where no window system runs (the command-line tool): texts go to stderr and every
// question is answered in the negative, so nothing is ever changed by an unseen question.
class TConsolePrompt : public TPromptService {
public:
    void Message(TPromptKind, const QString& text) override { Print(text); }
    bool OkCancel(TPromptKind, const QString& text) override {
        Print(text);
        return false;
    }
    bool YesNo(TPromptKind, const QString& text) override {
        Print(text);
        return false;
    }
    TPromptAnswer YesNoCancel(TPromptKind, const QString& text) override {
        Print(text);
        return TPromptAnswer::Cancel;
    }
    bool InputText(const QString&, const QString& label, QString&) override {
        Print(label);
        return false;
    }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString FolderName(const QString&, const QString&) override { return {}; }

private:
    // Trimming removes the leading "\r\n" or "\r" and the trailing tabs that ShowInfo,
    // ConfirmDelete and ConfirmYesNo add to lay out window boxes. Those characters mean nothing on
    // a console line.
    static void Print(const QString& text) {
        std::fprintf(stderr, "%s\n", text.trimmed().toUtf8().constData());
    }
};

TConsolePrompt g_console;
TPromptService* g_current = nullptr;
// Declared thread_local, so a worker thread's service answers only that thread. The process-wide
// g_current stays in force for every other thread.
thread_local TPromptService* t_current = nullptr;

} // namespace

TPromptService& Prompt() {
    if (t_current) {
        return *t_current;
    }
    return g_current ? *g_current : g_console;
}

TPromptService* SetPromptService(TPromptService* service) {
    TPromptService* previous = g_current;
    g_current = service;
    return previous;
}

TPromptService* SetThreadPromptService(TPromptService* service) {
    TPromptService* previous = t_current;
    t_current = service;
    return previous;
}
