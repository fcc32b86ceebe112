#pragma once

// How a second start on a table file brings the run that holds it to the
// front. The run that holds the file's lock listens on a socket named after
// the table file's canonical path, in a folder only this user can reach (see
// raise_channel_folder.h). The lock decides who holds the table; the socket
// only carries the request to raise the window. A socket that a killed run
// left is removed by the next run that holds the lock, once it finds that
// nobody listens on it; a run that ends otherwise removes its own.
//
// The request is two lines: the second start's XDG_ACTIVATION_TOKEN, which
// lets a Wayland compositor pass the focus on, and its DESKTOP_STARTUP_ID,
// the X11 launch (each empty when it has none). The answer "raised" comes
// once the window was asked to come to the front. Neither side waits on the
// other for long: the run reads each request without blocking, within a
// second and a kilobyte, so a client that stalls or floods it leaves the
// window answering; a second start gives up after a few seconds.

#include "app/channel_listener.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// The socket's file name.
QByteArray raiseChannelName(const QString &tablePath);

// What the second start passes on: how the desktop launched it.
struct RaiseRequest {
    QByteArray activationToken; // Wayland (xdg-activation)
    QByteArray startupId;       // X11 (startup notification)
};

class RaiseListener : public QObject {
public:
    // Listens from now on; each request calls `raise` on the user-interface
    // thread, in the event loop. Made only while the table file's lock is
    // held. Without a private folder, or with a live socket in its place,
    // it does not listen, and second starts say the file is open elsewhere.
    RaiseListener(const QString &tablePath, std::function<void(const RaiseRequest &)> raise);
    ~RaiseListener() override;
    RaiseListener(const RaiseListener &) = delete;
    RaiseListener &operator=(const RaiseListener &) = delete;

    // The socket's path; empty when it does not listen.
    const QString &path() const { return channel_.path(); }

private:
    void readRequest(int client);

    std::function<void(const RaiseRequest &)> raise_;
    ChannelListener channel_;
};

// Asks the run that listens for the table file to bring its window to the
// front: true once it said it did; false when nobody answers (no such run,
// one that is ending, another program holding the file) within a few seconds.
bool askToRaise(const QString &tablePath, const RaiseRequest &request);
