#include "platform/package_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString packageProgram(const QString &name, const QString &installedPath)
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(name), here.filePath(installedPath)}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return {};
}
