/*
 * Wraps the Unix socket calls that both ends of a channel share. Descriptors are made
 * non-blocking, so a call that cannot go on returns EAGAIN, and sendAll() and receiveLine() then
 * sleep in waitFor() until the descriptor is ready or the caller's deadline passes. Listening goes
 * through listenAt(), with a second try once a dead socket file has been cleared away.
 */
#include "app/local_socket.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace LocalSocket {

namespace {

struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The path fits: RaiseChannelFolder gives only those that do.
Address addressOf(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    Address result;
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path, encoded.constData(), size_t(encoded.size()));
    // Counts the family field, the path and its closing zero, which the zeroed struct already
    // holds. With sun_path at offset 2, "/tmp/a" gives 2 + 6 + 1 = 9.
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(encoded.size()) + 1);
    return result;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

int connectOnce(int fd, const QString &path)
{
    const Address address = addressOf(path);
    return ::connect(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length);
}

int listenAt(const QString &path)
{
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    const Address address = addressOf(path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) == 0 &&
        ::listen(fd, 8) == 0)
        return fd;
    // close() may overwrite errno, and listenReplacingStale() decides by it whether the path was
    // taken.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// A socket whose listener is gone (a killed run's): connecting is refused.
bool staleSocket(const QString &path)
{
    struct stat info {};
    // lstat() does not follow a link, so a link or an ordinary file at the path is not taken for a
    // stale socket and stays where it is.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    const int probe = newSocket();
    if (probe < 0)
        return false;
    // Only ECONNREFUSED counts. A live listener with a full queue gives EAGAIN instead, and its
    // socket must not be unlinked.
    const bool refused = connectOnce(probe, path) != 0 && errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

} // namespace

int listenReplacingStale(const QString &path)
{
    const int fd = listenAt(path);
    if (fd >= 0 || errno != EADDRINUSE || !staleSocket(path) ||
        ::unlink(QFile::encodeName(path).constData()) != 0)
        return fd;
    return listenAt(path);
}

void stopListening(int fd, const QString &path)
{
    // A run that failed to listen has -1 here and must leave the path alone: the socket there may
    // belong to another run.
    if (fd < 0)
        return;
    ::close(fd);
    ::unlink(QFile::encodeName(path).constData());
}

int connectTo(const QString &path)
{
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    // Non-blocking: a listener that takes nobody (its queue full) is no wait.
    if (connectOnce(fd, path) == 0)
        return fd;
    ::close(fd);
    return -1;
}

int acceptClient(int listener)
{
    return ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

bool peerIsThisUser(int fd)
{
    // The kernel recorded these credentials when the connection was made, so the client cannot
    // choose them through what it sends.
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        // The remaining time is worked out anew after each interruption, so signals do not
        // lengthen the wait. A hang-up also counts as ready; the caller's next send or recv then
        // reports it.
        const int got = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0;
    }
}

bool sendAll(int fd, QByteArrayView bytes, const QDeadlineTimer &deadline)
{
    while (!bytes.isEmpty()) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE, which by
        // default would end the process.
        const ssize_t sent = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0)
            bytes = bytes.sliced(sent);
        else if (sent == 0 || (errno != EINTR && errno != EAGAIN) ||
                 !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

void sendShort(int fd, QByteArrayView bytes)
{
    [[maybe_unused]] const ssize_t sent =
        ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

QByteArray receiveLine(int fd, qsizetype longest, const QDeadlineTimer &deadline)
{
    QByteArray line;
    while (!line.endsWith('\n')) {
        char byte;
        // One byte at a time, so nothing after the newline is consumed. `longest` includes the
        // newline: with 7, "raised\n" just fits, and an eighth byte gives an empty result.
        const ssize_t got = ::recv(fd, &byte, 1, 0);
        if (got > 0 && line.size() < longest)
            line.append(byte);
        else if (got > 0 || got == 0 || (errno != EINTR && errno != EAGAIN) ||
                 !waitFor(fd, POLLIN, deadline))
            return {};
    }
    return line;
}

} // namespace LocalSocket
