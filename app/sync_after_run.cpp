#include "app/sync_after_run.h"

#include "build_config.h"
#include "sync/sync_state_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace SyncAfterRun {

namespace {

// velunor-aktar: beside this program (the build), where an installation puts
// it relative to this program, else on the PATH; empty when none.
QString aktarProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(QStringLiteral("velunor-aktar")),
                                     here.filePath(QStringLiteral(VELUNOR_AKTAR_FROM_PROGRAM))}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("velunor-aktar"));
}

} // namespace

bool start(const QString &tablePath)
{
    if (!QFileInfo(syncStatePathFor(tablePath)).isFile())
        return false;
    const QString program = aktarProgram();
    if (program.isEmpty())
        return false;
    QProcess sync;
    sync.setProgram(program);
    sync.setArguments({QStringLiteral("--file"), tablePath, QStringLiteral("sync")});
    sync.setStandardInputFile(QProcess::nullDevice());
    sync.setStandardOutputFile(QProcess::nullDevice());
    sync.setStandardErrorFile(QProcess::nullDevice());
    return sync.startDetached();
}

} // namespace SyncAfterRun
