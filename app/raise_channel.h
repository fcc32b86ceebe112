#pragma once

// How a second start on a table file brings the run that holds it to the
// front. The run listens on a Linux abstract-namespace socket whose name
// comes from the user id and the table file's canonical path: nothing is
// made on disk, and the name goes with the process however it ends, SIGKILL
// included. Both sides check that the other is the same user.
//
// The request is one line: the second start's XDG_ACTIVATION_TOKEN (empty
// when it has none), which lets a Wayland compositor pass the focus on. The
// answer "raised" comes once the window was asked to come to the front.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The socket's name (without the leading NUL of the abstract namespace).
QByteArray raiseChannelName(const QString &tablePath);

class RaiseListener : public QObject {
public:
    // Listens from now on; each request calls `raise` with the requester's
    // activation token on the user-interface thread, in the event loop.
    RaiseListener(const QString &tablePath, std::function<void(const QByteArray &token)> raise);
    ~RaiseListener() override;
    RaiseListener(const RaiseListener &) = delete;
    RaiseListener &operator=(const RaiseListener &) = delete;

    bool listening() const { return fd_ >= 0; }

private:
    void answer();

    int fd_ = -1;
    std::function<void(const QByteArray &)> raise_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Asks the run that listens for the table file to bring its window to the
// front: true once it said it did; false when nobody answers (no such run,
// one that is ending, another program holding the file) within a few seconds.
bool askToRaise(const QString &tablePath);
