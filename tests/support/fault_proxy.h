#pragma once

// A small HTTP proxy in front of a test's CardDAV server that fails one
// request on purpose: the n-th request of a method answered with 500, or its
// connection closed before or after the server got it (an answer lost on
// the way back: the server stored the card, the client never heard), or
// held open with no answer until the test ends the client. It runs on its
// own thread, so a test may wait for a child process meanwhile. One request
// per connection; every answer closes its connection.

#include <QByteArray>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

class FaultProxy {
public:
    enum class Fault { None, Status500, CloseBeforeForward, CloseAfterForward, HoldAfterForward };

    explicit FaultProxy(const QUrl &upstream);
    ~FaultProxy();
    FaultProxy(const FaultProxy &) = delete;
    FaultProxy &operator=(const FaultProxy &) = delete;

    QUrl url(const QString &path = QStringLiteral("/")) const;
    // The n-th request (from 1) of `method` from now on meets `fault`.
    void failNth(const QByteArray &method, int n, Fault fault);
    // Whether the fault has struck.
    bool struck() const { return struck_; }

private:
    friend class FaultProxyWorker;
    QUrl upstream_;
    QThread thread_;
    class FaultProxyWorker *worker_ = nullptr;
    std::atomic<quint16> port_{0};
    std::atomic<bool> struck_{false};
};
