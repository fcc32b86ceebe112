#pragma once

// velunor-aktar --pencere: the import or the export of the command line in a
// window, until the window is closed. Needs a QApplication. Returns the exit
// status: 0.

#include "app/aktar/command_line.h"

int runAktarWindow(const CommandLine &line);
