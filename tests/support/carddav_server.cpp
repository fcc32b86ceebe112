/*
 * Runs a real CardDAV server, Radicale or Xandikos, as a child process on a loopback port, with
 * its files in a temporary folder, and talks to it over HTTP. The constructor does the whole setup
 * in order: port, configuration, process, wait for the port, address book. A step that fails
 * leaves its text in reason_ and ends the setup there. Requests go through request(), which blocks
 * until the reply is finished, while writeIntoStorage() goes around the server and writes to its
 * disk folder. The destructor stops the process.
 */
#include "carddav_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

namespace {

// Listening on port 0 lets the system pick an unused port. The probe closes when it goes out of
// scope, which frees the number for the server to bind. The result 0 means that no port could be
// had.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The body of an extended MKCOL: a plain MKCOL would make an ordinary collection, while the
// addressbook resource type makes one that takes contacts.
const QByteArray bookBody = R"(<?xml version="1.0"?>
<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype></D:prop></D:set></D:mkcol>)";

} // namespace

QString CardDavServer::name(Kind kind)
{
    return kind == Kind::Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos");
}

// Called from a test's _data function: it adds one row per server, named after it, so the same
// test runs against both and fetches its "kind".
void CardDavServer::addRows()
{
    QTest::addColumn<Kind>("kind");
    for (const Kind kind : {Kind::Radicale, Kind::Xandikos})
        QTest::newRow(qPrintable(name(kind))) << kind;
}

// Nothing is thrown on failure: each early return has set reason_ first, and the process may or
// may not be running by then.
CardDavServer::CardDavServer(Kind kind, Access access) : kind_(kind)
{
    port_ = freePort();
    if (!dir_.isValid() || port_ == 0) {
        reason_ = QStringLiteral("no temporary folder or free port for the server");
        return;
    }
    const QString storage = dir_.filePath(QStringLiteral("storage"));
    // Errors and ordinary output share server.log, so the tail quoted when the server does not
    // listen holds both.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The server goes with the test, also when a test is killed or aborts.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")));
    if (kind == Kind::Radicale) {
        // Its own empty configuration, so that the system's /etc/radicale
        // settings do not apply; every user may use every collection.
        QFile config(dir_.filePath(QStringLiteral("config")));
        QFile rights(dir_.filePath(QStringLiteral("rights")));
        QFile users(dir_.filePath(QStringLiteral("users")));
        // The rights differ in one character: "user: .*" also matches the empty name of a request
        // without a login, while "user: .+" needs a name of at least one character. The users file
        // is written in both cases but named on the command line only when logins are checked.
        if (!config.open(QIODevice::WriteOnly) || !rights.open(QIODevice::WriteOnly) ||
            rights.write(access == Access::Open
                             ? "[all]\nuser: .*\ncollection: .*\npermissions: RrWw\n"
                             : "[users]\nuser: .+\ncollection: .*\npermissions: RrWw\n") < 0 ||
            !users.open(QIODevice::WriteOnly) || users.write("test:" + password() + "\n") < 0) {
            reason_ = QStringLiteral("cannot write Radicale's configuration");
            return;
        }
        // With "none" the login that request() sends is not checked against a password. Otherwise
        // it has to match the single plain text line of the users file, and the zero delay keeps
        // tests of refused logins fast.
        const QStringList authentication =
            access == Access::Open
                ? QStringList{QStringLiteral("--auth-type"), QStringLiteral("none")}
                : QStringList{QStringLiteral("--auth-type"),
                              QStringLiteral("htpasswd"),
                              QStringLiteral("--auth-htpasswd-filename"),
                              users.fileName(),
                              QStringLiteral("--auth-htpasswd-encryption"),
                              QStringLiteral("plain"),
                              QStringLiteral("--auth-delay"),
                              QStringLiteral("0")};
        process_.start(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("-C"),
                        config.fileName(), QStringLiteral("--server-hosts"),
                        QStringLiteral("127.0.0.1:%1").arg(port_)} +
                authentication +
                QStringList{QStringLiteral("--rights-type"), QStringLiteral("from_file"),
                            QStringLiteral("--rights-file"), rights.fileName(),
                            QStringLiteral("--storage-filesystem-folder"), storage,
                            QStringLiteral("--logging-level"), QStringLiteral("warning")});
    } else {
        const QString xandikos = QStandardPaths::findExecutable(QStringLiteral("xandikos"));
        if (xandikos.isEmpty()) {
            reason_ = QStringLiteral("xandikos is not installed (scripts/install-deps.sh)");
            return;
        }
        process_.start(xandikos, {QStringLiteral("-d"), storage, QStringLiteral("--defaults"),
                                  QStringLiteral("-l"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("-p"), QString::number(port_)});
    }
    // This proves only that the program was launched. Python starts even where the radicale module
    // is absent; that failure shows in the wait for the port, with Python's message from the log.
    if (!process_.waitForStarted(5000)) {
        reason_ = QStringLiteral("%1 did not start: %2").arg(name(kind), process_.errorString());
        return;
    }
    if (!waitUntilListening()) {
        QFile log(dir_.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        reason_ = QStringLiteral("%1 is not listening on port %2: %3")
                      .arg(name(kind))
                      .arg(port_)
                      .arg(QString::fromUtf8(log.readAll().right(400)));
        return;
    }
    if (kind == Kind::Xandikos) {
        // Xandikos listens before --defaults has made the book.
        const QDeadlineTimer deadline(15000);
        int status = 0;
        while (!deadline.hasExpired()) {
            // 207 is the Multi-Status answer to a PROPFIND on a book that exists. Any other status
            // means another try after 50 ms, and the last one seen goes into the failure text.
            request("PROPFIND", book(), {}, {{"Depth", "0"}}, &status);
            if (status == 207)
                return;
            QThread::msleep(50);
        }
        reason_ = QStringLiteral("Xandikos made no address book (HTTP %1)").arg(status);
        return;
    }
    if (kind == Kind::Radicale) {
        int status = 0;
        // Radicale makes a user's folder when that user first comes.
        request("MKCOL", book(), bookBody, {{"Content-Type", "application/xml"}}, &status);
        if (status != 201)
            reason_ =
                QStringLiteral("Radicale did not make the address book (HTTP %1)").arg(status);
    }
}

// Up to five seconds are given for an orderly end before the kill. This body runs before the
// members are destroyed, so the server is stopped before its temporary folder goes.
CardDavServer::~CardDavServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool CardDavServer::waitUntilListening()
{
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (socket.waitForConnected(200))
            return true;
        // A refused connection fails at once, well within the 200 ms, so without this pause the
        // loop would spin.
        QThread::msleep(50);
    }
    return false;
}

