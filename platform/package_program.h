#pragma once

// Another program of this package, found from this one's folder, so that the
// build and an installation both work: beside this program (the build puts
// every program in one folder), else at `installedPath`, relative to this
// program's folder, where an installation puts it. Needs the application
// object. Empty when neither is an executable file.

#include <QString>

QString packageProgram(const QString &name, const QString &installedPath);
