#pragma once
#include <functional>

class QDialog;

// Every modal window of the program runs through ExecModal, so that tests can play the user
// (fill the fields, press a button) without a nested event loop.
using TModalRunner = std::function<int(QDialog&)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);
// Replaces the runner; an empty function restores QDialog::exec. Returns the previous one.
TModalRunner SetModalRunner(TModalRunner runner);
