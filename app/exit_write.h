#pragma once

// When the display connection breaks, Qt ends the process with exit() from
// inside the event loop: the windows cannot be destroyed any more, and the
// run's stored contacts would be lost. The table and its file writer need no
// window, so an atexit() handler writes them: while armed, any exit() that is
// not the run's own ending writes the table's stored changes (a pending edit
// is not part of them), reports a failure on standard error, and ends the
// process with exit code 0 as every ending does.

class TClientDataSet;

namespace ExitWrite {

void arm(TClientDataSet *table);
void disarm();

} // namespace ExitWrite
