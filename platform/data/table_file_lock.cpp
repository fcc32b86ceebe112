#include "platform/data/table_file_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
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
            return Result::Acquired;
        }
        ::close(fd);
    }
    return Result::NoFile;
}

void TableFileLock::release()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}