QUrl CardDavServer::root() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_));
}

QUrl CardDavServer::book() const
{
    // Both paths end in a slash, and the methods that resolve names against the book rely on it:
    // "a.vcf" becomes /test/book/a.vcf, where without the slash it would replace "book".
    return root().resolved(QUrl(kind_ == Kind::Radicale
                                    ? QStringLiteral("/test/book/")
                                    : QStringLiteral("/user/contacts/addressbook/")));
}

// Makes the asynchronous network call synchronous with a local event loop, so other events of this
// thread are handled while it waits. Status becomes 0 when no HTTP answer came, for instance after
// the transfer timeout; a null status is allowed.
QByteArray CardDavServer::request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                  const QList<QPair<QByteArray, QByteArray>> &headers,
                                  int *status) const
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    // The test's own requests always say who they are: the server may want it.
    request.setRawHeader("Authorization", "Basic " + ("test:" + password()).toBase64());
    // Set after the login, so a caller's own Authorization header replaces the default one.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    // The reply belongs to the local manager, so it is deleted here, before the manager goes.
    delete reply;
    return answer;
}

// Takes an href as cards() returns it: an absolute path, which replaces the root's path.
QByteArray CardDavServer::get(const QString &href, int *status) const
{
    return request("GET", root().resolved(QUrl(href)), {}, {}, status);
}

int CardDavServer::put(const QString &name, const QByteArray &card) const
{
    int status = 0;
    request("PUT", book().resolved(QUrl(name)), card, {{"Content-Type", "text/vcard"}}, &status);
    return status;
}

int CardDavServer::remove(const QString &href) const
{
    int status = 0;
    request("DELETE", root().resolved(QUrl(href)), {}, {}, &status);
    return status;
}

bool CardDavServer::makeBook(const QString &name) const
{
    int status = 0;
    // The "../" makes the new book a sibling: with Radicale, "other" becomes /test/other/.
    request("MKCOL", book().resolved(QUrl(QStringLiteral("../%1/").arg(name))), bookBody,
            {{"Content-Type", "application/xml"}}, &status);
    return status == 201;
}

int CardDavServer::removeBook() const
{
    int status = 0;
    request("DELETE", book(), {}, {}, &status);
    return status;
}

// Puts cards on disk without a request for each. It works only for Radicale, and only once the
// book's folder exists. The first failure ends it with false, and cards written before that stay.
bool CardDavServer::writeIntoStorage(const QList<QPair<QString, QByteArray>> &cards) const
{
    // Follows Radicale's layout below the storage folder given at the start: collection-root, then
    // the URL path, here /test/book/.
    const QString folder = dir_.filePath(QStringLiteral("storage/collection-root") + book().path());
    if (kind_ != Kind::Radicale || !QDir(folder).exists())
        return false;
    for (const auto &[name, card] : cards) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(card) != card.size())
            return false;
    }
    return true;
}

QStringList CardDavServer::cards() const
{
    const QByteArray answer =
        request("PROPFIND", book(),
                R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>)",
                {{"Depth", "1"}, {"Content-Type", "application/xml"}}, nullptr);
    QStringList hrefs;
    // The namespace prefix is the server's choice, so both <href> and <D:href> have to match.
    static const QRegularExpression href(QStringLiteral("<(?:\\w+:)?href>([^<]+)</"));
    for (auto match = href.globalMatch(QString::fromUtf8(answer)); match.hasNext();) {
        const QString path = match.next().captured(1);
        // Depth 1 also lists the book itself, whose path ends in a slash; the cards' paths do not.
        if (!path.endsWith(u'/'))
            hrefs << path;
    }
    return hrefs;
}
