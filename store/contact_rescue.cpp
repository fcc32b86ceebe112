/*
 * Saves a whole table under a new name when it is handed over for rescue. writeRescueCopy() walks
 * the folders in the order given; in each, claimFreeName() first creates an empty private file,
 * and the table is then saved to that path, so the name is taken before any contact is written. A
 * folder that fails at either step adds one line to the refusals, and the next folder is tried.
 */
#include "store/contact_rescue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString nameWithNumber(const QString &name, int number)
{
    if (number == 1)
        return name;
    // Number 2 turns "data1-kurtarma-2026-12-16-1105-30.cds" into
    // "data1-kurtarma-2026-12-16-1105-30-2.cds". completeBaseName() cuts at the last dot only, so
    // earlier dots in the name stay.
    const QFileInfo info(name);
    return QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(number).arg(info.suffix());
}

// Makes a new, empty, private file under a free variant of the name in the
// folder: its path, or nullopt with the reason the folder refused.
std::optional<QString> claimFreeName(const QDir &folder, const QString &name, QString &reason)
{
    constexpr int attempts = 1000;
    for (int number = 1; number <= attempts; ++number) {
        const QString path = folder.absoluteFilePath(nameWithNumber(name, number));
        // O_CREAT with O_EXCL tests and creates in one step: an existing file or symbolic link
        // gives EEXIST and is never opened or emptied.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another number; an error such as a missing folder or a denied
        // permission would meet the next names too.
        if (errno != EEXIST) {
            reason = errnoText(errno);
            return std::nullopt;
        }
    }
    reason = errnoText(EEXIST);
    return std::nullopt;
}

} // namespace

QStringList rescueFolders(const QString &tablePath)
{
    QStringList folders{QFileInfo(tablePath).absolutePath()};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        folders << QDir::cleanPath(runtime);
    folders << QDir::tempPath();
    // The first of two equal entries stays, so the order of preference holds.
    folders.removeDuplicates();
    return folders;
}

QString rescueFileName(const QString &tablePath, const QDateTime &time)
{
    return QStringLiteral("%1-kurtarma-%2.cds")
        .arg(QFileInfo(tablePath).completeBaseName(),
             time.toString(QStringLiteral("yyyy-MM-dd-hhmm-ss")));
}

RescueCopy writeRescueCopy(const TClientDataSet &table, const QString &tablePath,
                           const QStringList &folders, const QDateTime &time)
{
    RescueCopy copy;
    const QString name = rescueFileName(tablePath, time);
    for (const QString &folder : folders) {
        QString reason;
        const std::optional<QString> path = claimFreeName(QDir(folder), name, reason);
        if (path) {
            try {
                // The writer keeps the rights of the file it replaces: 0600.
                table.saveToFile(*path);
                copy.path = *path;
                return copy;
            } catch (const std::exception &error) {
                // The claimed file exists even if the save failed at once; left there, it could
                // pass for a rescued table.
                QFile::remove(*path);
                reason = QString::fromUtf8(error.what());
            }
        }
        copy.refusals << QStringLiteral("\"%1\" (%2)").arg(folder, reason);
    }
    return copy;
}
