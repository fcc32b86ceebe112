#include "app/raise_channel.h"

#include "app/raise_channel_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView raisedAnswer = "raised\n";
constexpr int longestRequest = 1024;
constexpr int requestPatienceMs = 1000; // a second start writes its lines at once
constexpr int mostClients = 64; // more at once are turned away, keeping descriptors for the files
constexpr int connectPatienceMs = 1000; // a run that has just taken the file listens a moment later
constexpr int answerPatienceMs = 5000;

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
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(encoded.size()) + 1);
    return result;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// -1 with errno set when the path is taken or cannot be bound.
int listenAt(const QString &path)
{
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    const Address address = addressOf(path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) == 0 &&
        ::listen(fd, 8) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// A socket whose listener is gone (a killed run's): connecting is refused.
bool staleSocket(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    const int probe = newSocket();
    if (probe < 0)
        return false;
    const Address address = addressOf(path);
    const bool refused = ::connect(probe, reinterpret_cast<const sockaddr *>(&address.address),
                                   address.length) != 0 &&
                         errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

int connectTo(const QString &path)
{
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    const Address address = addressOf(path);
    // Non-blocking: a listener that takes nobody (its queue full) is no wait.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) == 0)
        return fd;
    ::close(fd);
    return -1;
}

bool peerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

// Whether `fd` becomes ready for `events` before the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const int got = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0;
    }
}

bool sendAll(int fd, QByteArrayView bytes, const QDeadlineTimer &deadline)
{
    while (!bytes.isEmpty()) {
        const ssize_t sent = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0)
            bytes = bytes.sliced(sent);
        else if (sent == 0 || (errno != EINTR && errno != EAGAIN) ||
                 !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

bool receiveAnswer(int fd, const QDeadlineTimer &deadline)
{
    QByteArray answer;
    while (answer.size() < raisedAnswer.size()) {
        char bytes[16];
        const ssize_t got = ::recv(fd, bytes, size_t(raisedAnswer.size() - answer.size()), 0);
        if (got > 0)
            answer.append(bytes, got);
        else if (got == 0 || (errno != EINTR && errno != EAGAIN) || !waitFor(fd, POLLIN, deadline))
            return false;
    }
    return answer == raisedAnswer;
}

// One second start's request, read as its bytes come, never waiting for
// them: done once two lines are in, or failed at the end of the patience,
// past the longest request or when the client leaves.
class RequestReader : public QObject {
public:
    using Done = std::function<void(int fd, bool complete, const QByteArray &request)>;

    RequestReader(int fd, QObject *parent, Done done)
        : QObject(parent), fd_(fd), done_(std::move(done)), notifier_(fd, QSocketNotifier::Read)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &RequestReader::readSome);
        QTimer::singleShot(requestPatienceMs, this, [this] { finish(false); });
    }
    ~RequestReader() override { ::close(fd_); }
    RequestReader(const RequestReader &) = delete;
    RequestReader &operator=(const RequestReader &) = delete;

private:
    void readSome()
    {
        for (;;) {
            char bytes[256];
            const ssize_t got = ::read(fd_, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno == EAGAIN)
                return; // the rest comes later
            if (got <= 0 || request_.size() + got > longestRequest)
                return finish(false);
            request_.append(bytes, got);
            if (request_.count('\n') >= 2)
                return finish(true);
        }
    }
    void finish(bool complete)
    {
        if (finished_)
            return;
        finished_ = true;
        notifier_.setEnabled(false);
        done_(fd_, complete, request_);
        deleteLater();
    }

    int fd_;
    Done done_;
    QSocketNotifier notifier_;
    QByteArray request_;
    bool finished_ = false;
};

// The two lines of a complete request.
RaiseRequest parsedRequest(const QByteArray &request)
{
    const qsizetype first = request.indexOf('\n');
    const qsizetype second = request.indexOf('\n', first + 1);
    return {request.left(first), request.mid(first + 1, second - first - 1)};
}

} // namespace

QByteArray raiseChannelName(const QString &tablePath)
{
    const QFileInfo file(tablePath);
    const QString canonical = file.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(
            (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toUtf8(),
            QCryptographicHash::Sha256)
            .toHex();
    return "raise-" + hash.left(32);
}

RaiseListener::RaiseListener(const QString &tablePath,
                             std::function<void(const RaiseRequest &)> raise)
    : raise_(std::move(raise))
{
    const QStringList paths = RaiseChannelFolder::socketPaths(
        QString::fromLatin1(raiseChannelName(tablePath)), RaiseChannelFolder::Use::Listen);
    if (paths.isEmpty())
        return;
    const QString &path = paths.first();
    fd_ = listenAt(path);
    // The lock is ours, so a socket nobody listens on is a killed run's.
    if (fd_ < 0 && errno == EADDRINUSE && staleSocket(path) &&
        ::unlink(QFile::encodeName(path).constData()) == 0)
        fd_ = listenAt(path);
    if (fd_ < 0)
        return;
    path_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &RaiseListener::acceptClients);
}

RaiseListener::~RaiseListener()
{
    notifier_.reset();
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(QFile::encodeName(path_).constData());
}

void RaiseListener::acceptClients()
{
    // A bounded number at a time: a client that connects on and on leaves
    // the loop free between two rounds.
    for (int round = 0; round < 2 * mostClients; ++round) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0)
            return;
        if (clients_ >= mostClients || !peerIsThisUser(client)) {
            ::close(client);
            continue;
        }
        ++clients_;
        new RequestReader(client, this, [this](int fd, bool complete, const QByteArray &request) {
            --clients_;
            if (!complete)
                return;
            raise_(parsedRequest(request));
            // A few bytes, which the socket's buffer always takes.
            [[maybe_unused]] const ssize_t sent = ::send(
                fd, raisedAnswer.data(), size_t(raisedAnswer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        });
    }
}

bool askToRaise(const QString &tablePath, const RaiseRequest &request)
{
    const QString name = QString::fromLatin1(raiseChannelName(tablePath));
    const QDeadlineTimer connecting(connectPatienceMs);
    int fd = -1;
    for (;;) {
        for (const QString &path :
             RaiseChannelFolder::socketPaths(name, RaiseChannelFolder::Use::Connect)) {
            fd = connectTo(path);
            if (fd >= 0)
                break;
        }
        if (fd >= 0 || connecting.hasExpired())
            break;
        QThread::msleep(50);
    }
    if (fd < 0)
        return false;
    const QDeadlineTimer answering(answerPatienceMs);
    const auto line = [](QByteArray field) { return field.replace('\n', "") + '\n'; };
    const bool raised =
        peerIsThisUser(fd) &&
        sendAll(fd, line(request.activationToken) + line(request.startupId), answering) &&
        receiveAnswer(fd, answering);
    ::close(fd);
    return raised;
}
