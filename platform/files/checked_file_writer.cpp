#include "platform/files/checked_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

[[noreturn]] void fail(int code)
{
    throw FileWriteError{code};
}

[[noreturn]] void refuse(mode_t mode)
{
    if (S_ISDIR(mode))
        fail(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        throw FileWriteError{0, SpecialFile::Device};
    throw FileWriteError{0, S_ISFIFO(mode) ? SpecialFile::Pipe : SpecialFile::Socket};
}

// Whether the kernel itself would refuse to follow the link at `link`
// (fs.protected_symlinks): one in a sticky folder that anyone may write
// (/tmp), made by neither the user nor the folder's owner.
bool foreignLink(const QByteArray &link, const struct stat &linkInfo)
{
    struct stat folder {};
    const QByteArray folderPath =
        QFile::encodeName(QFileInfo(QFile::decodeName(link)).absolutePath());
    if (::stat(folderPath.constData(), &folder) != 0)
        return true;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid;
}

// The file that a write replaces: the one a symbolic link leads to, each
// link on the way read here as the kernel would follow it. A link the
// kernel would refuse is refused; one that leads nowhere only where a new
// file would be made through it.
QByteArray finalTarget(const QString &path, bool creating)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray name = QFile::encodeName(current);
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return name;
        if (foreignLink(name, info))
            throw FileWriteError{0, SpecialFile::ForeignLink};
        const QString target = QFileInfo(current).symLinkTarget();
        if (target.isEmpty())
            throw FileWriteError{ELOOP};
        if (creating && !QFileInfo::exists(target))
            throw FileWriteError{0, SpecialFile::DanglingLink};
        current = target;
    }
    throw FileWriteError{ELOOP};
}

// Writes all of it: a write cut short by a signal or by the disk goes on
// where it stopped; 0 or the errno.
int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

// Copies `size` bytes of `from`, from its start, to the offset of `to`:
// within the file system where it can (no copy through this process), else
// through the kernel's buffers; 0 or the errno.
int copyAll(int from, int to, qint64 size)
{
    loff_t offset = 0;
    bool inKernel = true;
    while (offset < size) {
        const std::size_t left = std::size_t(size - offset);
        const ssize_t copied = inKernel ? ::copy_file_range(from, &offset, to, nullptr, left, 0)
                                        : ::sendfile(to, from, &offset, left);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && inKernel &&
            (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            inKernel = false;
            continue;
        }
        if (copied < 0)
            return errno;
        if (copied == 0)
            return EIO; // the source is shorter than it was said to be
    }
    return 0;
}

const char nameLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int namePartSize = 6;

// What tells a new file's name from the names a user gives files.
constexpr char nameMark[] = ".velunor-";

// A name beside the target that is not taken yet, as far as one can tell:
// the target's own, a mark and random letters, "data1.cds.velunor-x3Gk9Q".
QByteArray nameBeside(const QByteArray &target)
{
    QByteArray name = target + nameMark;
    for (int i = 0; i < namePartSize; ++i)
        name += nameLetters[QRandomGenerator::global()->bounded(int(sizeof nameLetters) - 1)];
    return name;
}

// Whether the file name is one that nameBeside() gives for the target's name.
bool isNameBeside(const QString &name, const QString &targetName)
{
    const QString marked = targetName + QLatin1String(nameMark);
    if (name.size() != marked.size() + namePartSize || !name.startsWith(marked))
        return false;
    return std::all_of(name.end() - namePartSize, name.end(), [](QChar c) {
        return c.unicode() < 128 && std::strchr(nameLetters, char(c.unicode())) && c != u'\0';
    });
}

int openUnnamed(const QByteArray &folder)
{
    int fd;
    do
        fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Where the file system takes no unnamed file: a named one, made anew.
int openNamed(const QByteArray &target, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = nameBeside(target);
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR)
            break;
    }
    name.clear();
    return -1;
}

// Gives the unnamed file at fd a free name beside the target; 0 or the errno.
int giveName(int fd, const QByteArray &target, QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = nameBeside(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return 0;
        if (errno != EEXIST) {
            const int error = errno;
            name.clear();
            return error;
        }
    }
    name.clear();
    return EEXIST;
}

