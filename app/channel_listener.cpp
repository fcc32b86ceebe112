/*
 * Both ends of a channel on a local socket, named by channelName(). The listener opens one socket,
 * and its notifier calls acceptClients() from the event loop, which hands each accepted client to
 * the callback. clients_ counts those handed on until clientDone() gives their place back.
 * connectToChannel() is the other end and blocks its thread while it tries.
 */
#include "app/channel_listener.h"

#include "app/local_socket.h"
#include "app/raise_channel_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int connectPatienceMs = 1000;

} // namespace

ChannelListener::ChannelListener(const QString &socketName, int mostClients,
                                 std::function<void(int fd)> client)
    : mostClients_(mostClients), client_(std::move(client))
{
    const QStringList paths =
        RaiseChannelFolder::socketPaths(socketName, RaiseChannelFolder::Use::Listen);
    if (paths.isEmpty())
        return;
    fd_ = LocalSocket::listenReplacingStale(paths.first());
    if (fd_ < 0)
        return;
    // Set only once the socket listens, so that the destructor passes on no path of a socket that
    // this object did not open.
    path_ = paths.first();
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ChannelListener::acceptClients);
}

ChannelListener::~ChannelListener()
{
    // The notifier must go before the descriptor it watches is closed.
    notifier_.reset();
    LocalSocket::stopListening(fd_, path_);
}

void ChannelListener::acceptClients()
{
    // A bounded number at a time: a client that connects on and on leaves
    // the loop free between two rounds.
    for (int round = 0; round < 2 * mostClients_; ++round) {
        const int client = LocalSocket::acceptClient(fd_);
        if (client < 0)
            return;
        if (clients_ >= mostClients_ || !LocalSocket::peerIsThisUser(client)) {
            ::close(client);
            // A refused client uses up a round too: with room for 4, one call accepts at most 8.
            continue;
        }
        // Counted before the callback, which may call clientDone() before it returns.
        ++clients_;
        client_(client);
    }
}

QByteArray channelName(const QByteArray &kind, const QString &tablePath)
{
    const QFileInfo file(tablePath);
    // Empty for a file that does not exist, hence the absolute path below. Links to one file share
    // its channel.
    const QString canonical = file.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(
            (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toUtf8(),
            QCryptographicHash::Sha256)
            .toHex();
    return kind + '-' + hash.left(32);
}

int connectToChannel(const QString &socketName)
{
    const QDeadlineTimer connecting(connectPatienceMs);
    for (;;) {
        for (const QString &path :
             RaiseChannelFolder::socketPaths(socketName, RaiseChannelFolder::Use::Connect)) {
            const int fd = LocalSocket::connectTo(path);
            if (fd < 0)
                continue;
            if (LocalSocket::peerIsThisUser(fd))
                return fd;
            ::close(fd);
        }
        // Checked after a full pass, so every path is tried at least once.
        if (connecting.hasExpired())
            return -1;
        QThread::msleep(50);
    }
}
