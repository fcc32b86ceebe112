#pragma once

// The program's life: start-up in its fixed order, the message loop, and the
// ending that destroys the windows help, about, main.

#include <QByteArray>
#include <QString>

#include <functional>

namespace Application {

// The whole run, once the QApplication and the error box exist: one run per
// table file, the windows, the loop, and the one ending that every way of
// ending reaches (KAPAT, the close button, a termination signal, a lost
// display). `started` runs as the loop starts (tests act in the run through
// it). A second start on the same table file brings the first run's window
// to the front and returns 0; it returns 1 when the file is held by another
// program, or by a run that does not answer. Otherwise returns 0, or 1 when
// the run's stored contacts could be kept nowhere (neither in the table
// file nor in a rescue copy).
int execute(const std::function<void()> &started = {});

// Whether a second start on this platform (Qt's name) cannot bring the open
// window to the front: a Wayland compositor does so only with the launch's
// activation token.
bool raiseNeedsToken(const QString &platform, const QByteArray &activationToken);

// Creates Form1 (which opens the table), Form2 and Form3, in this order.
// Expects a QApplication and the error box installed.
void createWindows();
// Shows the main window and runs the loop until the program is ended.
int run();
// Destroys the three windows, the main window last, its table closed
// (written when changed) just before; false when the stored contacts
// could be kept nowhere.
bool destroyWindows();

} // namespace Application
