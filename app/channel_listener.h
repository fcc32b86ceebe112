#pragma once

// The listening end of a channel into the open window: a socket named after
// the table file in this user's private folder (see raise_channel_folder.h),
// made only while the table file's lock is held, that takes clients of this
// same user only, a bounded number at a time, and hands each one on. Its
// socket goes when it does.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

class ChannelListener : public QObject {
public:
    // `client(fd)` takes a connected, non-blocking client (and closes it);
    // once it is done with it, clientDone() lets the next one in.
    ChannelListener(const QString &socketName, int mostClients, std::function<void(int fd)> client);
    ~ChannelListener() override;
    ChannelListener(const ChannelListener &) = delete;
    ChannelListener &operator=(const ChannelListener &) = delete;

    // The socket's path; empty when it does not listen (no private folder,
    // or a live socket in its place).
    const QString &path() const { return path_; }
    void clientDone() { --clients_; }

private:
    void acceptClients();

    int fd_ = -1;
    QString path_;
    int clients_ = 0;
    int mostClients_;
    std::function<void(int fd)> client_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// A channel's socket name for a table file: `kind` and a hash of the file's
// canonical path.
QByteArray channelName(const QByteArray &kind, const QString &tablePath);

// Connected to the listener of the channel `socketName`, trying each
// private folder for a moment (a run that has just taken the file listens a
// moment later); -1 when none answers, or the peer is another user.
int connectToChannel(const QString &socketName);
