// An installation of the build into a folder of its own (DESTDIR): every file
// in its place, the desktop entries (the menu's, and the file manager's for
// vCard and CSV files), the AppStream metadata and the manual pages valid,
// the launcher starting the program in the right folder, and the installed
// velunor and velunor-aktar sharing one address book.

#include "build_config.h"
#include "sync/sync_state.h"
#include "tests/support/window_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Stem of the installed desktop entry and metainfo file names; the file manager's entry is the
// same stem with ".Aktar" before ".desktop".
const QString appId = QStringLiteral(VELUNOR_APP_ID);

// What a finished run left. An exitCode of -1 marks a run that did not start, crashed or took more
// than two minutes, so it never passes for a real status such as 0, 1 or 2; output then holds the
// reason instead of the program's own text.
struct Run {
    int exitCode = -1;
    QString output; // standard output and error together
};

// A run of a program to its end, in the given folder (empty: this one).
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    // One stream for both channels lets a test look for a warning and a result line in the same
    // text. It also means that a check on how the output begins fails if anything, a warning
    // included, comes first.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished() runs no event loop of this process, so signals of other objects, such as a
    // server's newConnection, are not delivered until the caller spins the loop again. On a
    // timeout the QProcess destructor kills the child, so nothing outlives this function.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString())};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// The environment of a user whose HOME is this folder, headless.
QProcessEnvironment userEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value inherited from whoever runs the tests would take precedence over HOME and lead the
    // programs to that user's real address book. Tests that need the variable insert it again
    // afterwards.
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Waits until the program started by the launcher has made its table file,
// then ends it.
bool startsAndMakes(QProcess &velunor, const QString &tableFile)
{
    // Polls while running the event loop, for at most 30 seconds. The process is killed and reaped
    // on failure too, so the caller's temporary folders are not removed under a running program. A
    // kill gives the program no chance to do its work at exit, so this does not suit tests of what
    // follows a run.
    const bool made = QTest::qWaitFor([&] { return QFileInfo::exists(tableFile); }, 30000);
    velunor.kill();
    velunor.waitForFinished();
    return made;
}

// Whether the process holds the lock on the file that a run holds on its
// table, read from the kernel's list of locks without touching the lock.
bool holdsLockOn(const QProcess &process, const QString &file)
{
    // A table not made yet fails stat() and gives false, so this can be polled from the moment the
    // process starts. The pid compared is that of the process the test started: the launcher
    // passes only when the program runs in its place under the same pid, not as a child of it.
    struct stat status {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(file).constData(), &status) != 0 ||
        !locks.open(QIODevice::ReadOnly))
        return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the owner, then the inode.
    const QByteArray owner = ' ' + QByteArray::number(process.processId()) + ' ';
    // The delimiters keep a number from matching inside a longer one. In the line above, pid 1234
    // is sought as " 1234 " and inode 5678 as ":5678 "; inode 678 would be sought as ":678 " and
    // not found.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(status.st_ino)) + ' ';
    for (const QByteArray &line : locks.readAll().split('\n'))
        if (line.contains(" FLOCK ") && line.contains(owner) && line.contains(inode))
            return true;
    return false;
}

} // namespace

