#pragma once

// velunor-aktar's windows (--pencere) and its sync run in a program of their
// own, velunor-aktar-tam, so that the other commands load neither the window
// libraries (Qt Gui and Widgets) nor the network's and the keyring's (Qt
// Network, QtKeychain, D-Bus, Kerberos), with everything these bind at start.

#include "app/aktar/command_line.h"

// Whether the command line is one for velunor-aktar-tam.
bool needsFullProgram(const CommandLine &line);

// Replaces this process with velunor-aktar-tam, with the same command line:
// the process (its id, its environment, its standard files) stays the one
// that was started. Needs the application object. Returns only when the
// program cannot be started, with the exit status of that failure, having
// said why on standard error.
int continueInFullProgram(char **argv);
