/*
 * Routes errors to the installed handler or, when there is none, to the prompt service, after
 * sorting caught program errors by their dynamic type.
 */
#include "widgets/ErrorHandler.h"

#include "core/Errors.h"
#include "core/Prompt.h"

namespace {
// A function-local static, so the handler exists on first use whatever the order of static
// initialisation.
TErrorHandler& Handler() {
    static TErrorHandler handler;
    return handler;
}
} // namespace

void SetErrorHandler(TErrorHandler handler) {
    Handler() = std::move(handler);
}

void HandleError(const QString& message, const QString& className) {
    if (Handler()) {
        Handler()(message, className.isEmpty() ? QStringLiteral("EQzError") : className);
    } else {
        Prompt().Message(TPromptKind::Error, message);
    }
}

void HandleError(const EQzError& error) {
    // Checked first: an abort ends the command with no message at all.
    if (dynamic_cast<const EAbort*>(&error)) {
        return;
    }
    if (dynamic_cast<const EDatabaseUnavailable*>(&error)) {
        // not a fault of the program: no error report
        Prompt().Message(TPromptKind::Warning, QStringLiteral("\r\n") + error.Message());
        return;
    }
    HandleError(error.Message(), dynamic_cast<const EDatabaseError*>(&error)
                                     ? QStringLiteral("EDatabaseError")
                                     : QStringLiteral("EQzError"));
}

void RunGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const EQzError& e) {
        HandleError(e);
    } catch (const std::exception& e) {
        // A standard exception carries no class name, so the class name is left empty and reported
        // as "EQzError"; what() is read as UTF-8.
        HandleError(QString::fromUtf8(e.what()));
    }
}
