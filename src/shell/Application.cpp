/*
 * Sets up the application object: the Chinese locale and Qt's own translations, the application
 * names, the program font and the report windows. notify wraps every event delivery. An EQzError
 * or std::exception thrown inside a handler goes to HandleError, so it does not unwind out of the
 * event loop.
 */
#include "shell/Application.h"

#include "core/AppInfo.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "reports/ui/ReportWindowsImpl.h"
#include "widgets/ErrorHandler.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TQzApplication::TQzApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Chinese texts on Qt's own buttons and dialogs
    auto* qt = new QTranslator(this);
    // If the qtbase translation cannot be loaded, the program carries on with Qt's built-in
    // English texts.
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(qt);
    }
    // These names decide where QSettings keeps its default storage.
    setApplicationName(QStringLiteral("qzsale"));
    setOrganizationName(QStringLiteral("qzsale"));
    setFont(ProgramFont(12));
    InstallReportWindows();
}

bool TQzApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EQzError& e) {
        HandleError(e);
    } catch (const std::exception& e) {
        HandleError(QString::fromUtf8(e.what()), QStringLiteral("std::exception"));
    }
    // Reached only after a caught exception; the event is then reported as not handled.
    return false;
}
