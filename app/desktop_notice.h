#pragma once

// A short notice through the desktop's notification service (the
// freedesktop.org one on the session bus), for a start that has no window
// of its own to say something in; also on standard error, for a terminal.
// Where there is no such service, only the terminal line remains.

#include <QString>

void showDesktopNotice(const QString &text);
