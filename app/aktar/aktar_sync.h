#pragma once

// velunor-aktar sync: the table file with its CardDAV address book, and the
// summary of what came, what went, what was merged and what needs the user.
// Exit status: 0 when both sides agree at the end, 1 otherwise.

#include "app/aktar/command_line.h"

int runSyncCommand(const CommandLine &line);
