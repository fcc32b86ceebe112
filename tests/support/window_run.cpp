/*
 * Drives a child through its pipes: names go in as arguments, standard output is gathered until
 * the ready line, and a line on standard input or SIGTERM ends it. A child still running at
 * destruction is killed.
 */
#include "tests/support/window_run.h"

#include <QElapsedTimer>

#include <csignal>

WindowRun::WindowRun(const QString &program, const QString &folder, const QStringList &names,
                     const QProcessEnvironment &environment)
{
    QStringList steps;
    for (const QString &name : names)
        steps << "store=" + name;
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(folder);
    process_.start(program, steps);
}

WindowRun::~WindowRun()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool WindowRun::ready()
{
    QElapsedTimer clock;
    clock.start();
    // Output is appended across reads, so a marker that arrives in two pieces is still found. The
    // child's end or 30 s also stops the wait.
    while (!output_.contains("ready\n") && clock.elapsed() < 30000 &&
           process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(100);
        output_ += process_.readAllStandardOutput();
    }
    return output_.contains("ready\n");
}

int WindowRun::finish(bool bySignal)
{
    if (bySignal)
        ::kill(pid_t(process_.processId()), SIGTERM);
    else
        process_.write("kapat\n");
    process_.waitForFinished(30000);
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}
