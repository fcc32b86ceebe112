// The channel of second starts within one process: a second start gives up
// within seconds on a listener that takes nobody or never answers; a
// listener replaces the socket of a killed run but leaves a live one alone,
// uses no folder that is not private to the user, and sends away a client
// that writes more than a request while it goes on answering others.

#include "app/raise_channel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

sockaddr_un addressOf(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

// A socket bound at `path` that listens with `backlog` (none: it is closed
// at once, leaving its file as a killed run does).
int boundSocket(const QString &path, std::optional<int> backlog)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        (backlog && ::listen(fd, *backlog) != 0) || !backlog) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectedTo(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// askToRaise() on a thread of its own while this one runs the event loop:
// its answer, or none when it has not come within 20 s (the thread is then
// left to the end of the process).
std::optional<bool> askedFromAnotherThread(const QString &tablePath)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> future = answer->get_future();
    std::thread([answer, tablePath] {
        answer->set_value(askToRaise(tablePath, {"", ""}));
    }).detach();
    if (!QTest::qWaitFor(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            20000))
        return std::nullopt;
    return future.get();
}

} // namespace

class TestRaiseChannel : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> runtime_; // $XDG_RUNTIME_DIR, private as a session's
    std::unique_ptr<QTemporaryDir> temp_;    // $TMPDIR
    QString table_;
    std::vector<int> sockets_;
    QByteArray formerTemp_ = qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray();

    QString folder() const { return runtime_->filePath("velunor"); }
    QString socketPath() const
    {
        return folder() + u'/' + QString::fromLatin1(raiseChannelName(table_));
    }
    void keep(int fd) { sockets_.push_back(fd); }

private slots:
    void init()
    {
        runtime_ = std::make_unique<QTemporaryDir>();
        temp_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
        qputenv("TMPDIR", QFile::encodeName(temp_->path()));
        table_ = temp_->filePath("data1.cds");
        QFile file(table_);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void cleanup()
    {
        for (int fd : sockets_)
            ::close(fd);
        sockets_.clear();
        // where the next test's folders are made
        if (formerTemp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", formerTemp_);
    }

    void aSecondStartGivesUpOnAStuckListener_data()
    {
        QTest::addColumn<bool>("queueFull");
        QTest::newRow("takes nobody, its queue full") << true;
        QTest::newRow("never answers") << false;
    }
    void aSecondStartGivesUpOnAStuckListener()
    {
        QFETCH(bool, queueFull);
        QVERIFY(::mkdir(QFile::encodeName(folder()).constData(), 0700) == 0);
        const int listener = boundSocket(socketPath(), 0);
        QVERIFY(listener >= 0);
        keep(listener);
        for (int fd; queueFull && (fd = connectedTo(socketPath())) >= 0;)
            keep(fd);
        QCOMPARE(askedFromAnotherThread(table_), std::optional<bool>(false));
    }

    void aKilledRunsSocketIsReplaced()
    {
        QVERIFY(::mkdir(QFile::encodeName(folder()).constData(), 0700) == 0);
        QCOMPARE(boundSocket(socketPath(), std::nullopt), -1);
        QVERIFY(QFile::exists(socketPath()));
        int raised = 0;
        const RaiseListener listener(table_, [&raised](const RaiseRequest &) { ++raised; });
        QCOMPARE(listener.path(), socketPath());
        QCOMPARE(askedFromAnotherThread(table_), std::optional<bool>(true));
        QCOMPARE(raised, 1);
    }

    void aLiveSocketIsLeftAlone()
    {
        QVERIFY(::mkdir(QFile::encodeName(folder()).constData(), 0700) == 0);
        const int other = boundSocket(socketPath(), 8);
        QVERIFY(other >= 0);
        keep(other);
        {
            const RaiseListener listener(table_, [](const RaiseRequest &) {});
            QCOMPARE(listener.path(), QString());
        }
        const int client = connectedTo(socketPath());
        QVERIFY(client >= 0);
        keep(client);
        const int taken = ::accept4(other, nullptr, nullptr, SOCK_CLOEXEC);
        QVERIFY(taken >= 0);
        keep(taken);
    }

    // The runtime folder's `velunor/` does not count, and the socket goes to
    // the temporary folder's `velunor-<uid>/`.
    void aFolderNotPrivateIsNotUsed_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("open to the group") << "0750";
        QTest::newRow("a link to a private folder") << "link";
        QTest::newRow("a file in its place") << "file";
    }
    void aFolderNotPrivateIsNotUsed()
    {
        QFETCH(QString, state);
        const QByteArray path = QFile::encodeName(folder());
        if (state == QLatin1String("link")) {
            QVERIFY(::mkdir(QFile::encodeName(runtime_->filePath("elsewhere")).constData(), 0700) ==
                    0);
            QVERIFY(::symlink("elsewhere", path.constData()) == 0);
        } else if (state == QLatin1String("file")) {
            QFile file(folder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0750) == 0);
        }
        const RaiseListener listener(table_, [](const RaiseRequest &) {});
        QCOMPARE(listener.path(), temp_->filePath(QStringLiteral("velunor-%1/").arg(::geteuid())) +
                                      QString::fromLatin1(raiseChannelName(table_)));
        QCOMPARE(askedFromAnotherThread(table_), std::optional<bool>(true));
    }

    // A client that writes on and on is cut off after the longest request,
    // long before the 8 MiB it would write, and the window answers the next.
    void aClientThatWritesTooMuchIsSentAway()
    {
        int raised = 0;
        const RaiseListener listener(table_, [&raised](const RaiseRequest &) { ++raised; });
        QVERIFY(!listener.path().isEmpty());
        constexpr qint64 endless = qint64(8) << 20;
        std::atomic<qint64> written = 0;
        std::atomic<bool> done = false;
        std::thread flood([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = addressOf(listener.path());
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
                const QByteArray chunk(4096, 'x');
                for (ssize_t sent = 0; written < endless && sent >= 0; written += sent)
                    sent = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            }
            ::close(fd);
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 10000);
        flood.join();
        QVERIFY(ended);
        QVERIFY2(written > 0 && written < endless, qPrintable(QString::number(written)));
        QCOMPARE(askedFromAnotherThread(table_), std::optional<bool>(true));
        QCOMPARE(raised, 1);
    }
};

QTEST_GUILESS_MAIN(TestRaiseChannel)
#include "test_raise_channel.moc"
