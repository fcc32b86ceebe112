#include "app/aktar/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString tooLarge()
{
    return QStringLiteral("dosya çok büyük: içe aktarılacak bir dosya en çok 1 GiB olabilir");
}

QString cutShort()
{
    return QStringLiteral("dosya okunurken kısaldı; başka bir program değiştirmiş olabilir");
}

// The size of a regular file that says it; else 0 (files of /proc say 0).
qint64 regularSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? qint64(info.st_size) : 0;
}

} // namespace

FileBytes::FileBytes(QFile &file, const ReadSteps &steps)
{
    const int fd = file.handle();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failure_ = systemText(errno);
        return;
    }
    // A regular file says its size (files of /proc say 0 and are read as a
    // pipe is); anything else is read up to one byte past the limit, which
    // tells a refused input from one that just fits.
    const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
    if (sized && info.st_size > steps.limit) {
        failure_ = tooLarge();
        return;
    }
    readAll(fd, sized ? qint64(info.st_size) : steps.limit + 1, sized, steps);
    if (!failure_.isEmpty())
        return;
    if (sized && size_ < qint64(info.st_size))
        failure_ = cutShort();
    else if (size_ > steps.limit)
        failure_ = tooLarge();
}

// A file of known size gets its room at once; input of unknown length starts
// with room for one step and doubles it as it comes, so that a small pipe
// needs little even under a memory limit.
void FileBytes::readAll(int fd, qint64 capacity, bool sized, const ReadSteps &steps)
{
    qint64 room = sized ? capacity : std::min(capacity, steps.step);
    buffer_ = LargeBuffer(std::size_t(room)); // std::bad_alloc: the command says so
    while (size_ < capacity) {
        if (size_ == room) {
            room = std::min(capacity, 2 * room);
            LargeBuffer larger{std::size_t(room)};
            std::memcpy(larger.data(), buffer_.data(), std::size_t(size_));
            buffer_ = std::move(larger);
        }
        const ssize_t got =
            ::read(fd, buffer_.data() + size_, std::size_t(std::min(steps.step, room - size_)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure_ = systemText(errno);
            return;
        }
        if (got == 0)
            return; // the end
        size_ += got;
        if (steps.afterStep)
            steps.afterStep();
    }
}

bool FilePieces::readsInPieces(QFile &file)
{
    return regularSize(file.handle()) > 0;
}

FilePieces::FilePieces(QFile &file, const ReadSteps &steps)
    : fd_(file.handle()), size_(regularSize(fd_)), steps_(steps)
{
    if (size_ > steps_.limit)
        throw InputReadError(tooLarge());
}

qsizetype FilePieces::read(char *into, qsizetype room)
{
    const qint64 wanted = std::min({qint64(room), steps_.step, size_ - offset_});
    if (wanted <= 0)
        return 0;
    ssize_t got = 0;
    do
        got = ::pread(fd_, into, std::size_t(wanted), offset_);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw InputReadError(systemText(errno));
    if (got == 0)
        throw InputReadError(cutShort()); // short of the size it had
    offset_ += got;
    if (steps_.afterStep)
        steps_.afterStep();
    return qsizetype(got);
}
