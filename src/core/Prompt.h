#pragma once
#include <QString>

// Every question or message to the user passes through one prompt service, so that tests can
// script the answers and record the texts instead of blocking on a modal box.

enum class TPromptKind { Information, Warning, Error, Confirmation };
enum class TPromptAnswer { Ok, Cancel, Yes, No };

class TPromptService {
public:
    virtual ~TPromptService() = default;
    // A box with one OK button.
    virtual void Message(TPromptKind kind, const QString& text) = 0;
    // OK / Cancel; true for OK.
    virtual bool OkCancel(TPromptKind kind, const QString& text) = 0;
    // Yes / No; true for Yes.
    virtual bool YesNo(TPromptKind kind, const QString& text) = 0;
    virtual TPromptAnswer YesNoCancel(TPromptKind kind, const QString& text) = 0;
    // Returns false when the user cancels; value holds the initial and the entered text.
    virtual bool InputText(const QString& caption, const QString& label, QString& value) = 0;
    // File and folder choice; an empty result means cancelled.
    virtual QString OpenFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString FolderName(const QString& caption, const QString& dir) = 0;
};

// The current service. Without one set, a console service is used (plain text on stderr,
// every question answered in the negative), which suits the command-line tool.
TPromptService& Prompt();
// Sets the service (not owned); nullptr returns to the default. Returns the previous one.
TPromptService* SetPromptService(TPromptService* service);
