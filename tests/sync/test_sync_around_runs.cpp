// The sync around the window, on real processes against Radicale: a table
// with an account is synced after the program's run has ended (KAPAT or a
// termination signal), so that the contacts stored in the window reach the
// server without the user running the sync; a table without an account is
// never synced.

#include "platform/data/table_file_lock.h"
#include "tests/support/carddav_server.h"
#include "tests/support/window_run.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The program's run child in the folder, finding velunor-aktar on its PATH.
QProcessEnvironment withAktar(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder);
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(QStringLiteral(VELUNOR_AKTAR)).absolutePath() + u':' +
                           environment.value(QStringLiteral("PATH")));
    return environment;
}

// The first sync, which keeps the account beside the table. Radicale runs
// without authentication; the password is given on standard input.
int firstSync(const QString &table, const CardDavServer &server)
{
    QProcess process;
    process.start(QStringLiteral(VELUNOR_AKTAR),
                  {"sync", "--file", table, "--url", server.book().toString(), "--user", "test",
                   "--password-stdin"});
    process.write("x\n");
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Whether a card with this text is in the book within the time.
bool serverHas(const CardDavServer &server, const QByteArray &text, int milliseconds)
{
    return QTest::qWaitFor(
        [&] {
            for (const QString &href : server.cards())
                if (server.get(href).contains(text))
                    return true;
            return false;
        },
        milliseconds);
}

} // namespace

class TestSyncAroundRuns : public QObject {
    Q_OBJECT
private slots:
    void syncsAfterTheRun_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("KAPAT") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void syncsAfterTheRun()
    {
        QFETCH(bool, bySignal);
        CardDavServer server(CardDavServer::Kind::Radicale);
        VERIFY_SERVER_RUNNING(server);
        QTemporaryDir dir;
        QCOMPARE(firstSync(dir.filePath(QStringLiteral("data1.cds")), server), 0);

        WindowRun window(QStringLiteral(VELUNOR_TEST_RUN), dir.path(), {"kaya"},
                         withAktar(dir.path()));
        QVERIFY(window.ready());
        QCOMPARE(window.finish(bySignal), 0);
        QVERIFY2(serverHas(server, "KAYA", 30000), "the stored contact never reached the server");
    }

    // Closed and opened again at once: the sync the former run left in the
    // background, still waiting on a server that does not answer, gives way
    // to the new window instead of keeping it out.
    void aBackgroundSyncGivesWayToANewWindow()
    {
        QTemporaryDir dir;
        const QString table = dir.filePath(QStringLiteral("data1.cds"));
        QTcpServer silent; // takes the connection and never answers
        std::optional<CardDavServer> server(std::in_place, CardDavServer::Kind::Radicale);
        VERIFY_SERVER_RUNNING(*server);
        QCOMPARE(firstSync(table, *server), 0);
        const quint16 port = quint16(server->book().port());
        server.reset();
        QVERIFY(
            QTest::qWaitFor([&] { return silent.listen(QHostAddress::LocalHost, port); }, 10000));
        QProcess sync; // as the former run starts it
        QProcessEnvironment environment = withAktar(dir.path());
        environment.insert(QStringLiteral("VELUNOR_BACKGROUND_SYNC"), QStringLiteral("1"));
        sync.setProcessEnvironment(environment);
        sync.start(QStringLiteral(VELUNOR_AKTAR), {"--file", table, "sync"});
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto holder = TableFileLock::holderOf(table);
                return holder && holder->pid == sync.processId();
            },
            10000));

        WindowRun window(QStringLiteral(VELUNOR_TEST_RUN), dir.path(), {"kaya"},
                         withAktar(dir.path()));
        QVERIFY(window.ready());
        QVERIFY(sync.waitForFinished(5000));
        QCOMPARE(window.finish(true), 0);
    }

    // Without an account there is nothing to sync with: no state file is made.
    void noAccountNoSync()
    {
        QTemporaryDir dir;
        WindowRun window(QStringLiteral(VELUNOR_TEST_RUN), dir.path(), {"kaya"},
                         withAktar(dir.path()));
        QVERIFY(window.ready());
        QCOMPARE(window.finish(false), 0);
        QTest::qWait(1000);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("data1.esitleme"))));
    }
};

QTEST_MAIN(TestSyncAroundRuns)
#include "test_sync_around_runs.moc"
