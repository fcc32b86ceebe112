#pragma once

// Qt's wayland plugin ends the process with _exit() when the compositor goes
// away, right after its warning "The Wayland connection broke. Did the
// Wayland compositor die?" (or "The Wayland connection experienced a fatal
// error: ..."). _exit() runs no atexit() handler, so the lost-display ending
// of ExitWrite would never come. A Qt message handler sees that warning
// first: it passes the message on as before, then ends the run through
// ExitWrite::writeAndEnd(), the one ending of a lost display, on the
// user-interface thread (the plugin's own threads meet the loss too, and
// are held until that ending is done).

namespace WaylandLossExit {

// Installs the message handler once, in front of the one installed before.
void install();

} // namespace WaylandLossExit
