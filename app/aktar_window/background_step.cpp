#include "app/aktar_window/background_step.h"

#include "platform/exceptions.h"

#include <QThread>

#include <exception>
#include <new>

BackgroundStep::BackgroundStep(QObject *parent) : QObject(parent) {}

BackgroundStep::~BackgroundStep()
{
    if (!thread_)
        return;
    thread_->wait();
    delete thread_;
}

void BackgroundStep::start(Work work)
{
    Q_ASSERT(!thread_);
    failure_.clear();
    // Signals emitted on the worker reach the window's thread queued.
    const ProgressCallback progress = [this](long long done, long long total) {
        emit progressed(done, total);
    };
    thread_ = QThread::create([this, work = std::move(work), progress] {
        try {
            failure_ = work(progress);
        } catch (const Exception &error) {
            failure_ = error.message();
        } catch (const std::bad_alloc &) {
            failure_ = QStringLiteral("Bellek yetmedi; hiçbir şey değiştirilmedi.");
        } catch (const std::exception &error) {
            failure_ = QString::fromLocal8Bit(error.what());
        }
    });
    connect(thread_, &QThread::finished, this, [this] {
        thread_->deleteLater();
        thread_ = nullptr;
        emit finished(failure_);
    });
    thread_->start();
}
