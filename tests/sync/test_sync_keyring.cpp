// The password in the desktop's keyring: under dbus-run-session with an
// unlocked gnome-keyring, a first sync given the password on standard input
// keeps it there, and the next sync works without it; a wrong password is
// refused by the server. Radicale with a password file (Xandikos has no
// authentication to try). Without a keyring the sync still runs and says
// that the password was not kept.

#include "carddav_server.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestSyncKeyring : public QObject {
    Q_OBJECT

private slots:
    void keepsThePasswordInTheKeyring();
    void withoutAKeyringSaysSo();
};

namespace {

// The status is the exit code of the process, or -1 when it crashed. Its output holds standard
// output and standard error together.
struct Run {
    int status = -1;
    QString output;
};

// `script` run by sh in a session bus of its own with an unlocked keyring;
// $AKTAR, $TABLE and $BOOK are set.
Run inKeyringSession(const QTemporaryDir &home, const QString &table, const QUrl &book,
                     const QString &script)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home, data and runtime directories all lie in the caller's temporary directory, so the
    // daemon starts with no keyring there and leaves the user's own alone.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("AKTAR"), QStringLiteral(VELUNOR_AKTAR));
    environment.insert(QStringLiteral("TABLE"), table);
    environment.insert(QStringLiteral("BOOK"), book.toString());
    // The bus of the surrounding session must not be reachable from the script. dbus-run-session
    // sets the address of its new bus for its child.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // "test" becomes the password of the keyring, which is unrelated to the server's. Exit code 90
    // is kept for a daemon that does not start, so a script must use other codes for its own
    // failures.
    process.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("printf test | gnome-keyring-daemon --unlock "
                                  "--components=secrets >/dev/null || exit 90\n") +
                       script});
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

} // namespace

void TestSyncKeyring::keepsThePasswordInTheKeyring()
{
    // QSKIP returns from the test, so a missing tool ends it before a server is started.
    for (const char *tool : {"dbus-run-session", "gnome-keyring-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
    CardDavServer server(CardDavServer::Kind::Radicale, CardDavServer::Access::Password);
    VERIFY_SERVER_RUNNING(server);
    QTemporaryDir home;
    const QString table = home.filePath(QStringLiteral("data1.cds"));
    const QString password = QString::fromLatin1(CardDavServer::password());
    // Exit codes tell the steps apart: 10 when the wrong password is accepted, 11 when the right
    // one fails, 12 when the last sync fails. That last one names no address, user or password, so
    // it depends on what the second kept. The file removed in between is data1.esitleme beside
    // data1.cds. Only %1 is replaced by arg(); the % in ${TABLE%.cds} has no digit after it and
    // stays.
    const Run run = inKeyringSession(
        home, table, server.book(),
        QStringLiteral("printf 'yanlis\\n' | \"$AKTAR\" sync --file \"$TABLE\" --url \"$BOOK\" "
                       "--user test --password-stdin && exit 10\n"
                       "rm -f \"${TABLE%.cds}.esitleme\"\n"
                       "printf '%1\\n' | \"$AKTAR\" sync --file \"$TABLE\" --url \"$BOOK\" "
                       "--user test --password-stdin || exit 11\n"
                       "\"$AKTAR\" sync --file \"$TABLE\" || exit 12\n")
            .arg(password));
    if (run.status == 90)
        QSKIP(qPrintable(QStringLiteral("no keyring could be unlocked here: ") + run.output));
    QVERIFY2(run.status == 0, qPrintable(run.output));
    // The first sync could fail for other reasons and still pass its step, so the server's refusal
    // must also be seen in the output.
    QVERIFY2(run.output.contains(QStringLiteral("kabul etmedi")), qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("saklanamadı")), qPrintable(run.output));
    QVERIFY(!run.output.contains(password));
}

void TestSyncKeyring::withoutAKeyringSaysSo()
{
    CardDavServer server(CardDavServer::Kind::Radicale, CardDavServer::Access::Password);
    VERIFY_SERVER_RUNNING(server);
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The path lies in a new, empty directory, so connecting fails even on a machine with a
    // running keyring. With the variable merely unset, a D-Bus library could look for a bus by
    // other means.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home.filePath(QStringLiteral("none")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELUNOR_AKTAR),
                  {QStringLiteral("sync"), QStringLiteral("--file"),
                   home.filePath(QStringLiteral("data1.cds")), QStringLiteral("--url"),
                   server.book().toString(), QStringLiteral("--user"), QStringLiteral("test"),
                   QStringLiteral("--password-stdin")});
    process.write(CardDavServer::password() + "\n");
    // Closing the channel ends the input, so a reader that waits for its end does not hang.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // A missing keyring may only cause a message on standard error; the exit code stays 0.
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(errors.contains(QStringLiteral("--password-stdin ile verin")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestSyncKeyring)
#include "test_sync_keyring.moc"
