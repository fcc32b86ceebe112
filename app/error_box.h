#pragma once

#include <QString>

#include <exception>
#include <functional>

// The one error box: a message box with the critical icon, one OK button and
// the caption "Velunor". Installed as the guard's handler, it shows every
// error that escapes a handler; a silent abort shows nothing. A kept message
// (EKeptMessage) is written to standard error as well.
namespace ErrorBox {

void install();
void show(std::exception_ptr error);

// While the run ends with nobody at the window (a termination signal), an
// error is written to standard error instead of a box that nobody answers.
void setUnattended(bool on);

// Tests see each text as its box opens (the box is still to be answered).
// Returns the observer it replaces; pass {} to remove it.
using Observer = std::function<void(const QString &text)>;
Observer setObserver(Observer observer);

} // namespace ErrorBox
