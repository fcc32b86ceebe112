/*
 * Works out where a channel's socket may lie. socketPaths() tries the runtime folder and then the
 * temporary one, and keeps a place if its parent is shielded, the full path fits a socket address
 * and the folder itself is private.
 */
#include "app/raise_channel_folder.h"

#include "platform/user_folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace RaiseChannelFolder {

namespace {

bool statOf(const QString &path, struct stat &info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// A folder in which nobody but this user (and root) can make, rename or
// remove entries.
bool shieldedParent(const QString &path)
{
    struct stat info {};
    // A parent of mode 1777 passes through its sticky bit; 0775 without it does not.
    return !path.isEmpty() && statOf(path, info) && S_ISDIR(info.st_mode) &&
           (info.st_uid == ::geteuid() || info.st_uid == 0) &&
           ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0);
}

bool privateFolder(const QString &path, Use use)
{
    const QByteArray encoded = QFile::encodeName(path);
    // An existing folder is no failure yet: the checks below decide whether it will do.
    if (use == Use::Listen && ::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // The mask takes in the special bits, so 02700 is turned down just as 0750 is. lstat() makes a
    // link fail S_ISDIR.
    return ::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

bool fitsAnAddress(const QString &path)
{
    // Strictly less, leaving room for the closing zero that addressOf() counts.
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

} // namespace

QStringList socketPaths(const QString &name, Use use)
{
    const std::pair<QString, QString> places[] = {
        {UserFolders::runtime(), QStringLiteral("velunor")},
        {UserFolders::temporary(), QStringLiteral("velunor-%1").arg(::geteuid())},
    };
    QStringList paths;
    for (const auto &[parent, folder] : places) {
        if (!shieldedParent(parent))
            continue;
        const QString path = parent + u'/' + folder;
        const QString socket = path + u'/' + name;
        // Length first: otherwise listening could make a folder whose socket path is then too long
        // to use.
        if (!fitsAnAddress(socket) || !privateFolder(path, use))
            continue;
        paths << socket;
        if (use == Use::Listen)
            break;
    }
    return paths;
}

} // namespace RaiseChannelFolder
