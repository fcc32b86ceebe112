#pragma once

// A child that shows a window, seen from outside: the libraries it has
// mapped and the name the system gives it.

#include <QProcess>
#include <QStringList>

// The file names of the shared libraries the process has mapped (from
// /proc/PID/maps), each once; empty when it is gone.
QStringList mappedLibraries(qint64 pid);

// Whether the process, started, comes to hold Qt's widgets and still runs a
// moment later (its window open, not aborted), within 30 s. Its name
// (/proc/PID/comm) goes to *name.
bool runsWithAWindow(QProcess &process, QString *name);
