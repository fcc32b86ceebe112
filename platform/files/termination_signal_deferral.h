#pragma once

// While an object of this class lives, SIGTERM, SIGHUP and SIGINT wait in
// the calling thread instead of being delivered: a signal that comes meanwhile
// acts when the object goes (its handler runs, or it ends the process), so a
// file being put in place is whole first. The signal mask before is restored.

#include <csignal>

class TerminationSignalDeferral {
public:
    TerminationSignalDeferral();
    ~TerminationSignalDeferral();
    TerminationSignalDeferral(const TerminationSignalDeferral &) = delete;
    TerminationSignalDeferral &operator=(const TerminationSignalDeferral &) = delete;

private:
    sigset_t previous_;
};
