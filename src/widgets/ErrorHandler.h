#pragma once
#include <QString>
#include <functional>

// The application-wide error handler: errors that escape an event handler or a window's own
// catch end up here. The program shell installs the handler (with the error report); without
// one the message goes through the prompt service.
// className: the kind of error ("EDatabaseError", "EQzError", ...), for the error report.
using TErrorHandler = std::function<void(const QString& message, const QString& className)>;
void SetErrorHandler(TErrorHandler handler);
void HandleError(const QString& message, const QString& className = QString());
// An error caught by a window: nothing for EAbort; a database that went away (connection, full
// disk, restored) as a warning in its own words; every other error through the handler.
class EQzError;
void HandleError(const EQzError& error);

// Runs a window command: a refused right ends it silently, any other error goes to the
// application's error handler (slots must not let exceptions into the event loop).
void RunGuarded(const std::function<void()>& command);
