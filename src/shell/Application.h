#pragma once
#include <QApplication>

// The application object. Errors that escape an event handler end up here: a silent abort
// (a refused right, a message already shown) is swallowed; anything else goes to the
// application-wide error handler (widgets/ErrorHandler.h) instead of ending the program.
class TQzApplication : public QApplication {
    Q_OBJECT
public:
    TQzApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
