#pragma once

// Runs one velunor-aktar command on the terminal: the help, the version, the
// export or the import, with its messages. Exit statuses: 0 done, 1 an error
// (one message on standard error, nothing changed), 2 a usage error.

#include "app/aktar/command_line.h"

#include <functional>

// Every command but the sync, which runs in velunor-aktar-tam (see
// app/aktar/full_program.h).
int runAktar(const CommandLine &line);

// Returns what `run` returns; an error it throws is said on standard error
// instead, with the status 1.
int reportingFailures(const std::function<int()> &run);

// Says what is wrong with the command line; returns the status of a usage error.
int reportUsageError(const UsageError &error);

// Reads this program's command line (the application object's arguments
// after its name) and returns what `run` returns for it; a usage error is
// reported instead, and its status returned.
int runCommandLine(const std::function<int(const CommandLine &)> &run);
