#include "widgets/ErrorHandler.h"

#include "core/Prompt.h"

namespace {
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
