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
        QCOMPARE(rescueFileName(QStringLiteral("/a/data1.cds"), rescueTime),
                 QStringLiteral("data1-kurtarma-2026-12-16-1105-30.cds"));
    }

    void foldersTried_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QStringList>("folders");
        const QString temp = QDir::tempPath();
        QTest::newRow("runtime folder set")
            << "/run/user/1000/" << QStringList{"/data", "/run/user/1000", temp};
        QTest::newRow("not set") << "" << QStringList{"/data", temp};
        QTest::newRow("the temporary folder") << temp << QStringList{"/data", temp};
    }
    void foldersTried()
    {
        QFETCH(QString, runtime);
        const QByteArray former = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        const QStringList folders = rescueFolders(QStringLiteral("/data/data1.cds"));
        qputenv("XDG_RUNTIME_DIR", former);
        QTEST(folders, "folders");
    }

    // Files of the same name, a link among them, stay as they are; the copy
    // takes the next free name and is private whatever the umask says.
    void aFreeNameAndPrivateRights()
    {
        TempWorkDir dir;
        const QString name = rescueFileName(dir.filePath("data1.cds"), rescueTime);
        writeBytes(dir.filePath(name), "former");
        writeBytes(dir.filePath("victim"), "victim");
        const QString taken = dir.filePath("data1-kurtarma-2026-12-16-1105-30-2.cds");
        QVERIFY(QFile::link(dir.filePath("victim"), taken));
        Table table;
        const Umask open(0);

        const RescueCopy copy =
            writeRescueCopy(table.table, dir.filePath("data1.cds"), {dir.path()}, rescueTime);

        QCOMPARE(copy.path, dir.filePath("data1-kurtarma-2026-12-16-1105-30-3.cds"));
        QCOMPARE(copy.refusals, QStringList());
        QCOMPARE(sqliteRows(copy.path, "SELECT ad FROM contacts"), QStringList{"ALİ"});
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(copy.path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QCOMPARE(bytesOf(dir.filePath(name)), QByteArray("former"));
        QCOMPARE(bytesOf(dir.filePath("victim")), QByteArray("victim"));
    }

    // Each folder that does not take the copy is named with its reason, and
    // the next is tried.
    void refusingFoldersAreNamed()
    {
        TempWorkDir dir;
        const QString missing = dir.filePath("missing");
        const QString file = dir.filePath("file");
        writeBytes(file, "not a folder");
        Table table;

        const RescueCopy copy = writeRescueCopy(table.table, dir.filePath("data1.cds"),
                                                {missing, file, dir.path()}, rescueTime);

        QCOMPARE(copy.path, dir.filePath(rescueFileName("data1.cds", rescueTime)));
        QCOMPARE(copy.refusals.size(), 2);
        QVERIFY2(copy.refusals[0].startsWith(u'"' + missing + "\" ("),
                 qPrintable(copy.refusals[0]));
        QVERIFY2(copy.refusals[1].startsWith(u'"' + file + "\" ("), qPrintable(copy.refusals[1]));
    }
};

QTEST_GUILESS_MAIN(TestContactRescue)
#include "test_contact_rescue.moc"
