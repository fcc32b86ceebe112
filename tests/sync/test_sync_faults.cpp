// A sync that meets a fault at one request (a 500, a connection closed
// before the server got the request, an answer lost after the server acted
// on it), or whose process is killed while a request is out, leaves both
// sides whole; the next sync finishes the work with no card twice and no
// contact lost. Both servers, behind a proxy that makes the fault.

#include "carddav_server.h"
#include "fault_proxy.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int localCount = 5;
constexpr int serverCount = 3;

QByteArray card(int i, const char *who)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%2-%1\r\nN:%2;Kişi%1;;;\r\n"
                          "FN:Kişi%1 %2\r\nTEL:0312 418 18 1%1\r\nEND:VCARD\r\n")
        .arg(i)
        .arg(QString::fromLatin1(who))
        .toUtf8();
}

} // namespace

class TestSyncFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { CardDavServer::addRows(); }
    void init();
    void faultThenNextSyncFinishes_data();
    void faultThenNextSyncFinishes();
    void killedThenNextSyncFinishes_data();
    void killedThenNextSyncFinishes();

private:
    void startProcess(QProcess &process, const FaultProxy &proxy, const CardDavServer &server);
    int syncThrough(const FaultProxy &proxy, const CardDavServer &server,
                    QString *output = nullptr);
    void prepare(const CardDavServer &server);
    void verifyWhole(const FaultProxy &proxy, const CardDavServer &server);
    QString sql(const QString &statement);

    std::unique_ptr<QTemporaryDir> dir_;
    QString table_;
};

void TestSyncFaults::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    table_ = dir_->filePath(QStringLiteral("data1.cds"));
}

QString TestSyncFaults::sql(const QString &statement)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {table_, statement});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestSyncFaults::startProcess(QProcess &process, const FaultProxy &proxy,
                                  const CardDavServer &server)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELUNOR_AKTAR),
                  {QStringLiteral("sync"), QStringLiteral("--file"), table_,
                   QStringLiteral("--url"), proxy.url(server.book().path()).toString(),
                   QStringLiteral("--user"), QStringLiteral("test"),
                   QStringLiteral("--password-stdin")});
    process.write("x\n");
    // Written now: a test that only polls runs no event loop to write it.
    process.waitForStarted(10000);
    process.waitForBytesWritten(10000);
    process.closeWriteChannel();
}

int TestSyncFaults::syncThrough(const FaultProxy &proxy, const CardDavServer &server,
                                QString *output)
{
    QProcess process;
    startProcess(process, proxy, server);
    process.waitForFinished(120000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Contacts only the table has and cards only the server has: a first sync
// sends and fetches.
void TestSyncFaults::prepare(const CardDavServer &server)
{
    QByteArray cards;
    for (int i = 0; i < localCount; ++i)
        cards += card(i, "Yerel");
    QFile file(dir_->filePath(QStringLiteral("in.vcf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cards);
    file.close();
    QProcess import;
    import.start(QStringLiteral(VELUNOR_AKTAR),
                 {QStringLiteral("import"), QStringLiteral("--file"), table_, file.fileName()});
    QVERIFY(import.waitForFinished(30000));
    QCOMPARE(import.exitCode(), 0);
    for (int i = 0; i < serverCount; ++i)
        QCOMPARE(server.put(QStringLiteral("s%1.vcf").arg(i), card(i, "Sunucu")), 201);
}

// Both sides hold every contact once, and another sync has nothing to do.
void TestSyncFaults::verifyWhole(const FaultProxy &proxy, const CardDavServer &server)
{
    const int all = localCount + serverCount;
    QCOMPARE(server.cards().size(), all);
    QCOMPARE(sql("SELECT count(*) FROM contacts"), QString::number(all));
    QCOMPARE(sql("SELECT count(DISTINCT ad || soyad) FROM contacts"), QString::number(all));
    QString output;
    QCOMPARE(syncThrough(proxy, server, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Sunucuya giden: 0 yeni, 0 değişen, 0 silinen")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("Sunucudan gelen: 0 yeni, 0 değişen, 0 silinen")),
             qPrintable(output));
}

void TestSyncFaults::faultThenNextSyncFinishes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("nth");
    QTest::addColumn<FaultProxy::Fault>("fault");
    QTest::addColumn<bool>("unfinished"); // the first sync must say it did not finish
    using enum FaultProxy::Fault;
    // A refused listing is taken for a refused token: listed again by ETag.
    QTest::newRow("listing answers 500") << QByteArray("REPORT") << 1 << Status500 << false;
    QTest::newRow("fetch answers 500") << QByteArray("REPORT") << 2 << Status500 << true;
    QTest::newRow("upload answers 500") << QByteArray("PUT") << 2 << Status500 << true;
    // Qt sends a request again once when its connection closed before any
    // answer: If-None-Match keeps that from making a second card.
    QTest::newRow("upload cut off before the server")
        << QByteArray("PUT") << 3 << CloseBeforeForward << false;
    // The server stored the card, the answer never came: no second copy.
    QTest::newRow("upload answer lost") << QByteArray("PUT") << 1 << CloseAfterForward << false;
}

void TestSyncFaults::faultThenNextSyncFinishes()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    QFETCH(QByteArray, method);
    QFETCH(int, nth);
    QFETCH(FaultProxy::Fault, fault);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    prepare(server);
    FaultProxy proxy(server.root());
    {
        proxy.failNth(method, nth, fault);
        QString output;
        const int status = syncThrough(proxy, server, &output);
        QVERIFY(proxy.struck());
        QFETCH(bool, unfinished);
        if (unfinished)
            QVERIFY2(status == 1 && output.contains(QStringLiteral("velunor-aktar: ")),
                     qPrintable(output));
        const int again = syncThrough(proxy, server, &output);
        QVERIFY2(again == 0, qPrintable(output));
    }
    verifyWhole(proxy, server);
}

void TestSyncFaults::killedThenNextSyncFinishes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("nth");
    QTest::newRow("while listing") << QByteArray("REPORT") << 1;
    QTest::newRow("while fetching") << QByteArray("REPORT") << 2;
    QTest::newRow("first upload") << QByteArray("PUT") << 1;
    QTest::newRow("fourth upload") << QByteArray("PUT") << 4;
}

void TestSyncFaults::killedThenNextSyncFinishes()
{
    QFETCH_GLOBAL(CardDavServer::Kind, kind);
    QFETCH(QByteArray, method);
    QFETCH(int, nth);
    CardDavServer server(kind);
    VERIFY_SERVER_RUNNING(server);
    prepare(server);
    FaultProxy proxy(server.root());
    {
        proxy.failNth(method, nth, FaultProxy::Fault::HoldAfterForward);
        QProcess process;
        startProcess(process, proxy, server);
        QVERIFY(process.waitForStarted(10000));
        const QDeadlineTimer deadline(30000);
        while (!proxy.struck() && !deadline.hasExpired() && process.state() == QProcess::Running)
            QThread::msleep(20);
        QVERIFY(proxy.struck());
        process.kill(); // SIGKILL: nothing of ours runs after it
        process.waitForFinished(10000);
        QCOMPARE(syncThrough(proxy, server), 0);
    }
    verifyWhole(proxy, server);
}

QTEST_GUILESS_MAIN(TestSyncFaults)
#include "test_sync_faults.moc"
