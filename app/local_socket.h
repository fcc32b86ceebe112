#pragma once

// Unix stream sockets between two runs of this user's programs, as the
// channels into an open window use them: every socket non-blocking, every
// wait bounded by a deadline, the peer checked to be this same user.

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>

namespace LocalSocket {

// A socket listening at `path`; -1 with errno set when the path is taken or
// cannot be bound. A socket at `path` whose listener is gone (a killed
// run's) is replaced: call it only while holding what the socket stands for
// (the table file's lock).
int listenReplacingStale(const QString &path);
// Removes the socket file of a listener made above, and closes it.
void stopListening(int fd, const QString &path);
// Connected to the listener at `path` without waiting on it; -1 when nobody
// takes the connection now.
int connectTo(const QString &path);
// -1 when nobody is there to take a client now.
int acceptClient(int listener);

bool peerIsThisUser(int fd);
// Whether `fd` becomes ready for `events` (poll) before the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline);
// All of `bytes`, or false when the peer left or the deadline passed.
bool sendAll(int fd, QByteArrayView bytes, const QDeadlineTimer &deadline);
// A few bytes that the socket's buffer always takes, without waiting.
void sendShort(int fd, QByteArrayView bytes);
// Bytes up to and with the first '\n', at most `longest`; empty when the
// peer left, wrote more or the deadline passed first.
QByteArray receiveLine(int fd, qsizetype longest, const QDeadlineTimer &deadline);

} // namespace LocalSocket
