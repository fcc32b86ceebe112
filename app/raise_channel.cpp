/*
 * Carries a raise request between two starts over a local stream socket. Both ends derive the same
 * address from the table path, so the path is all they need to share. askToRaise() connects, sends
 * two lines and waits; in the listening run the socket notifier calls answer(), which reads the
 * lines, runs the callback and only then sends the answer. The sockets block, so receive timeouts
 * bound the wait for a line on both sides.
 */
#include "app/raise_channel.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView raisedAnswer = "raised\n";
constexpr int longestRequest = 512;

struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
};

Address abstractAddress(const QString &tablePath)
{
    const QByteArray name = raiseChannelName(tablePath);
    Address result;
    result.address.sun_family = AF_UNIX;
    // sun_path[0] stays NUL: the abstract namespace, no file.
    std::memcpy(result.address.sun_path + 1, name.constData(), size_t(name.size()));
    // The length must end exactly with the name, since trailing zeros would count as part of an
    // abstract name: a 77-byte name gives 2 + 1 + 77 = 80.
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return result;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

void setTimeout(int fd, int option, int msecs)
{
    const timeval limit{msecs / 1000, (msecs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit);
}

// Reads up to and including the first '\n'; empty when none came in time.
QByteArray readLine(int fd)
{
    QByteArray line;
    char byte = 0;
    // The limit counts the newline, so a line holds at most 511 bytes before it. End of stream, a
    // timeout or a longer line gives an empty result, never a partial line.
    while (line.size() < longestRequest) {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        line += byte;
        if (byte == '\n')
            return line;
    }
    return {};
}

bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // MSG_NOSIGNAL turns a peer that has hung up into a failed send instead of a SIGPIPE that
        // could end the process.
        const ssize_t written = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace

QByteArray raiseChannelName(const QString &tablePath)
{
    const QFileInfo file(tablePath);
    // Symbolic links to one table resolve to one name. The canonical path is empty while the file
    // does not exist, so the absolute path is used then.
    const QString canonical = file.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((canonical.isEmpty() ? file.absoluteFilePath() : canonical).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex();
    // The hash has 64 hex digits whatever the path, so the name fits sun_path: for user 1000 it is
    // 8 + 4 + 1 + 64 = 77 bytes.
    return "velunor-" + QByteArray::number(::geteuid()) + '-' + hash;
}

RaiseListener::RaiseListener(const QString &tablePath,
                             std::function<void(const RaiseRequest &)> raise)
    : raise_(std::move(raise))
{
    const Address address = abstractAddress(tablePath);
    fd_ = newSocket();
    if (fd_ < 0)
        return;
    if (::bind(fd_, reinterpret_cast<const sockaddr *>(&address.address), address.length) != 0 ||
        ::listen(fd_, 8) != 0) {
        ::close(fd_); // taken: another user's program, say; a second start then shows its box
        fd_ = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &RaiseListener::answer);
}

RaiseListener::~RaiseListener()
{
    // The notifier goes first so that it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void RaiseListener::answer()
{
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    if (peerIsThisUser(client)) {
        setTimeout(client, SO_RCVTIMEO, 1000); // a second start writes its line at once
        const QByteArray token = readLine(client);
        // An empty field still arrives as a lone newline, so an empty result means that no full
        // line came, and nothing is raised.
        const QByteArray startupId = token.isEmpty() ? QByteArray() : readLine(client);
        if (!startupId.isEmpty()) {
            raise_({token.chopped(1), startupId.chopped(1)});
            writeAll(client, raisedAnswer);
        }
    }
    ::close(client);
}

bool askToRaise(const QString &tablePath, const RaiseRequest &request)
{
    const Address address = abstractAddress(tablePath);
    QElapsedTimer clock;
    clock.start();
    // A run that has just taken the file listens a moment later.
    for (;;) {
        const int fd = newSocket();
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) !=
            0) {
            // Nobody listening yet, or an interrupted call, is tried again every 50 ms for about a
            // second; another error gives up at once.
            const bool later = errno == ECONNREFUSED || errno == EINTR;
            ::close(fd);
            if (!later || clock.elapsed() > 1000)
                return false;
            QThread::msleep(50);
            continue;
        }
        bool raised = false;
        if (peerIsThisUser(fd)) {
            setTimeout(fd, SO_RCVTIMEO, 5000);
            setTimeout(fd, SO_SNDTIMEO, 5000);
            // A newline inside a field would break the two-line request, so it is removed.
            const auto line = [](QByteArray field) { return field.replace('\n', "") + '\n'; };
            raised = writeAll(fd, line(request.activationToken) + line(request.startupId)) &&
                     readLine(fd) == raisedAnswer;
        }
        ::close(fd);
        return raised;
    }
}
