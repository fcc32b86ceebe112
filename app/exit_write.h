#pragma once

// When the display connection breaks, Qt ends the process with exit() from
// inside the event loop: the windows cannot be destroyed any more, and the
// run's stored contacts would be lost. The table and its file writer need no
// window, so an atexit() handler closes the table as every ending does
// (closeContactTable: its stored changes are written, or rescued when the
// file cannot take them; a pending edit is not part of them): while armed,
// any exit() that is not the run's own ending does so, reports on standard
// error, and ends the process as every ending does (exit code 0, or 1 when
// the stored contacts could be kept nowhere).

class TClientDataSet;

namespace ExitWrite {

void arm(TClientDataSet *table);
void disarm();
// Whether the ending below is still to come or under way.
bool armedOrEnding();

// The same ending, now, for a display plugin that leaves with _exit() and so
// runs no atexit() handler (app/wayland_loss_exit.h): while armed, closes the
// table, reports on standard error and ends the process with that exit code;
// returns at once when not armed. Only on the user-interface thread, which
// owns the table and its windows.
void writeAndEnd();

} // namespace ExitWrite
