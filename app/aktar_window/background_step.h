#pragma once

// A long step (reading a file, writing a table) run on a thread of its own,
// so that the window keeps answering: its progress and its end reach the
// window's thread as signals.

#include "exchange/progress.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

class BackgroundStep : public QObject {
    Q_OBJECT
public:
    // The work returns "" when done, else the message of its failure.
    using Work = std::function<QString(const ProgressCallback &progress)>;

    explicit BackgroundStep(QObject *parent = nullptr);
    // Waits for a step still running: its result must not outlive the window.
    ~BackgroundStep() override;

    // Starts the work; one step at a time.
    void start(Work work);
    bool running() const { return thread_ != nullptr; }

signals:
    void progressed(long long done, long long total);
    // failure: "" when the work was done.
    void finished(const QString &failure);

private:
    std::unique_ptr<QThread> thread_;
    QString failure_;
};
