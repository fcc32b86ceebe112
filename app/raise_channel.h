#pragma once

// How a second start on a table file brings the run that holds it to the
// front. The run listens on a Linux abstract-namespace socket whose name
// comes from the user id and the table file's canonical path: nothing is
// made on disk, and the name goes with the process however it ends, SIGKILL
// included. Both sides check that the other is the same user.
//
// The request is two lines: the second start's XDG_ACTIVATION_TOKEN, which
// lets a Wayland compositor pass the focus on, and its DESKTOP_STARTUP_ID,
// the X11 launch (each empty when it has none). The answer "raised" comes
// once the window was asked to come to the front.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The socket's name (without the leading NUL of the abstract namespace).
QByteArray raiseChannelName(const QString &tablePath);

// What the second start passes on: how the desktop launched it.
struct RaiseRequest {
    QByteArray activationToken; // Wayland (xdg-activation)
    QByteArray startupId;       // X11 (startup notification)
};

class RaiseListener : public QObject {
public:
    // Listens from now on; each request calls `raise` on the user-interface
    // thread, in the event loop.
    RaiseListener(const QString &tablePath, std::function<void(const RaiseRequest &)> raise);
    ~RaiseListener() override;
    RaiseListener(const RaiseListener &) = delete;
    RaiseListener &operator=(const RaiseListener &) = delete;

private:
    void answer();

    int fd_ = -1;
    std::function<void(const RaiseRequest &)> raise_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Asks the run that listens for the table file to bring its window to the
// front: true once it said it did; false when nobody answers (no such run,
// one that is ending, another program holding the file) within a few seconds.
bool askToRaise(const QString &tablePath, const RaiseRequest &request);
