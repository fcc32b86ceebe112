#pragma once

// Activation of a window on X11 at the request of another start of the
// program. Qt's activateWindow() asks the window manager with the time of
// the last X event this process saw, which may be long past: a window
// manager that prevents focus stealing then only marks the window. As a
// taskbar does for the user, this asks as a pager (_NET_ACTIVE_WINDOW,
// source 2), which window managers honour, with the time of the user's
// launch when the desktop gave one; and it ends the desktop's startup
// feedback ("remove" of the startup notification) of the start that found
// no window of its own to show.

#include <QByteArray>

class QWidget;

namespace X11Activation {

// The DESKTOP_STARTUP_ID this process was started with (Qt's xcb plugin
// takes it out of the environment as it connects).
QByteArray startupIdOfThisStart();

// Does nothing off X11.
void activate(QWidget *window, const QByteArray &startupId);

} // namespace X11Activation
