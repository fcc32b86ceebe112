/*
 * Both lookups walk the same two candidates and differ only in the test passed in, so a file that
 * fails it beside this program does not end the search.
 */
#include "platform/package_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

QString firstFound(const QString &name, const QString &installedPath,
                   const std::function<bool(const QFileInfo &)> &fits)
{
    const QDir here = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir();
    // With this program in /opt/bin, an `installedPath` of ../lib/x gives /opt/bin/../lib/x,
    // returned with the dots in place.
    for (const QString &candidate : {here.filePath(name), here.filePath(installedPath)}) {
        const QFileInfo file(candidate);
        if (fits(file))
            return candidate;
    }
    return {};
}

} // namespace

QString packageFile(const QString &name, const QString &installedPath)
{
    return firstFound(name, installedPath, [](const QFileInfo &file) { return file.isFile(); });
}

QString packageProgram(const QString &name, const QString &installedPath)
{
    return firstFound(name, installedPath,
                      [](const QFileInfo &file) { return file.isFile() && file.isExecutable(); });
}
