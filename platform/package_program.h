#pragma once

#include <QString>

// A file of this package found from this program's folder, so that the
// build and an installation both work: beside this program (the build puts
// every program and module in one folder), else at `installedPath`,
// relative to this program's folder, where an installation puts it. The
// folder is the one the system names for this process, so no application
// object is needed. Empty when neither is a file.
QString packageFile(const QString &name, const QString &installedPath);

// The same for another program of this package: empty when neither is an
// executable file.
QString packageProgram(const QString &name, const QString &installedPath);
