// An installation of the build into a folder of its own (DESTDIR): every file
// in its place, the desktop entry, the AppStream metadata and the manual pages
// valid, and the launcher starting the program in the right folder.

#include "build_config.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString appId = QStringLiteral(VELUNOR_APP_ID);

struct Run {
    int exitCode = -1;
    QString output; // standard output and error together
};

Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString())};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// The environment of a user whose HOME is this folder, headless.
QProcessEnvironment userEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Waits until the program started by the launcher has made its table file,
// then ends it.
bool startsAndMakes(QProcess &velunor, const QString &tableFile)
{
    const bool made = QTest::qWaitFor([&] { return QFileInfo::exists(tableFile); }, 30000);
    velunor.kill();
    velunor.waitForFinished();
    return made;
}

} // namespace

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
        const auto file = [](const QString &path, bool executable = false) {
            QTest::newRow(qPrintable(path)) << path << executable;
        };
        file(QStringLiteral("usr/bin/velunor"), true);
        file(QStringLiteral("usr/bin/velunor-aktar"), true);
        file(QStringLiteral("usr/libexec/velunor/velunor"), true);
        file(QStringLiteral("usr/share/velunor/yardim.htm"));
        file(QStringLiteral("usr/share/applications/%1.desktop").arg(appId));
        file(QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId));
        file(QStringLiteral("usr/share/icons/hicolor/scalable/apps/velunor.svg"));
        for (const int size : iconSizes)
            file(pngIcon(size));
        file(QStringLiteral("usr/share/man/man1/velunor.1.gz"));
        file(QStringLiteral("usr/share/man/tr/man1/velunor.1.gz"));
        file(QStringLiteral("usr/share/man/man1/velunor-aktar.1.gz"));
        file(QStringLiteral("usr/share/man/tr/man1/velunor-aktar.1.gz"));
        file(QStringLiteral("usr/share/doc/velunor/copyright"));
        file(QStringLiteral("usr/share/doc/velunor/changelog.gz"));
    }
    void everyFileIsInItsPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo installed(root.filePath(path));
        QVERIFY2(installed.isFile(), qPrintable(installed.filePath()));
        QVERIFY(installed.size() > 0);
        QCOMPARE(installed.isExecutable(), executable);
    }

    void iconsHaveTheSizeTheirFolderSays()
    {
        for (const int size : iconSizes) {
            QImageReader reader(root.filePath(pngIcon(size)));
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
        QTest::newRow("AppStream metadata")
            << "appstreamcli" << QStringList{"validate", "--no-net"}
            << QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(appId);
        for (const QString page : {"velunor", "velunor-aktar"}) {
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
        QVERIFY2(!program.isEmpty(),
                 qPrintable(tool + " is missing; scripts/install-deps.sh installs it"));
        QProcess checker;
        checker.start(program, arguments << root.filePath(path));
        QVERIFY(checker.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(checker.readAllStandardError());
        const QString output = QString::fromLocal8Bit(checker.readAllStandardOutput());
        QVERIFY2(checker.exitCode() == 0, qPrintable(output + errors));
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(output.isEmpty(), qPrintable(output)); // not even a hint
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // As the applications menu starts it, for a user who never ran it.
    void launcherWorksInTheDataFolder_data()
    {
        QTest::addColumn<QString>("xdgDataHome"); // null: unset; "~" stands for HOME
        QTest::addColumn<QString>("folder");      // under HOME
        QTest::newRow("unset") << QString() << ".local/share/velunor";
        QTest::newRow("absolute") << "~/data"
                                  << "data/velunor";
        QTest::newRow("relative, ignored") << "data"
                                           << ".local/share/velunor";
    }
    void launcherWorksInTheDataFolder()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, folder);
        QTemporaryDir home;
        QProcessEnvironment environment = userEnvironment(home.path());
        if (!xdgDataHome.isNull())
            environment.insert(QStringLiteral("XDG_DATA_HOME"),
                               xdgDataHome.replace(QLatin1Char('~'), home.path()));
        QProcess velunor;
        velunor.setProcessEnvironment(environment);
        velunor.setWorkingDirectory(home.path());
        velunor.start(launcher(), {QStringLiteral("--data-folder")});
        const QDir dataFolder(home.filePath(folder));
        QVERIFY(startsAndMakes(velunor, dataFolder.filePath(QStringLiteral("data1.cds"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("data1.cds"))));
        const QFileInfo help(dataFolder.filePath(QStringLiteral("yardim.htm")));
        QVERIFY(help.isSymLink());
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
        velunor.start(launcher(), {QStringLiteral("--data-folder")});
        QVERIFY(startsAndMakes(velunor, dataFolder.filePath(QStringLiteral("data1.cds"))));
        QVERIFY(!QFileInfo(own).isSymLink());
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("<p>kendi sayfam</p>"));
    }

    // From a terminal: the current folder, as without an installation.
    void launcherWithoutOptionWorksInTheCurrentFolder()
    {
        QTemporaryDir home;
        QTemporaryDir current;
        QProcess velunor;
        velunor.setProcessEnvironment(userEnvironment(home.path()));
        velunor.setWorkingDirectory(current.path());
        velunor.start(launcher(), {});
        QVERIFY(startsAndMakes(velunor, current.filePath(QStringLiteral("data1.cds"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/velunor"))));
    }

    void launcherRefusesAnUnknownOption()
    {
        QTemporaryDir home;
        const Run refused =
            run(launcher(), {QStringLiteral("--data-folder"), QStringLiteral("extra")},
                userEnvironment(home.path()));
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.output.startsWith(QStringLiteral("usage: velunor")),
                 qPrintable(refused.output));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local"))));
    }

private:
    QString launcher() const { return root.filePath(QStringLiteral("usr/bin/velunor")); }

    static constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    static QString pngIcon(int size)
    {
        return QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/velunor.png").arg(size);
    }

    QTemporaryDir root;
};

QTEST_MAIN(TestInstallation)
#include "test_installation.moc"
