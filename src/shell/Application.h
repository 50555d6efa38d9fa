#pragma once
#include <QApplication>
#include <functional>

// The application object. Errors that escape an event handler end up here: a silent abort
// (a refused right, a message already shown) is swallowed; anything else is shown to the user
// instead of ending the program.
class TQzApplication : public QApplication {
    Q_OBJECT
public:
    TQzApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The application-wide error handler; the error report comes with the info dialogs.
    // className: the kind of error ("EDatabaseError", "EQzError", ...), for the error report.
    using TErrorHandler = std::function<void(const QString& message, const QString& className)>;
    static void SetErrorHandler(TErrorHandler handler);
    static void HandleError(const QString& message, const QString& className = QString());
};
