#pragma once

// velunor-aktar --pencere: the import or the export of the command line in a
// window, until the window is closed. Needs a QApplication. Returns the exit
// status: 0 (what went wrong, the window said).

#include "app/aktar/command_line.h"

int runAktarWindow(const CommandLine &line);
