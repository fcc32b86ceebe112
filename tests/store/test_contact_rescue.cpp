// The rescue copy of a table whose file refused the write at the end of a
// run: its name, the folders tried, a free name that never replaces a file,
// its rights, and the folders tried when none takes it.

#include "store/contact_rescue.h"
#include "store/contact_table.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace {

const QDateTime rescueTime(QDate(2026, 12, 16), QTime(11, 5, 30));

// A table holding one contact, as a run leaves it.
struct Table {
    TClientDataSet table{contactTableName()};
    Table()
    {
        configureContactTable(table);
        table.createDataSet();
        table.insert();
        table.setFieldText(0, QStringLiteral("ALİ"));
        table.post();
    }
};

// Sets the process's umask for a scope.
class Umask {
public:
    explicit Umask(mode_t mask) : former_(::umask(mask)) {}
    ~Umask() { ::umask(former_); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t former_;
};

} // namespace

class TestContactRescue : public QObject {
    Q_OBJECT
private slots:
    void theNameTellsTheFileAndTheTime()
    {
        QCOMPARE(rescueFileName(QStringLiteral("/a/data1.cds"), rescueTime, "k3F9aQ2mXp"),
                 QStringLiteral("data1-kurtarma-2026-12-16-1105-30-k3F9aQ2mXp.cds"));
    }

    // The data folder, then one that lasts, and only then those emptied at
    // logout or restart; a $TMPDIR that is no folder is not the current one.
    void foldersTried_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QList<RescueFolder>>("folders");
        const QString home = QDir::homePath() + "/.local/state/velunor";
        QTest::newRow("all set") << "/st"
                                 << "/run/user/1000/"
                                 << "/tmp"
                                 << QList<RescueFolder>{{"/data", true},
                                                        {"/st/velunor", true},
                                                        {"/run/user/1000", false},
                                                        {"/tmp", false}};
        QTest::newRow("none set") << ""
                                  << ""
                                  << ""
                                  << QList<RescueFolder>{
                                         {"/data", true}, {home, true}, {"/tmp", false}};
        QTest::newRow("relative or missing folders")
            << "st"
            << "run"
            << "/no/such/folder"
            << QList<RescueFolder>{{"/data", true}, {home, true}, {"/tmp", false}};
    }
    void foldersTried()
    {
        QFETCH(QString, state);
        QFETCH(QString, runtime);
        QFETCH(QString, temp);
        const QList<std::pair<const char *, QString>> settings = {
            {"XDG_STATE_HOME", state}, {"XDG_RUNTIME_DIR", runtime}, {"TMPDIR", temp}};
        QList<QByteArray> former;
        for (const auto &[name, value] : settings) {
            former << qgetenv(name);
            qputenv(name, value.toLocal8Bit());
        }
        const QList<RescueFolder> folders = rescueFolders(QStringLiteral("/data/data1.cds"));
        for (int i = 0; i < settings.size(); ++i)
            qputenv(settings[i].first, former[i]);
        QTEST(folders, "folders");
    }

    // Each copy has a name of its own that nobody can tell beforehand, and
    // is private whatever the umask says.
    void aPrivateCopyUnderANameNobodyCanGuess()
    {
        TempWorkDir dir;
        Table table;
        const Umask open(0);
        const QList<RescueFolder> folders{{dir.path(), true}};

        const RescueCopy first =
            writeRescueCopy(table.table, dir.filePath("data1.cds"), folders, rescueTime);
        const RescueCopy second =
            writeRescueCopy(table.table, dir.filePath("data1.cds"), folders, rescueTime);

        QVERIFY(first.path != second.path);
        for (const RescueCopy &copy : {first, second}) {
            QVERIFY2(QRegularExpression("/data1-kurtarma-2026-12-16-1105-30-[A-Za-z0-9]{10}\\.cds$")
                         .match(copy.path)
                         .hasMatch(),
                     qPrintable(copy.path));
            QCOMPARE(copy.refusals, QStringList());
            QVERIFY(copy.lasting);
            QCOMPARE(sqliteRows(copy.path, "SELECT ad FROM contacts"), QStringList{"ALİ"});
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(copy.path).constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777, mode_t(0600));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // Each folder that does not take the copy is named with its reason, and
    // the next is tried; the copy says whether its folder lasts.
    void refusingFoldersAreNamed()
    {
        TempWorkDir dir;
        const QString missing = dir.filePath("missing");
        const QString file = dir.filePath("file");
        writeBytes(file, "not a folder");
        Table table;

        const RescueCopy copy =
            writeRescueCopy(table.table, dir.filePath("data1.cds"),
                            {{missing, true}, {file, true}, {dir.path(), false}}, rescueTime);

        QCOMPARE(QFileInfo(copy.path).absolutePath(), dir.path());
        QVERIFY(!copy.lasting);
        QCOMPARE(copy.refusals.size(), 2);
        QVERIFY2(copy.refusals[0].startsWith(u'"' + missing + "\" ("),
                 qPrintable(copy.refusals[0]));
        QVERIFY2(copy.refusals[1].startsWith(u'"' + file + "\" ("), qPrintable(copy.refusals[1]));
    }

    // A UNIQUE index the user added cannot be made over two equal names: the
    // copy holds both contacts without it, and names it.
    void userObjectsThatCannotBeMadeAreLeftOut()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("data1.cds");
        Table().table.saveToFile(path);
        QVERIFY(sqliteExec(path, "CREATE UNIQUE INDEX ad_tek ON contacts (ad)"));
        TClientDataSet table(contactTableName());
        configureContactTable(table);
        table.setFileName(path);
        table.open();
        table.insert();
        table.setFieldText(0, QStringLiteral("ALİ"));
        table.post();

        const RescueCopy copy = writeRescueCopy(table, path, {{dir.path(), true}}, rescueTime);

        QCOMPARE(copy.leftOut, QStringList{"ad_tek"});
        QCOMPARE(sqliteRows(copy.path, "SELECT ad FROM contacts"), (QStringList{"ALİ", "ALİ"}));
        QCOMPARE(sqliteRows(copy.path, "SELECT count(*) FROM sqlite_schema WHERE name = 'ad_tek'"),
                 QStringList{"0"});
        table.closeWithoutWriting();
    }
};

QTEST_GUILESS_MAIN(TestContactRescue)
#include "test_contact_rescue.moc"
