#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array handledSignals{SIGTERM, SIGHUP, SIGINT};

// [0] is read by the event loop, [1] written by the handler.
int wakeSockets[2] = {-1, -1};

extern "C" void wakeEventLoop(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: when the socket is full, the loop is woken already.
    [[maybe_unused]] const ssize_t written = ::write(wakeSockets[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a write in progress goes on
    ::sigaction(signal, &action, nullptr);
}

// Once installed, the handlers stay for the rest of the process: a signal
// that comes after the loop, during the final write or later, has nothing
// left to end and must not cut the write short.
void installHandlersOnce()
{
    if (wakeSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wakeSockets) != 0)
        qFatal("velunor: cannot create the socket pair for signals");
    for (int signal : handledSignals)
        setHandler(signal, wakeEventLoop);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> received)
    : received_(std::move(received))
{
    installHandlersOnce();
    notifier_ = std::make_unique<QSocketNotifier>(wakeSockets[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::drain()
{
    char bytes[64];
    while (::read(wakeSockets[0], bytes, sizeof bytes) > 0) {
    }
    received_();
}
