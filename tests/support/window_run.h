#pragma once

// A run of the program's run child (tests/app/run_child.cpp) in a folder,
// storing contacts with the given first names; the test waits for it to be
// ready, then ends it with KAPAT or a termination signal.

#include <QProcess>
#include <QStringList>

class WindowRun {
public:
    WindowRun(const QString &program, const QString &folder, const QStringList &names,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~WindowRun();
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    bool ready();
    // Ends it with KAPAT (or SIGTERM); its exit code, -1 when it crashed.
    int finish(bool bySignal = false);

private:
    QProcess process_;
    QByteArray output_;
};
