/*
 * Speaks to the X11 desktop through client messages sent to the root window over Qt's own
 * connection. activate() first ends the startup feedback, when there is an id, and then sends
 * _NET_ACTIVE_WINDOW with the launch time taken from that same id. Both kinds of message are built
 * by message() with a type from atom() and leave through sendToRoot(); nothing here waits to learn
 * whether the window manager complied.
 */
#include "app/x11_activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace X11Activation {

namespace {

// Read before main(), ahead of the QApplication.
const QByteArray startupIdAtStart = qgetenv("DESKTOP_STARTUP_ID");

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // Waits for the server's reply, which xcb allocates and the caller must free. A failed request
    // has no reply and gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_client_message_event_t message(xcb_window_t window, xcb_atom_t type)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    return event;
}

void sendToRoot(xcb_connection_t *connection, const xcb_client_message_event_t &event,
                uint32_t mask)
{
    xcb_send_event(connection, false, rootOf(connection), mask,
                   reinterpret_cast<const char *>(&event));
}

// The launch time in a startup id "..._TIME<number>", or 0 (XCB_CURRENT_TIME).
uint32_t launchTime(const QByteArray &startupId)
{
    // The last marker counts, and the 5 skips "_TIME" itself: "app-7_TIME4200" gives 4200. Text
    // after it that is not a number gives 0.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    return at < 0 ? 0 : startupId.mid(at + 5).toUInt();
}

// The startup-notification message "remove: ID=...", in 20-byte pieces.
void endStartupFeedback(xcb_connection_t *connection, xcb_window_t window,
                        const QByteArray &startupId)
{
    QByteArray text = "remove: ID=\"" + QByteArray(startupId).replace('"', "\\\"") + '"';
    // The receiver finds the end of the text by this NUL, so it is sent as part of the last piece.
    text += '\0';
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    // A text of 45 bytes goes out as pieces of 20, 20 and 5. Only the first has the begin type,
    // and the zeroed event pads the last.
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event = message(window, at == 0 ? begin : more);
        event.format = 8;
        std::memcpy(event.data.data8, text.constData() + at,
                    size_t(std::min<qsizetype>(20, text.size() - at)));
        sendToRoot(connection, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

} // namespace

QByteArray startupIdOfThisStart()
{
    return startupIdAtStart;
}

void activate(QWidget *window, const QByteArray &startupId)
{
    // Other plugins (offscreen) may offer the interface without a connection.
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !window)
        return;
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    if (!startupId.isEmpty())
        endStartupFeedback(connection, id, startupId);
    constexpr uint32_t fromPager = 2;
    xcb_client_message_event_t event = message(id, atom(connection, "_NET_ACTIVE_WINDOW"));
    event.data.data32[0] = fromPager;
    event.data.data32[1] = launchTime(startupId);
    sendToRoot(connection, event,
               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    // xcb buffers requests, so without the flush the messages could stay in this process.
    xcb_flush(connection);
}

} // namespace X11Activation
