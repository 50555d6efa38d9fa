#pragma once
#include "widgets/ModalRunner.h"

#include <QDialog>
#include <QPushButton>
#include <QQueue>
#include <QStringList>
#include <functional>

// Plays the user in the program's modal windows (ExecModal): every window that would be
// shown goes to the next step of the script, which fills it in and presses a button. A window
// without a step is cancelled, so that nothing unscripted can ever be approved.
class TModalScript {
public:
    using TStep = std::function<void(QDialog&)>;

    TModalScript() {
        m_previous = SetModalRunner([this](QDialog& dialog) {
            Shown << dialog.objectName();
            dialog.setResult(QDialog::Rejected);
            if (m_steps.isEmpty()) {
                return int(QDialog::Rejected);
            }
            const TStep step = m_steps.dequeue();
            step(dialog);
            return dialog.result();
        });
    }
    ~TModalScript() { SetModalRunner(m_previous); }
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

    void Then(TStep step) { m_steps.enqueue(std::move(step)); }
    // A step on a window of the class W.
    template <class W, class F> void ThenOn(F step) {
        Then([step = std::move(step)](QDialog& d) { step(static_cast<W&>(d)); });
    }
    int Pending() const { return int(m_steps.size()); }

    // Presses a button of the dialog by object name ("btnOk1", "btnCancel1").
    static void Press(QDialog& dialog, const char* button) {
        if (auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button))) {
            b->click();
        }
    }

    // Object names of the windows shown, in order.
    QStringList Shown;

private:
    TModalRunner m_previous;
    QQueue<TStep> m_steps;
};
