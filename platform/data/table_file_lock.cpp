#include "platform/data/table_file_lock.h"

#include "platform/files/checked_file_writer.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool lockNow(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// A line of /proc/locks, "1: FLOCK  ADVISORY  WRITE 2741 fd:01:1443 0 EOF",
// of a granted flock lock on the file: the holder's pid, else 0.
qint64 flockHolderIn(const QByteArray &line, const struct stat &file)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields[1] != "FLOCK")
        return 0; // another kind of lock, or "->": one that waits
    const QList<QByteArray> place = fields[5].split(':'); // major and minor in hex, inode
    bool ok[4] = {};
    const qint64 pid = fields[4].toLongLong(&ok[0]);
    const uint deviceMajor = place.value(0).toUInt(&ok[1], 16);
    const uint deviceMinor = place.value(1).toUInt(&ok[2], 16);
    const qulonglong inode = place.value(2).toULongLong(&ok[3]);
    const bool same = ok[0] && ok[1] && ok[2] && ok[3] && deviceMajor == major(file.st_dev) &&
                      deviceMinor == minor(file.st_dev) && inode == file.st_ino;
    return same && pid > 0 ? pid : 0;
}

int openForLock(const QByteArray &name)
{
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

TableFileLock::~TableFileLock()
{
    release();
}

TableFileLock::Result TableFileLock::acquire(const QString &path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    // A writer that replaced the file between our open and our lock leaves us
    // with the old one; a few rounds are enough, as each needs a whole write.
    for (int round = 0; round < 8; ++round) {
        const int fd = openForLock(name);
        if (fd < 0)
            return Result::NoFile;
        if (!lockNow(fd)) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::HeldElsewhere : Result::NoFile;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Result::NoFile;
        }
        if (::stat(name.constData(), &named) == 0 && sameFile(opened, named)) {
            fd_ = fd;
            // No writer of the file is under way but ours: what a killed
            // one left beside it goes.
            CheckedFileWriter::removeLeftovers(path);
            return Result::Acquired;
        }
        ::close(fd);
    }
    return Result::NoFile;
}

bool TableFileLock::holdOpenFile(int descriptor)
{
    release();
    // A descriptor of our own on the same open file: the lock lives as long as it does.
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (!lockNow(fd)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TableFileLock::release()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}

std::optional<LockHolder> TableFileLock::holderOf(const QString &path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return std::nullopt;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const qint64 pid = flockHolderIn(line, file);
        if (pid == 0)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        const QByteArray command = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : "";
        return LockHolder{pid, QString::fromLocal8Bit(command)};
    }
    return std::nullopt;
}
