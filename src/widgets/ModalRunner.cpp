#include "widgets/ModalRunner.h"

#include <QDialog>

namespace {
TModalRunner& Runner() {
    static TModalRunner runner;
    return runner;
}
} // namespace

int ExecModal(QDialog& dialog) {
    if (Runner()) {
        // a copy: the runner may replace itself while it plays a nested dialog
        const TModalRunner runner = Runner();
        return runner(dialog);
    }
    return dialog.exec();
}

TModalRunner SetModalRunner(TModalRunner runner) {
    TModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}
