/*
 * Watches a child from outside through Linux's /proc. The library list also shows progress: the
 * window check polls it until Qt's widgets library is mapped, then gives the child a moment to
 * fail before reading its name.
 */
#include "window_process.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

QStringList mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList libraries;
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    // "7f..-7f.. r-xp 00000000 08:01 1234   /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2"
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0 || !line.contains(".so"))
            continue;
        const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
        // A library is mapped in several segments, so its name comes up on several lines.
        if (!libraries.contains(name))
            libraries.append(name);
    }
    return libraries;
}

bool runsWithAWindow(QProcess &process, QString *name)
{
    // Until the child has started its own program, its libraries are this one's.
    if (!process.waitForStarted())
        return false;
    const qint64 pid = process.processId();
    const auto holdsWidgets = [pid] {
        for (const QString &library : mappedLibraries(pid))
            if (library.startsWith(QLatin1String("libQt6Widgets.so")))
                return true;
        return false;
    };
    if (!QTest::qWaitFor(holdsWidgets, 30000))
        return false;
    // True means the child ended within this half second. One that had already ended gives false,
    // so the state is checked again at the end.
    if (process.waitForFinished(500))
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        *name = QString::fromLocal8Bit(comm.readAll().trimmed());
    return process.state() == QProcess::Running;
}