// Moves `from` to `to` unless a file has that name (EEXIST then); 0 or the errno.
int placeNew(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // A file system without that rename: a second link to an existing name is refused too.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The new name is kept on disk too: a power loss after the rename does not
// bring the former file back. Nothing is left to undo if this fails.
void syncFolderOf(const QByteArray &target)
{
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

CheckedFileWriter::CheckedFileWriter(const QString &path, Placement placement, qint64 size,
                                     FormerFileKeeping *keeping)
    : placement_(placement), keeping_(keeping)
{
    if (keeping_)
        *keeping_ = FormerFileKeeping{keeping_->path, {}, {}, 0};
    try {
        target_ = finalTarget(path, placement == Placement::CreateOnly);
        const bool former = formerFile();
        // Every name of a file with several keeps seeing it: written in place.
        if (placement == Placement::ReplaceOrInPlace && former && links_ > 1) {
            openInPlace(size);
            return;
        }
        openNewFile();
        if (fd_ >= 0)
            return;
        const int error = errno;
        if (placement == Placement::ReplaceOrInPlace && former &&
            (error == EACCES || error == EPERM)) {
            openInPlace(size);
            return;
        }
        fail(error);
    } catch (...) {
        discard();
        throw;
    }
}

void CheckedFileWriter::removeLeftovers(const QString &path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList({target.fileName() + QLatin1String(nameMark) + u'*'},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isNameBeside(name, target.fileName()))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.absoluteFilePath(name));
        struct stat info {};
        if (::lstat(leftover.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlink(leftover.constData());
    }
}

CheckedFileWriter::CheckedFileWriter(StandardOutputTag)
    : kind_(Kind::StandardOutput), fd_(STDOUT_FILENO)
{
}

CheckedFileWriter CheckedFileWriter::toStandardOutput()
{
    return CheckedFileWriter(StandardOutputTag{});
}

CheckedFileWriter::~CheckedFileWriter()
{
    discard();
}

// Whether a file is there; its rights and owner are kept for the new one.
bool CheckedFileWriter::formerFile()
{
    struct stat former {};
    if (::stat(target_.constData(), &former) != 0) {
        if (errno == ENOENT)
            return false;
        fail(errno);
    }
    if (!S_ISREG(former.st_mode))
        refuse(former.st_mode);
    if (placement_ != Placement::CreateOnly && ::access(target_.constData(), W_OK) != 0)
        fail(errno);
    mode_ = former.st_mode & 0777;
    links_ = former.st_nlink;
    former_ = true;
    if (former.st_uid != ::geteuid() || former.st_gid != ::getegid())
        owner_ = std::pair{former.st_uid, former.st_gid};
    attributes_ = ExtendedAttributes::of(target_);
    return true;
}

// fd_ stays -1 with errno set when the folder takes no new file.
void CheckedFileWriter::openNewFile()
{
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
    fd_ = openUnnamed(folder);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd_ = openNamed(target_, temporaryName_);
}

void CheckedFileWriter::openInPlace(qint64 size)
{
    kind_ = Kind::InPlace;
    inPlaceDeferral_ = std::make_unique<TerminationSignalDeferral>();
    fd_ = ::open(target_.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        fail(errno);
    struct stat before {};
    if (::fstat(fd_, &before) != 0)
        fail(errno);
    if (!S_ISREG(before.st_mode))
        refuse(before.st_mode);
    if (size > before.st_size) {
        const int reserved = ::posix_fallocate(fd_, 0, off_t(size));
        if (reserved != 0) {
            // A failed reservation may leave the file longer; it is cut back.
            [[maybe_unused]] const int cutBack = ::ftruncate(fd_, before.st_size);
            fail(reserved);
        }
    }
    // Its other names see the new content, so a second name would too: the
    // former content is copied, before a byte of it is written over.
    keepFormerFile(false);
}

void CheckedFileWriter::keepFormerFile(bool byLink)
{
    if (keeping_ && former_)
        FormerFile::keep(target_, byLink, *keeping_);
}

void CheckedFileWriter::write(QByteArrayView bytes)
{
    if (const int error = writeAll(fd_, bytes.data(), std::size_t(bytes.size())))
        fail(error);
    written_ += bytes.size();
}

void CheckedFileWriter::copyFrom(int from, qint64 size)
{
    if (const int error = copyAll(from, fd_, size))
        fail(error);
    written_ += size;
}

bool CheckedFileWriter::commit()
{
    switch (kind_) {
    case Kind::NewFile:
        return commitNewFile();
    case Kind::InPlace:
        commitInPlace();
        return true;
    case Kind::StandardOutput:
        commitStandardOutput();
        return true;
    }
    return false;
}

bool CheckedFileWriter::commitNewFile()
{
    const TerminationSignalDeferral deferral;
    if (::fdatasync(fd_) != 0)
        fail(errno);
    if (owner_) { // kept where the system lets us (root, or a group of ours)
        [[maybe_unused]] const int kept = ::fchown(fd_, owner_->first, owner_->second);
    }
    if (::fchmod(fd_, mode_) != 0)
        fail(errno);
    // After the mode, which would otherwise change an access list's mask.
    if (const int error = attributes_.giveTo(fd_))
        fail(error);
    if (temporaryName_.isEmpty()) {
        if (const int error = giveName(fd_, target_, temporaryName_))
            fail(error);
    }
    closeFile();
    if (placement_ != Placement::CreateOnly) {
        // The last moment the former file has its name: it gets its second one now.
        keepFormerFile(true);
        if (::rename(temporaryName_.constData(), target_.constData()) != 0) {
            const int error = errno;
            if (keeping_)
                FormerFile::undo(*keeping_);
            fail(error);
        }
        if (keeping_)
            FormerFile::settle(*keeping_);
    } else if (const int error = placeNew(temporaryName_, target_)) {
        if (error != EEXIST)
            fail(error);
        discard();
        return false;
    }
    temporaryName_.clear();
    syncFolderOf(target_);
    return true;
}

void CheckedFileWriter::commitInPlace()
{
    if (::ftruncate(fd_, off_t(written_)) != 0 || ::fdatasync(fd_) != 0)
        throw FileWriteError::afterWritingInPlace(errno);
    try {
        closeFile();
    } catch (const FileWriteError &error) {
        throw FileWriteError::afterWritingInPlace(error.code);
    }
    inPlaceDeferral_.reset();
}

// A pipe holds nothing to flush; a file behind standard output is flushed,
// which reports a write that failed late.
void CheckedFileWriter::commitStandardOutput()
{
    struct stat output {};
    if (::fstat(fd_, &output) == 0 && S_ISREG(output.st_mode) && ::fdatasync(fd_) != 0 &&
        errno != EINVAL)
        fail(errno);
}

// A late write error shows at close; the descriptor is gone either way.
void CheckedFileWriter::closeFile()
{
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

void CheckedFileWriter::discard()
{
    if (fd_ >= 0 && kind_ != Kind::StandardOutput)
        ::close(std::exchange(fd_, -1));
    if (!temporaryName_.isEmpty())
        ::unlink(std::exchange(temporaryName_, QByteArray()).constData());
    inPlaceDeferral_.reset();
}
