#pragma once

// SIGTERM (logout, shutdown, kill), SIGHUP (the terminal went away) and
// SIGINT (Ctrl+C) would end the process at once and lose the run's stored
// contacts. From the first object of this class on, they only wake the event
// loop, which then calls `received` on the user-interface thread while the
// object lives; the handler itself does nothing but write one byte to a
// socket. A signal while no loop runs (during the final write, say) waits
// and cuts nothing short.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> received);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    void drain();

    std::function<void()> received_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
