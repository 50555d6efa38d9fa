#include "shell/Application.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "reports/ui/ReportWindowsImpl.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
TQzApplication::TErrorHandler g_errorHandler;
}

TQzApplication::TQzApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Chinese texts on Qt's own buttons and dialogs
    auto* qt = new QTranslator(this);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qt);
    }
    setApplicationName(QStringLiteral("qzsale"));
    setOrganizationName(QStringLiteral("qzsale"));
    setFont(ProgramFont(12));
    InstallReportWindows();
}

void TQzApplication::SetErrorHandler(TErrorHandler handler) {
    g_errorHandler = std::move(handler);
}

void TQzApplication::HandleError(const QString& message, const QString& className) {
    if (g_errorHandler) {
        g_errorHandler(message, className.isEmpty() ? QStringLiteral("EQzError") : className);
    } else {
        Prompt().Message(TPromptKind::Error, message);
    }
}

bool TQzApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
    } catch (const EDatabaseError& e) {
        HandleError(e.Message(), QStringLiteral("EDatabaseError"));
    } catch (const EQzError& e) {
        HandleError(e.Message(), QStringLiteral("EQzError"));
    } catch (const std::exception& e) {
        HandleError(QString::fromUtf8(e.what()), QStringLiteral("std::exception"));
    }
    return false;
}
