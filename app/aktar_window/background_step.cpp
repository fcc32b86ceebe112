#include "app/aktar_window/background_step.h"

#include "app/aktar/aktar_steps.h"
#include "platform/invariant.h"

#include <QThread>

#include <exception>

BackgroundStep::BackgroundStep(QObject *parent) : QObject(parent) {}

BackgroundStep::~BackgroundStep()
{
    if (thread_)
        thread_->wait();
}

void BackgroundStep::start(Work work)
{
    VELUNOR_INVARIANT(!thread_); // one step at a time
    failure_.clear();
    // Signals emitted on the worker reach the window's thread queued.
    const ProgressCallback progress = [this](long long done, long long total) {
        emit progressed(done, total);
    };
    thread_.reset(QThread::create([this, work = std::move(work), progress] {
        try {
            failure_ = work(progress);
        } catch (const std::exception &error) {
            failure_ = failureMessage(error);
        }
    }));
    connect(thread_.get(), &QThread::finished, this, [this] {
        thread_->wait(); // finished() comes just before the thread's very end
        thread_.reset();
        emit finished(failure_);
    });
    thread_->start();
}
