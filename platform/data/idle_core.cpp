#include "platform/data/idle_core.h"

#include <QByteArray>
#include <QFile>

#include <thread>

bool idleCoreNow()
{
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2)
        return false;
    // "0.52 0.58 0.59 2/467 12345": the fourth field is the tasks that are
    // running or ready to run now, over all tasks.
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return true; // cannot tell: the cores are there
    const QList<QByteArray> fields = load.readLine().split(' ');
    if (fields.size() < 4)
        return true;
    bool ok = false;
    const unsigned ready = fields[3].split('/').value(0).toUInt(&ok);
    return !ok || ready < cores;
}