// Tests one installation made once, by initTestCase(), in the folder root; the other tests run or
// read what lies there, so none of them means anything without it, and QTest skips them when it
// fails. Programs that store data get a temporary HOME for each test or row, which keeps address
// books apart. Tests that start a window collect their results first, end the process, and only
// then check, because a failing QVERIFY or QCOMPARE returns from the function at once.
class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR before the absolute install paths, so with the prefix /usr the
        // command lands in root's usr/bin while the install itself still reckons with /usr. No
        // rights on the real /usr are needed.
        environment.insert(QStringLiteral("DESTDIR"), root.path());
        const Run install = run(QStringLiteral(VELUNOR_CMAKE),
                                {QStringLiteral("--install"), QStringLiteral(VELUNOR_BUILD_DIR),
                                 QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                environment);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void everyFileIsInItsPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        // One row for each file, named after its path, so a missing file fails its own row and the
        // rest are still checked. Files are expected not to be executable unless the row says so.
        const auto file = [](const QString &path, bool executable = false) {
            QTest::newRow(qPrintable(path)) << path << executable;
        };
        file(QStringLiteral("usr/bin/velunor"), true);
        file(QStringLiteral("usr/bin/velunor-aktar"), true);
        file(QStringLiteral("usr/libexec/velunor/velunor"), true);
        file(QStringLiteral("usr/libexec/velunor/velunor-aktar-tam"), true);
        // The module is loaded by a program, not started, so its row expects no execute
        // permission, unlike those of its neighbours in the same folder.
        file(QStringLiteral("usr/libexec/velunor/libvelunor-phone-rules.so"));
        file(QStringLiteral("usr/share/velunor/yardim.htm"));
        file(QStringLiteral("usr/share/applications/%1.desktop").arg(appId));
        file(QStringLiteral("usr/share/applications/%1.Aktar.desktop").arg(appId));
        file(QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId));
        file(QStringLiteral("usr/share/icons/hicolor/scalable/apps/velunor.svg"));
        // The rows come from the same list that iconsHaveTheSizeTheirFolderSays() reads, so a size
        // added to iconSizes is checked for both presence and dimensions.
        for (const int size : iconSizes)
            file(pngIcon(size));
        file(QStringLiteral("usr/share/man/man1/velunor.1.gz"));
        file(QStringLiteral("usr/share/man/tr/man1/velunor.1.gz"));
        file(QStringLiteral("usr/share/man/man1/velunor-aktar.1.gz"));
        file(QStringLiteral("usr/share/man/tr/man1/velunor-aktar.1.gz"));
        file(QStringLiteral("usr/share/doc/velunor/copyright"));
        file(QStringLiteral("usr/share/doc/velunor/changelog.gz"));
        file(QStringLiteral("usr/lib/systemd/user/velunor-sync.service"));
        file(QStringLiteral("usr/lib/systemd/user/velunor-sync.timer"));
    }
    void everyFileIsInItsPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo installed(root.filePath(path));
        QVERIFY2(installed.isFile(), qPrintable(installed.filePath()));
        QVERIFY(installed.size() > 0);
        // Compared in both directions: a command without its execute permission fails, and so does
        // a data file that has one.
        QCOMPARE(installed.isExecutable(), executable);
    }

    // The installed command opens the phone rules module of its installation
    // (from bin/) for a number abroad.
    void installedCommandFindsThePhoneRules()
    {
        QTemporaryDir home;
        QFile cards(home.filePath(QStringLiteral("yurtdisi.vcf")));
        QVERIFY(cards.open(QIODevice::WriteOnly));
        cards.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John\r\nTEL:+44 7700 900123\r\n"
                    "END:VCARD\r\n");
        // Closing writes out what QFile still buffers; without it the command could read an empty
        // or partial card.
        cards.close();
        QProcessEnvironment environment = userEnvironment(home.path());
        // Makes the glibc loader report on standard error each library it searches for and
        // initialises. run() merges the channels, so the report ends up in import.output.
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        const Run import = run(root.filePath(QStringLiteral("usr/bin/velunor-aktar")),
                               {QStringLiteral("import"), QStringLiteral("yurtdisi.vcf")},
                               environment, home.path());
        QVERIFY2(import.exitCode == 0, qPrintable(import.output));
        // "calling init" is reported for a library really loaded, not merely looked for. The
        // loader prints the path as it was put together, so "bin/../libexec" stays unresolved and
        // shows that the module was found relative to the command. The root path is escaped
        // because it may hold characters special in a pattern, such as a dot.
        const QRegularExpression fromInstallation(
            QStringLiteral(
                "calling init: %1/usr/bin/\\.\\./libexec/velunor/libvelunor-phone-rules\\.so\n")
                .arg(QRegularExpression::escape(root.path())));
        // The loader's report is long, so a failure shows its last 4000 characters.
        QVERIFY2(import.output.contains(fromInstallation), qPrintable(import.output.right(4000)));
    }

    void iconsHaveTheSizeTheirFolderSays()
    {
        for (const int size : iconSizes) {
            QImageReader reader(root.filePath(pngIcon(size)));
            // size() can be answered from the image's header; the read() that follows decodes the
            // pixels, so a file cut short after a good header fails there.
            QCOMPARE(reader.size(), QSize(size, size));
            QVERIFY(!reader.read().isNull());
        }
    }

    void filesPassTheirValidators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        QTest::newRow("desktop entry")
            << "desktop-file-validate" << QStringList()
            << QStringLiteral("usr/share/applications/%1.desktop").arg(appId);
        QTest::newRow("file manager's desktop entry")
            << "desktop-file-validate" << QStringList()
            << QStringLiteral("usr/share/applications/%1.Aktar.desktop").arg(appId);
        // With --no-net the validator does not try the addresses named in the metadata, so the
        // result does not depend on a connection.
        QTest::newRow("AppStream metadata")
            << "appstreamcli" << QStringList{"validate", "--no-net"}
            << QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId);
        for (const QString page : {"velunor", "velunor-aktar"}) {
            // -l takes the argument as a file rather than a page name, so the installed page is
            // read and not one of the system's. --warnings makes groff's complaints appear on
            // standard error, and -E fixes the output encoding whatever the locale.
            const QStringList arguments{"--warnings", "-E", "UTF-8", "-l"};
            QTest::addRow("manual page %s", qPrintable(page))
                << "man" << arguments << QStringLiteral("usr/share/man/man1/%1.1.gz").arg(page);
            QTest::addRow("Turkish manual page %s", qPrintable(page))
                << "man" << arguments << QStringLiteral("usr/share/man/tr/man1/%1.1.gz").arg(page);
        }
    }
    void filesPassTheirValidators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        const QString program = QStandardPaths::findExecutable(tool);
        // A missing tool is a failure, not a skip, so a machine without the validators cannot pass
        // by checking nothing.
        QVERIFY2(!program.isEmpty(),
                 qPrintable(tool + " is missing; scripts/install-deps.sh installs it"));
        QProcess checker;
        checker.start(program, arguments << root.filePath(path));
        QVERIFY(checker.waitForFinished(60000));
        // The channels are kept apart here, unlike in run(): man prints the whole page on standard
        // output, which is no error, while its warnings go to standard error.
        const QString errors = QString::fromLocal8Bit(checker.readAllStandardError());
        const QString output = QString::fromLocal8Bit(checker.readAllStandardOutput());
        QVERIFY2(checker.exitCode() == 0, qPrintable(output + errors));
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(output.isEmpty(), qPrintable(output)); // not even a hint
        // The exit code alone is not enough: man can warn about a page and still end with 0.
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // Which files the installed entries open by default, as xdg-mime tells a
    // user who chose no default: vCard files go to the import, a CSV file
    // (as often a bank statement as a contact list) to nothing of ours.
    void defaultOpenersOfTheInstalledEntries_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("opener");
        const QString import = QStringLiteral("%1.Aktar.desktop").arg(appId);
        QTest::newRow("vCard") << "text/vcard" << import;
        QTest::newRow("older vCard") << "text/x-vcard" << import;
        // An empty opener means that xdg-mime must name no entry at all. Adding text/csv to the
        // types of the import entry does not by itself break this row's setup, but it would change
        // the answer it expects.
        QTest::newRow("CSV") << "text/csv"
                             << "";
    }
    void defaultOpenersOfTheInstalledEntries()
    {
        QFETCH(QString, type);
        const QString share = root.filePath(QStringLiteral("usr/share"));
        for (const char *tool : {"update-desktop-database", "xdg-mime"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     qPrintable(QLatin1String(tool) +
                                " is missing; scripts/install-deps.sh installs it"));
        // The cache a package's trigger makes, from which the default is taken.
        const Run cache = run(QStringLiteral("update-desktop-database"),
                              {share + QStringLiteral("/applications")});
        // The cache is written into the applications folder under root, so it stays there for the
        // tests that run later.
        QVERIFY2(cache.exitCode == 0, qPrintable(cache.output));
        QTemporaryDir home;
        QProcessEnvironment environment = userEnvironment(home.path());
        // The installation becomes the only system data folder, so entries of the machine running
        // the test can neither answer in place of ours nor hide a missing one. The configuration
        // folder on the next line is never created, which leaves out the machine's own default
        // choices.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), share);
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
        // xdg-mime chooses how to ask according to the desktop it believes it runs in. Without
        // these variables it takes its generic way, and user settings are looked for under the
        // temporary HOME.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(QLatin1String(name));
        const Run query =
            run(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type}, environment);
        QCOMPARE(query.exitCode, 0);
        QTEST(query.output.trimmed(), "opener");
    }

    // From the applications menu or a terminal, for a user who never ran it.
    void launcherWorksInTheDataFolder_data()
    {
        QTest::addColumn<QString>("xdgDataHome"); // null: unset; "~" stands for HOME
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder"); // under HOME
        QTest::newRow("unset") << QString() << QStringList() << ".local/share/velunor";
        QTest::newRow("absolute") << "~/data" << QStringList() << "data/velunor";
        // Were the relative value honoured, the table would appear in data/velunor under the
        // starting folder, the wait for it in .local/share/velunor would run out, and the row
        // would fail.
        QTest::newRow("relative, ignored") << "data" << QStringList() << ".local/share/velunor";
        QTest::newRow("former spelling --data-folder")
            << QString() << QStringList{"--data-folder"} << ".local/share/velunor";
    }
    void launcherWorksInTheDataFolder()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QTemporaryDir home;
        QProcessEnvironment environment = userEnvironment(home.path());
        // Null, not empty, is the sign for "leave the variable unset". The "~" is replaced here
        // because HOME is a new folder for each row: with a home of /tmp/h, "~/data" becomes
        // "/tmp/h/data".
        if (!xdgDataHome.isNull())
            environment.insert(QStringLiteral("XDG_DATA_HOME"),
                               xdgDataHome.replace(QLatin1Char('~'), home.path()));
        QProcess velunor;
        velunor.setProcessEnvironment(environment);
        velunor.setWorkingDirectory(home.path());
        velunor.start(launcher(), arguments);
        const QDir dataFolder(home.filePath(folder));
        QVERIFY(startsAndMakes(velunor, dataFolder.filePath(QStringLiteral("data1.cds"))));
        // The launcher was started in HOME, so a table here would mean that the program ran in the
        // folder it was called from instead of changing to the data folder.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("data1.cds"))));
        // Any one of these six bits fails the check: a folder of mode 0700 passes, 0750 or 0701
        // does not.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(!(QFileInfo(dataFolder.path()).permissions() & others)); // the user's only

        const QFileInfo help(dataFolder.filePath(QStringLiteral("yardim.htm")));
        QVERIFY(help.isSymLink());
        // Both sides are resolved, since the link may be written with ".." and the temporary
        // folder may itself be reached through a link; the plain paths could differ for the same
        // file.
        QCOMPARE(help.canonicalFilePath(),
                 QFileInfo(root.filePath(QStringLiteral("usr/share/velunor/yardim.htm")))
                     .canonicalFilePath());
    }

    void launcherKeepsTheUsersOwnHelpPage()
    {
        QTemporaryDir home;
        const QDir dataFolder(home.filePath(QStringLiteral(".local/share/velunor")));
        QVERIFY(dataFolder.mkpath(QStringLiteral(".")));
        QFile own(dataFolder.filePath(QStringLiteral("yardim.htm")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<p>kendi sayfam</p>");
        own.close();
        QProcess velunor;
        velunor.setProcessEnvironment(userEnvironment(home.path()));
        velunor.start(launcher(), {});
        QVERIFY(startsAndMakes(velunor, dataFolder.filePath(QStringLiteral("data1.cds"))));
        // Checked before the contents are read, because opening a link would follow it to the
        // installed page. The page is looked at once the table exists, when the launcher has
        // already handed over to the program.
        QVERIFY(!QFileInfo(own).isSymLink());
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("<p>kendi sayfam</p>"));
    }

    // --folder DIR: another address book, with the help page linked in.
    void launcherWorksInTheGivenFolder_data()
    {
        QTest::addColumn<bool>("joined"); // --folder=DIR rather than --folder DIR
        QTest::newRow("--folder DIR") << false;
        QTest::newRow("--folder=DIR") << true;
    }
    void launcherWorksInTheGivenFolder()
    {
        QFETCH(bool, joined);
        QTemporaryDir home;
        QTemporaryDir given;
        QProcess velunor;
        velunor.setProcessEnvironment(userEnvironment(home.path()));
        velunor.setWorkingDirectory(home.path());
        // The joined form reaches the launcher as one argument, the other as two, so they take
        // different ways through its option handling.
        velunor.start(launcher(), joined ? QStringList{"--folder=" + given.path()}
                                         : QStringList{"--folder", given.path()});
        QVERIFY(startsAndMakes(velunor, given.filePath(QStringLiteral("data1.cds"))));
        QVERIFY(QFileInfo(given.filePath(QStringLiteral("yardim.htm"))).isSymLink());
        // A given folder replaces the default one altogether: not even an empty data folder may be
        // left under HOME.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local"))));
    }

    // Refusals end at once, without making any folder.
    void launcherRefuses_data()
    {
        // Status 2 goes with a wrong command line and the usage text, 1 with a well-formed call
        // whose folder cannot be entered. Only the beginning of the output is compared.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // how the output begins
        QTest::newRow("unknown option") << QStringList{"--hizli"} << 2 << "Kullanım: velunor";
        QTest::newRow("extra argument")
            << QStringList{"--data-folder", "extra"} << 2 << "Kullanım: velunor";
        QTest::newRow("folder name missing") << QStringList{"--folder"} << 2 << "Kullanım: velunor";
        QTest::newRow("empty folder name") << QStringList{"--folder="} << 2 << "Kullanım: velunor";
        QTest::newRow("folder not there")
            << QStringList{"--folder", "yok"} << 1 << "velunor: \"yok\" klasörüne girilemedi";
    }
    void launcherRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QTemporaryDir home;
        // HOME is also the starting folder, so the relative "yok" would be created there if the
        // launcher made missing folders; one listing then covers both that and the default data
        // folder.
        const Run refused = run(launcher(), arguments, userEnvironment(home.path()), home.path());
        QCOMPARE(refused.exitCode, status);
        QVERIFY2(refused.output.startsWith(output), qPrintable(refused.output));
        // Hidden entries are included because the default data folder lies under .local, which a
        // plain listing would leave out.
        QCOMPARE(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }

    void bothCommandsTellTheirVersionAndHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("velunor") << "velunor";
        QTest::newRow("velunor-aktar") << "velunor-aktar";
    }
    void bothCommandsTellTheirVersionAndHelp()
    {
        QFETCH(QString, command);
        QTemporaryDir home;
        const QString program = root.filePath("usr/bin/" + command);
        const Run version = run(program, {"--version"}, userEnvironment(home.path()), home.path());
        QCOMPARE(version.exitCode, 0);
        // The whole output is compared, so a stray warning on standard error fails it too.
        // VELUNOR_VERSION has to be a string literal, as it is joined to its neighbours by the
        // compiler.
        QCOMPARE(version.output, command + " " VELUNOR_VERSION "\n");
        const Run help = run(program, {"--help"}, userEnvironment(home.path()), home.path());
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.output.startsWith("Kullanım: " + command), qPrintable(help.output));
        QVERIFY(help.output.contains("~/.local/share/velunor"));
        QVERIFY(help.output.contains("Çıkış durumu"));
    }

    // What velunor-aktar imports, typed in any folder, the window started
    // from the menu opens: while it is open, an export there warns that the
    // window holds that very file.
    void velunorAndVelunorAktarShareTheAddressBook()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const QProcessEnvironment environment = userEnvironment(home.path());
        QFile cards(elsewhere.filePath(QStringLiteral("rehber.vcf")));
        QVERIFY(cards.open(QIODevice::WriteOnly));
        cards.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nEND:VCARD\r\n");
        cards.close();
        const QString table = home.filePath(QStringLiteral(".local/share/velunor/data1.cds"));
        const Run imported = run(aktar(), {"import", "rehber.vcf"}, environment, elsewhere.path());
        QCOMPARE(imported.exitCode, 0);
        // The path printed shows that the import, though started elsewhere, chose the data folder
        // under HOME; the relative card file was still found in the starting folder.
        QVERIFY2(imported.output.startsWith("Kişi dosyası: " + table + "\n"),
                 qPrintable(imported.output));

        QProcess velunor;
        velunor.setProcessEnvironment(environment);
        velunor.setWorkingDirectory(elsewhere.path());
        velunor.start(launcher(), {});
        // Waits for the lock and not for the file: the import has already made the table, so
        // startsAndMakes() would return at once, before the program had opened anything. The
        // export has to run while the lock is held, or there is nothing to warn about.
        const bool opened = QTest::qWaitFor([&] { return holdsLockOn(velunor, table); }, 30000);
        const Run exported = run(aktar(), {"export", "kisiler.vcf"}, environment, elsewhere.path());
        velunor.kill();
        velunor.waitForFinished();
        QVERIFY(opened);
        QCOMPARE(exported.exitCode, 0);
        QVERIFY2(exported.output.contains("velunor-aktar: uyarı: \"" + table + "\""),
                 qPrintable(exported.output));
        // The warning does not stop the export: the one card imported above comes out again, with
        // status 0.
        QVERIFY(exported.output.contains("Dışa aktarılan kişi: 1\n"));
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("data1.cds"))));
    }

    // The installed velunor-aktar finds the program of its windows (out of the PATH).
    void installedVelunorAktarOpensItsWindow()
    {
        QTemporaryDir home;
        QProcess window;
        window.setProcessEnvironment(userEnvironment(home.path()));
        window.setWorkingDirectory(home.path());
        window.start(aktar(), {"--pencere", "history"});
        QString name;
        // The name is required by the call but not compared here; it is enough that a window
        // appears.
        const bool shown = runsWithAWindow(window, &name);
        window.kill();
        window.waitForFinished();
        QVERIFY2(shown, window.readAllStandardError().constData());
    }

    // With an account beside the table the launcher syncs before the window,
    // but a server that never answers delays the window a few seconds only;
    // the program syncs again after its run.
    void launcherSyncsFirstWithoutWaitingLong()
    {
        QTemporaryDir home;
        QTemporaryDir given;
        QTcpServer silent; // takes the connection, never answers
        // No port is given, so the system picks a free one, and serverPort() tells it for the
        // account below. Connections are accepted by Qt within this process, but nothing here ever
        // reads from or writes to them.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int asked = 0;
        // Runs in this thread, and only while the event loop does, so asked needs no lock but lags
        // behind until the next qWaitFor() or qWait().
        connect(&silent, &QTcpServer::newConnection, [&asked] { ++asked; });
        const QProcessEnvironment environment = userEnvironment(home.path());
        const QString table = given.filePath(QStringLiteral("data1.cds"));
        QFile cards(given.filePath(QStringLiteral("rehber.vcf")));
        QVERIFY(cards.open(QIODevice::WriteOnly));
        cards.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nEND:VCARD\r\n");
        cards.close();
        // The table is made first, and the account is stored only after it: an import with the
        // account already in place could reach the server and spoil the counts.
        QCOMPARE(run(aktar(), {"--file", table, "import", cards.fileName()}, environment).exitCode,
                 0);
        const QString book = QStringLiteral("http://127.0.0.1:%1/book/").arg(silent.serverPort());
        SyncState(SyncState::pathFor(table)).setAccount({book, QStringLiteral("test"), book});

        QElapsedTimer clock;
        clock.start();
        QProcess velunor;
        velunor.setProcessEnvironment(environment);
        velunor.start(launcher(), {"--folder", given.path()});
        const bool opened = QTest::qWaitFor([&] { return holdsLockOn(velunor, table); }, 30000);
        const qint64 took = clock.elapsed();
        // Taken once the window holds the table, so it counts the connections made up to then,
        // those of the sync before the window.
        const int askedFirst = asked;
        // A second start finds the table held: no sync, the open window raised at once.
        clock.restart();
        const Run second = run(launcher(), {"--folder", given.path()}, environment);
        const qint64 secondTook = clock.elapsed();
        // run() blocked the event loop, so a connection made by the second start would still be
        // waiting in the listening socket. This pause lets it be counted before askedBefore is
        // taken.
        QTest::qWait(200);
        const int askedBefore = asked;
        // The installed program finds the installed velunor-aktar for its
        // sync after the run.
        velunor.terminate();
        // The program is asked to end, not killed as in the other tests: it has to finish its run
        // itself to get to the sync that follows. A connection made during this wait is counted by
        // the qWaitFor() below.
        velunor.waitForFinished();
        const bool syncedAfter = QTest::qWaitFor([&] { return asked > askedBefore; }, 10000);
        QVERIFY(opened);
        QVERIFY2(askedFirst > 0, "the launcher did not sync before the window");
        QVERIFY2(took < 8000, qPrintable(QStringLiteral("the window took %1 ms").arg(took)));
        QVERIFY2(second.exitCode == 0, qPrintable(second.output));
        // Equal counts show that the second start contacted no server. The same number is the base
        // for syncedAfter, so one connection more, say from 1 to 2, is enough to prove the sync
        // after the run.
        QCOMPARE(askedBefore, askedFirst);
        // The bound is tighter than the 8000 ms of the first start because there is no silent
        // server to wait for here.
        QVERIFY2(secondTook < 2500, qPrintable(QStringLiteral("%1 ms").arg(secondTook)));
        QVERIFY2(syncedAfter, "the program did not sync after its run");
    }

private:
    QString launcher() const { return root.filePath(QStringLiteral("usr/bin/velunor")); }
    QString aktar() const { return root.filePath(QStringLiteral("usr/bin/velunor-aktar")); }

    static constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    static QString pngIcon(int size)
    {
        // arg() replaces both places marked %1, so 48 gives the folder "48x48".
        return QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/velunor.png").arg(size);
    }

    // Holds the installation for the whole test run; its destructor removes the folder with
    // everything installed in it.
    QTemporaryDir root;
};

QTEST_MAIN(TestInstallation)
#include "test_installation.moc"
