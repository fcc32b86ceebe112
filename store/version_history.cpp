/*
 * Ties a table file to its history folder and lists, looks up and removes the version files in it.
 * The object holds only two absolute paths, fixed when it is made; the folder is read anew on each
 * call of versions(). Lookup and both kinds of removal go through that list, so a file whose name
 * parseName() refuses, or that is not a regular file, is neither returned nor unlinked.
 */
#include "store/version_history.h"

#include "store/version_retention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

const QString nameFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
const QString versionSuffix = QStringLiteral(".cds");

// Only the last extension is cut from other names: "work.old.cds" gets the folder
// "work.old-gecmis".
QString historyFolderOf(const QString &tablePath)
{
    const QFileInfo table(tablePath);
    const QString name = table.fileName() == u"data1.cds"
                             ? QStringLiteral("gecmis")
                             : table.completeBaseName() + QStringLiteral("-gecmis");
    return table.absoluteDir().absoluteFilePath(name);
}

// Within one second the higher sequence is the later version, so "-2" sorts before the name
// without a suffix, which counts as 1.
bool newerFirst(const TableVersion &a, const TableVersion &b)
{
    return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
}

} // namespace

VersionHistory::VersionHistory(const QString &tablePath)
    : tablePath_(QFileInfo(tablePath).absoluteFilePath()), folder_(historyFolderOf(tablePath))
{
}

// Gives the plain name without looking whether it is taken.
QString VersionHistory::pathFor(const QDateTime &time) const
{
    return QDir(folder_).absoluteFilePath(time.toString(nameFormat) + versionSuffix);
}

// The pattern checks only digits, so a month 13 passes it and is refused by the validity test of
// the time. A suffix below 2 is refused because the first version of a second carries none:
// "2027-01-03-151330-2.cds" gives sequence 2, while "-1" in its place gives nullopt.
std::optional<TableVersion> VersionHistory::parseName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-(\\d{1,3}))?\\.cds$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    TableVersion version;
    version.name = name;
    version.time = QDateTime::fromString(match.captured(1), nameFormat);
    version.sequence = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
    if (!version.time.isValid() || (match.hasCaptured(2) && version.sequence < 2))
        return std::nullopt;
    return version;
}

QList<TableVersion> VersionHistory::versions() const
{
    QList<TableVersion> found;
    const QDir folder(folder_);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        std::optional<TableVersion> version = parseName(name);
        struct stat info {};
        const QString path = folder.absoluteFilePath(name);
        // lstat() looks at the entry itself, so a symbolic link is skipped even when it leads to a
        // regular file. An entry that vanished after the listing fails here and is skipped too.
        if (!version || ::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        version->path = path;
        version->size = info.st_size;
        version->device = info.st_dev;
        version->inode = info.st_ino;
        found.append(*version);
    }
    std::sort(found.begin(), found.end(), newerFirst);
    return found;
}

std::optional<TableVersion> VersionHistory::find(const QString &name) const
{
    // The name is only compared with names found in the folder and never used to build a path, so
    // text with a slash in it matches nothing.
    const QString fileName = name.endsWith(versionSuffix) ? name : name + versionSuffix;
    for (const TableVersion &version : versions())
        if (version.name == fileName)
            return version;
    return std::nullopt;
}

int VersionHistory::make() const
{
    // Creating first and looking afterwards leaves no gap between a check and the creation; a
    // folder that is already there shows up as EEXIST.
    if (::mkdir(QFile::encodeName(folder_).constData(), 0700) == 0)
        return 0;
    const int error = errno;
    if (error != EEXIST)
        return error;
    return QFileInfo(folder_).isDir() ? 0 : ENOTDIR;
}

void VersionHistory::dropCurrentTable() const
{
    struct stat table {};
    // A link count below 2 means the file has no second name, so no version can be the same file
    // and the folder need not be read.
    if (::stat(QFile::encodeName(tablePath_).constData(), &table) != 0 || table.st_nlink < 2)
        return;
    // Device and inode together identify a file. Unlinking the version removes just that name; the
    // data stays under the table's own.
    for (const TableVersion &version : versions())
        if (version.device == table.st_dev && version.inode == table.st_ino)
            ::unlink(QFile::encodeName(version.path).constData());
}

void VersionHistory::thin(const QDateTime &now) const
{
    const QList<TableVersion> all = versions();
    std::vector<VersionFacts> facts;
    for (const TableVersion &version : all)
        facts.push_back({version.time, version.size});
    // The facts are in the order of `all`, newest first as the rule requires, so kept[i] speaks of
    // all[i]. The size is read from the file now, which after a write is that of the new table.
    const std::vector<bool> kept = versionsKept(facts, now, QFileInfo(tablePath_).size());
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!kept[std::size_t(i)])
            ::unlink(QFile::encodeName(all[i].path).constData());
}
