#pragma once

// velunor-aktar --pencere: the windows are a program of their own,
// velunor-aktar-pencere, so that the terminal commands load no window
// library (Qt Gui and Widgets with everything they bind at start).

// Replaces this process with the windows' program, with the same command
// line: the process (its id, its environment, its standard files) stays the
// one that was started. Needs the application object. Returns only when the
// program cannot be started, with the exit status of that failure, having
// said why on standard error.
int continueInWindowProgram(char **argv);
