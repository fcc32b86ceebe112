#include "app/aktar_window/background_step.h"

#include "platform/exceptions.h"

#include <QThread>

#include <exception>
#include <new>

BackgroundStep::BackgroundStep(QObject *parent) : QObject(parent) {}

BackgroundStep::~BackgroundStep()
{
    if (thread_)
        thread_->wait();
}

void BackgroundStep::start(Work work)
{
    Q_ASSERT(!thread_);
    failure_.clear();
    // Signals emitted on the worker reach the window's thread queued.
    const ProgressCallback progress = [this](long long done, long long total) {
        emit progressed(done, total);
    };
    thread_.reset(QThread::create([this, work = std::move(work), progress] {
        try {
            failure_ = work(progress);
        } catch (const Exception &error) {
            failure_ = error.message();
        } catch (const std::bad_alloc &) {
            failure_ = QStringLiteral("Bellek yetmedi; hiçbir şey değiştirilmedi.");
        } catch (const std::exception &error) {
            failure_ = QString::fromLocal8Bit(error.what());
        }
    }));
    connect(thread_.get(), &QThread::finished, this, [this] {
        thread_->wait(); // finished() comes just before the thread's very end
        thread_.reset();
        emit finished(failure_);
    });
    thread_->start();
}
