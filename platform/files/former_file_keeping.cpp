/*
 * Keeps the file that a write is about to replace, as a hard link or as a checked copy, under the
 * first free name. keep() tries the link if it may, otherwise copies, and notes how it went in the
 * FormerFileKeeping that the steps share. settle() and undo() act on that note, so keep() has to
 * run before either of them.
 */
#include "platform/files/former_file_keeping.h"

#include "platform/files/checked_file_writer.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int mostNames = 100;

// The attempt-th name for keeping.path: itself, then "name-2.ext", ...
QString nameAt(const QString &path, int attempt)
{
    if (attempt == 1)
        return path;
    const QString suffix = QFileInfo(path).suffix();
    // "/a/b.tar.gz" has the suffix "gz"; three characters go, and attempt 2 gives "/a/b.tar-2.gz".
    const QString base = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    return QStringLiteral("%1-%2").arg(base).arg(attempt) +
           (suffix.isEmpty() ? QString() : u'.' + suffix);
}

} // namespace

int FormerFile::link(const QByteArray &target, FormerFileKeeping &keeping)
{
    for (int attempt = 1; attempt <= mostNames; ++attempt) {
        const QString name = nameAt(keeping.path, attempt);
        // link() fails on a taken name instead of replacing it, so no separate test, with a gap
        // after it, is needed.
        if (::link(target.constData(), QFile::encodeName(name).constData()) == 0) {
            keeping.keptAt = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int FormerFile::copy(int from, qint64 size, FormerFileKeeping &keeping)
{
    for (int attempt = 1; attempt <= mostNames; ++attempt) {
        const QString name = nameAt(keeping.path, attempt);
        try {
            CheckedFileWriter file(name, CheckedFileWriter::Placement::CreateOnly);
            file.copyFrom(from, size);
            if (file.commit()) {
                keeping.keptAt = name;
                return 0;
            }
        } catch (const FileWriteError &error) {
            // The code is 0 when the target is a special file; passed on, it would read as
            // success.
            return error.code != 0 ? error.code : EIO;
        }
    }
    return EEXIST;
}

void FormerFile::keep(const QByteArray &target, bool byLink, FormerFileKeeping &keeping)
{
    keeping.keptAt.clear();
    if (byLink && link(target, keeping) == 0) {
        keeping.outcome = FormerFileKeeping::Outcome::Linked;
        return;
    }
    int error = 0;
    const int from = ::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // errno is taken here, before close() can change it.
    if (from < 0 || ::fstat(from, &info) != 0)
        error = errno;
    else
        error = copy(from, info.st_size, keeping);
    if (from >= 0)
        ::close(from);
    keeping.outcome =
        error == 0 ? FormerFileKeeping::Outcome::Copied : FormerFileKeeping::Outcome::Failed;
    keeping.error = error;
}

void FormerFile::settle(FormerFileKeeping &keeping)
{
    if (keeping.outcome != FormerFileKeeping::Outcome::Linked)
        return;
    // Only where no other name sees it; its owner may be another (a shared
    // folder), and then it keeps its rights.
    const QByteArray name = QFile::encodeName(keeping.keptAt);
    struct stat info {};
    // chmod() acts on the file, not on the name: with a second name left, it would change the
    // rights seen there too.
    if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
        [[maybe_unused]] const int kept = ::chmod(name.constData(), 0600);
    }
}

void FormerFile::undo(FormerFileKeeping &keeping)
{
    if (keeping.outcome == FormerFileKeeping::Outcome::Linked ||
        keeping.outcome == FormerFileKeeping::Outcome::Copied)
        ::unlink(QFile::encodeName(keeping.keptAt).constData());
    // Back to the starting state, so a second undo() removes nothing.
    keeping.outcome = FormerFileKeeping::Outcome::NothingReplaced;
    keeping.keptAt.clear();
    keeping.error = 0;
}
