#pragma once

// Runs one velunor-aktar command: the export or the import, with its
// messages. Returns the exit status: 0 done, 1 an error (one message on
// standard error, nothing changed), 2 a usage error.

#include <QStringList>

int runAktar(const QStringList &arguments);
