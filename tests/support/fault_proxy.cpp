/*
 * Relays HTTP requests to a server on this machine and spoils one chosen request. FaultProxy lives
 * in the test's thread; its worker owns the listening socket and runs in thread_, where read()
 * collects a request, faultFor() decides its fate and answer() carries it out. The constructor
 * returns only once the port is known. The fault to come is shared between both threads under a
 * mutex, while the port and the struck mark are atomics.
 */
#include "fault_proxy.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

class FaultProxyWorker : public QObject {
public:
    FaultProxyWorker(FaultProxy &proxy, QSemaphore &ready) : proxy_(proxy), ready_(ready) {}

    void start()
    {
        // Created here rather than in the constructor, so that the server and its sockets belong
        // to the worker's thread.
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost, 0);
        proxy_.port_ = server_->serverPort();
        connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = server_->nextPendingConnection())
                connect(client, &QTcpSocket::readyRead, this, [this, client] { read(client); });
        });
        // The port must be stored before this, as the waiting constructor goes on at once.
        ready_.release();
    }

    // Runs in the caller's thread. A new call replaces a fault that has not struck yet.
    void failNth(const QByteArray &method, int n, FaultProxy::Fault fault)
    {
        QMutexLocker lock(&mutex_);
        method_ = method;
        left_ = n;
        fault_ = fault;
    }

private:
    void read(QTcpSocket *client)
    {
        // A request may arrive in pieces; what has come so far waits here for the next readyRead.
        QByteArray &request = pending_[client];
        request += client->readAll();
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = request.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // With the blank line found at 100 and a Content-Length of 20, the request is whole at 124
        // bytes. Without that header it ends with its head.
        if (request.size() < headEnd + 4 + length)
            return;
        // Copied first, because removing the entry ends the life of what the reference names.
        const QByteArray whole = request;
        pending_.remove(client);
        answer(client, whole, head.left(head.indexOf(' ')));
    }

    FaultProxy::Fault faultFor(const QByteArray &method)
    {
        QMutexLocker lock(&mutex_);
        // Only requests of the chosen method count down. With n = 2 the first leaves 1 and passes,
        // the second reaches 0 and is struck; the fault is then cleared, so it strikes once.
        if (fault_ == FaultProxy::Fault::None || method != method_ || --left_ > 0)
            return FaultProxy::Fault::None;
        const FaultProxy::Fault fault = fault_;
        fault_ = FaultProxy::Fault::None;
        return fault;
    }

    // The request sent on as it came, on a connection closed after it.
    QByteArray forward(QByteArray request)
    {
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        // Makes the server close after its answer, so the loop below can take the closing as the
        // end without parsing lengths.
        request.insert(headEnd, "\r\nConnection: close");
        QTcpSocket upstream;
        upstream.connectToHost(QHostAddress::LocalHost, quint16(proxy_.upstream_.port()));
        if (!upstream.waitForConnected(5000))
            return "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
        upstream.write(request);
        QByteArray answer;
        while (upstream.state() == QAbstractSocket::ConnectedState &&
               upstream.waitForReadyRead(30000))
            answer += upstream.readAll();
        answer += upstream.readAll();
        return answer;
    }

    void answer(QTcpSocket *client, const QByteArray &request, const QByteArray &method)
    {
        const FaultProxy::Fault fault = faultFor(method);
        // Marked before the fault is played out, so a test can see it while the client is still
        // held.
        if (fault != FaultProxy::Fault::None)
            proxy_.struck_ = true;
        switch (fault) {
        case FaultProxy::Fault::Status500:
            client->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: "
                          "close\r\n\r\n");
            break;
        case FaultProxy::Fault::CloseBeforeForward:
            break;
        case FaultProxy::Fault::CloseAfterForward:
            forward(request);
            break;
        case FaultProxy::Fault::HoldAfterForward:
            forward(request);
            return; // the client waits until it is ended
        case FaultProxy::Fault::None:
            client->write(forward(request));
            break;
        }
        // Closes only after the bytes already written have gone out.
        client->disconnectFromHost();
    }

    FaultProxy &proxy_;
    // Refers to a local of FaultProxy's constructor, so it must not be used after start().
    QSemaphore &ready_;
    QTcpServer *server_ = nullptr;
    QHash<QTcpSocket *, QByteArray> pending_;
    QMutex mutex_;
    QByteArray method_;
    int left_ = 0;
    FaultProxy::Fault fault_ = FaultProxy::Fault::None;
};

FaultProxy::FaultProxy(const QUrl &upstream) : upstream_(upstream)
{
    QSemaphore ready;
    worker_ = new FaultProxyWorker(*this, ready);
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    // Queued to the worker's thread, since the worker was moved there.
    QMetaObject::invokeMethod(worker_, [this] { worker_->start(); });
    ready.acquire();
}

FaultProxy::~FaultProxy()
{
    // The worker is deleted as its thread ends, which also closes connections still held open.
    // Waiting keeps proxy_ valid until then.
    thread_.quit();
    thread_.wait();
}

QUrl FaultProxy::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

void FaultProxy::failNth(const QByteArray &method, int n, Fault fault)
{
    worker_->failNth(method, n, fault);
}
