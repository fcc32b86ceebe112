#include "app/wayland_loss_exit.h"

#include "app/exit_write.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <unistd.h>

namespace WaylandLossExit {

namespace {

QtMessageHandler previousHandler = nullptr;

// Whether a message is the wayland plugin's last word before _exit().
bool isConnectionLoss(const QString &message)
{
    return message.startsWith(QLatin1String("The Wayland connection broke.")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type != QtWarningMsg || !isConnectionLoss(message))
        return;
    if (QThread::currentThread() == qApp->thread()) {
        ExitWrite::writeAndEnd(); // returns only when the run's own ending is under way
        return;
    }
    if (!ExitWrite::armedOrEnding())
        return;
    // One of the plugin's own threads met the loss first. The table and its
    // windows belong to the user-interface thread: it is asked to end the run
    // (it meets the loss itself too), and this thread waits instead of
    // leaving with _exit() in the middle of that write.
    QMetaObject::invokeMethod(qApp, &ExitWrite::writeAndEnd, Qt::QueuedConnection);
    for (;;)
        ::pause();
}

} // namespace

void install()
{
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(handleMessage);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace WaylandLossExit
