/*
 * Runs a command, dropping EAbort silently and sending any EQzError or std::exception message to
 * the application's error handler.
 */
#include "master/MasterUi.h"

#include "shell/Application.h"
#include "shell/Errors.h"

void RunGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const EAbort&) {
    } catch (const EQzError& e) {
        TQzApplication::HandleError(e.Message());
    } catch (const std::exception& e) {
        TQzApplication::HandleError(QString::fromUtf8(e.what()));
    }
}
