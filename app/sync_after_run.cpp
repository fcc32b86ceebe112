/*
 * Starts a detached sync once a run is over, and ends such a sync when a new window needs the
 * table. The two halves share no memory, since they run in different processes: start() puts a
 * mark in the child's environment, and endBackgroundSync() looks for it in the lock holder's
 * environment under /proc before sending a signal.
 */
#include "app/sync_after_run.h"

#include "build_config.h"
#include "sync/sync_state_path.h"

#include "platform/data/table_file_lock.h"
#include "platform/package_program.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace SyncAfterRun {

namespace {

// Marks the sync that start() begins, for endBackgroundSync().
constexpr char backgroundMark[] = "VELUNOR_BACKGROUND_SYNC";

// Whether the process is one start() began: this user's, with the mark.
bool isBackgroundSync(qint64 pid)
{
    struct stat process {};
    const QByteArray folder = "/proc/" + QByteArray::number(pid);
    if (::stat(folder.constData(), &process) != 0 || process.st_uid != ::getuid())
        return false;
    QFile environment(QString::fromLatin1(folder + "/environ"));
    if (!environment.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mark = QByteArray(backgroundMark) + "=1";
    // Entries in environ are separated by zero bytes. Comparing whole entries keeps a longer name
    // or a value such as "=10" from matching. The value must stay the same as the one start()
    // inserts.
    return environment.readAll().split('\0').contains(mark);
}

// velunor-aktar, else the one on the PATH; empty when none.
QString aktarProgram()
{
    const QString program =
        packageProgram(QStringLiteral("velunor-aktar"), QStringLiteral(VELUNOR_AKTAR_FROM_PROGRAM));
    return program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("velunor-aktar"))
                             : program;
}

} // namespace

bool start(const QString &tablePath)
{
    // The sync state file stands for the account: without it there is nothing to sync, and no
    // process is started.
    if (!QFileInfo(syncStatePathFor(tablePath)).isFile())
        return false;
    const QString program = aktarProgram();
    if (program.isEmpty())
        return false;
    QProcess sync;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(backgroundMark), QStringLiteral("1"));
    sync.setProcessEnvironment(environment);
    sync.setProgram(program);
    sync.setArguments({QStringLiteral("--file"), tablePath, QStringLiteral("sync")});
    sync.setStandardInputFile(QProcess::nullDevice());
    sync.setStandardOutputFile(QProcess::nullDevice());
    sync.setStandardErrorFile(QProcess::nullDevice());
    return sync.startDetached();
}

bool endBackgroundSync(const QString &tablePath)
{
    const std::optional<LockHolder> holder = TableFileLock::holderOf(tablePath);
    // The mark is checked before the signal goes out, so a sync without it is left running. False
    // also comes back when nobody holds the table or the holder is gone before the signal.
    if (!holder || !isBackgroundSync(holder->pid) || ::kill(pid_t(holder->pid), SIGTERM) != 0)
        return false;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const std::optional<LockHolder> now = TableFileLock::holderOf(tablePath);
        // A different pid counts as success too, as the sync has let go. True therefore does not
        // mean the table is free: the caller still has to take the lock itself.
        if (!now || now->pid != holder->pid)
            return true;
        // Looks again every 20 ms, so about 250 times at most within the 5 seconds.
        QThread::msleep(20);
    }
    return false;
}

} // namespace SyncAfterRun
