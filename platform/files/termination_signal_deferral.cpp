/*
 * Blocks three signals for one thread by scope. A nested object saves a mask that already blocks
 * them, so they wait until the outermost ends.
 */
#include "platform/files/termination_signal_deferral.h"

#include <pthread.h>

#include <initializer_list>

TerminationSignalDeferral::TerminationSignalDeferral()
{
    sigset_t termination;
    sigemptyset(&termination);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&termination, signal);
    pthread_sigmask(SIG_BLOCK, &termination, &previous_);
}

TerminationSignalDeferral::~TerminationSignalDeferral()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
