#include "platform/controls/title_bar.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The Motif window manager hints, as window managers read them.
enum : std::uint32_t {
    hintFunctions = 1,
    hintDecorations = 2,
    functionMove = 4,
    functionClose = 32,
    decorBorder = 2,
    decorTitle = 8,
    decorMenu = 16,
};

} // namespace

void setTitleBarButtons(QWidget *window, TitleBarButtons buttons)
{
    // Qt's offscreen platform answers as X11 too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, std::uint16_t(std::strlen(name)), name),
        nullptr);
    if (!reply)
        return;
    const xcb_atom_t hints = reply->atom;
    std::free(reply);
    const bool close = buttons == TitleBarButtons::Close;
    const std::array<std::uint32_t, 5> value{
        hintFunctions | hintDecorations, functionMove | (close ? functionClose : 0u),
        decorBorder | decorTitle | (close ? decorMenu : 0u), 0, 0};
    // The window's X window, made now if it is not yet: Qt sets its own
    // hints as it makes it, and never again while its flags stay.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), hints,
                        hints, 32, std::uint32_t(value.size()), value.data());
    xcb_flush(connection);
}
