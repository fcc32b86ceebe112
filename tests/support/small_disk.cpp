/*
 * Gives child processes a place to write that runs out of room, in one of two ways settled by the
 * mount in the constructor. With a mount, fill() uses up the space with a filler file; without one
 * it only stores a limit, which prepare() copies into the child's start-up code. A child prepared
 * before fill() therefore gets no limit.
 */
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr const char *fillerName = "filler";

} // namespace

SmallDisk::SmallDisk(const QString &folder) : folder_(QDir(folder).absolutePath())
{
    QDir().mkpath(folder_);
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                       MS_NOSUID | MS_NODEV, "size=1m,mode=0777") == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

QString SmallDisk::filePath(const QString &name) const
{
    return QDir(folder_).filePath(name);
}

void SmallDisk::fill(qint64 free)
{
    if (!mounted_) {
        limit_ = free;
        return;
    }
    const QByteArray name = QFile::encodeName(filePath(QLatin1String(fillerName)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'f');
    off_t size = 0;
    // Writes until the disk refuses more. If the filler reaches 1048576 bytes and 4096 are to stay
    // free, it is cut to 1044480.
    for (ssize_t written; (written = ::write(fd, block.data(), std::size_t(block.size()))) > 0;)
        size += written;
    // tmpfs counts whole pages: what is given back is free again at once.
    [[maybe_unused]] const int cut = ::ftruncate(fd, size > free ? size - free : 0);
    ::close(fd);
}

void SmallDisk::prepare(QProcess &child) const
{
    if (limit_ < 0)
        return;
    const rlim_t limit = rlim_t(limit_);
    child.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
}

QString SmallDisk::fullText() const
{
    return QString::fromLocal8Bit(std::strerror(mounted_ ? ENOSPC : EFBIG));
}
