/*
 * Saves a table to the first folder that accepts a new file, trying the folders in the order
 * given. rescueFolders() builds that list from the most lasting place to the least, and
 * writeRescueCopy() walks it, making up to two passes in each folder. Each refusal is kept as
 * text, so the result tells of the folders that failed even when a later one worked.
 */
#include "store/contact_rescue.h"

#include "platform/exceptions.h"
#include "platform/user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The user's folder for state that lasts; made (private) when a copy goes there.
QString stateFolder()
{
    return UserFolders::state() + QStringLiteral("/velunor");
}

// Makes the folder and those above it that are missing, each private.
void makePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    // Parents come first because mkdir makes one level only; the recursion ends at the first
    // folder that exists.
    makePrivateFolder(QFileInfo(path).absolutePath());
    ::mkdir(QFile::encodeName(path).constData(), 0700);
}

QString unguessablePart()
{
    static const char letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString part;
    // sizeof counts the closing zero byte, hence the minus one: bounded() then yields 0 to 56, an
    // index into the 57 characters.
    for (int i = 0; i < 10; ++i)
        part += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return part;
}

// Writes the copy under a new name in the folder: false where the names
// tried were taken. Throws as the table's write does.
bool writeUnderNewName(const TClientDataSet &table, const QString &tablePath, const QDir &folder,
                       const QDateTime &time, AddedObjects objects, QString &path)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        path = folder.absoluteFilePath(rescueFileName(tablePath, time, unguessablePart()));
        if (table.createFile(path, nullptr, objects))
            return true;
    }
    return false;
}

} // namespace

QList<RescueFolder> rescueFolders(const QString &tablePath)
{
    QList<RescueFolder> folders{{QFileInfo(tablePath).absolutePath(), true}, {stateFolder(), true}};
    if (const QString runtime = UserFolders::runtime(); !runtime.isEmpty())
        folders.append({runtime, false});
    folders.append({UserFolders::temporary(), false});
    // The first of equal paths stays, and with it its lasting flag: a table kept in /tmp leaves
    // /tmp marked as lasting.
    QList<RescueFolder> once;
    for (const RescueFolder &folder : folders)
        if (std::none_of(once.begin(), once.end(),
                         [&](const RescueFolder &kept) { return kept.path == folder.path; }))
            once.append(folder);
    return once;
}

QString rescueFileName(const QString &tablePath, const QDateTime &time, const QString &unique)
{
    // One arg() call fills all three places at once, so a "%2" inside the table's name stays plain
    // text. Only the last suffix goes: "a.b.cds" gives "a.b".
    return QStringLiteral("%1-kurtarma-%2-%3.cds")
        .arg(QFileInfo(tablePath).completeBaseName(),
             time.toString(QStringLiteral("yyyy-MM-dd-hhmm-ss")), unique);
}

RescueCopy writeRescueCopy(const TClientDataSet &table, const QString &tablePath,
                           const QList<RescueFolder> &folders, const QDateTime &time)
{
    RescueCopy copy;
    const QStringList added = table.addedObjectNames();
    for (const RescueFolder &folder : folders) {
        if (folder.path == stateFolder())
            makePrivateFolder(folder.path);
        // Stands when every name was taken, since that case returns false without an exception.
        // When both passes throw, the second message replaces the first.
        QString reason = QString::fromLocal8Bit(std::strerror(EEXIST));
        // First as the file was, then, where the user's objects are what
        // fails, without them.
        for (const AddedObjects objects : {AddedObjects::Made, AddedObjects::LeftOut}) {
            // With no added objects the second pass would only repeat the first.
            if (objects == AddedObjects::LeftOut && added.isEmpty())
                break;
            try {
                if (writeUnderNewName(table, tablePath, QDir(folder.path), time, objects,
                                      copy.path)) {
                    copy.lasting = folder.lasting;
                    if (objects == AddedObjects::LeftOut)
                        copy.leftOut = added;
                    return copy;
                }
            } catch (const Exception &error) {
                reason = error.message();
            }
        }
        // The failed attempts left their last name here; cleared, an empty path means that no copy
        // was written.
        copy.path.clear();
        copy.refusals << QStringLiteral("\"%1\" (%2)").arg(folder.path, reason);
    }
    return copy;
}
