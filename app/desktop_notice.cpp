/*
 * Writes the text to standard error first, then sends it to the desktop as one D-Bus call, if
 * there is a session bus.
 */
#include "app/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <cstdio>

void showDesktopNotice(const QString &text)
{
    std::fprintf(stderr, "velunor: %s\n", qUtf8Printable(text));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The argument types form the call's signature: the id must stay unsigned and the timeout
    // signed.
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app name, replaces id, icon, summary, body, actions, hints, timeout (ms)
    notify << QStringLiteral("Velunor") << 0u << QStringLiteral("velunor")
           << QStringLiteral("Velunor") << text << QStringList() << QVariantMap() << 5000;
    // Does not wait for an answer, so a failed call goes unnoticed here.
    bus.call(notify, QDBus::NoBlock);
}
