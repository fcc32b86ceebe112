/*
 * Works out where the user's data lives and creates that folder on request. path() is computed
 * anew at each call, and tableFile() and make() both build on it, so they agree as long as the
 * environment stays the same.
 */
#include "app/aktar/data_folder.h"

#include "platform/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Makes a folder with the given rights, first its missing parents (with the
// usual rights, as `mkdir -p` makes them).
void makeFolder(const QString &folder, mode_t mode)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), mode) == 0)
        return;
    // Kept at once, since later calls may overwrite errno.
    int error = errno;
    if (error == ENOENT) {
        // The recursion climbs until a parent can be made or already exists, then each level
        // retries its own mkdir.
        makeFolder(QFileInfo(folder).path(), 0777);
        if (::mkdir(name.constData(), mode) == 0)
            return;
        error = errno;
    }
    // An existing folder counts as success, also when another process made it meanwhile; a plain
    // file of that name does not.
    if (error == EEXIST && QFileInfo(folder).isDir())
        return;
    throw Exception(QStringLiteral("\"%1\" klasörü oluşturulamadı: %2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

namespace DataFolder {

QString path()
{
    const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = QDir::isAbsolutePath(xdgDataHome)
                             ? xdgDataHome
                             : QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath drops doubled slashes: "/veri/" gives "/veri//velunor", then "/veri/velunor".
    return QDir::cleanPath(base + QStringLiteral("/velunor"));
}

QString tableFile()
{
    return path() + QStringLiteral("/data1.cds");
}

void make()
{
    makeFolder(path(), 0700);
}

} // namespace DataFolder
