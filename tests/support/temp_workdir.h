#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Each test runs in a fresh working folder of its own, because the program
// reads and writes its working directory. Restores the former one on exit.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir dir_;
};
