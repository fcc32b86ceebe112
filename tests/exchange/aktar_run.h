#pragma once

// velunor-aktar run as a user runs it, in a child process in the current
// folder (VELUNOR_AKTAR is its path).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct AktarRun {
    int status = -1; // the exit code, or -1 when it did not exit normally
    QString out;
    QString err;
};

inline void startAktar(QProcess &process, const QStringList &arguments)
{
    process.start(QStringLiteral(VELUNOR_AKTAR), arguments);
}

inline AktarRun finishedAktar(QProcess &process)
{
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// `prepare` readies the process before it starts (its output file, a size limit).
inline AktarRun aktar(const QStringList &arguments,
                      const std::function<void(QProcess &)> &prepare = {})
{
    QProcess process;
    if (prepare)
        prepare(process);
    startAktar(process, arguments);
    return finishedAktar(process);
}
