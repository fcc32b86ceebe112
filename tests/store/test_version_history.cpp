// The history of a contact file: which versions the retention rule keeps
// (dates given, never waited for), the versions' names, and the save that
// keeps the replaced table: by a second name, by a copy where the table has
// other names, never by a name the next write would write over in place,
// and never at the cost of the new table (a folder that takes no version, a
// full disk).

#include "store/contact_table.h"
#include "store/version_history.h"
#include "store/version_retention.h"
#include "store/versioned_save.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/as_unprivileged.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDateTime now(QDate(2027, 3, 15), QTime(12, 0));

// Versions `hours` old each, newest first, of one size.
std::vector<VersionFacts> versionsAged(const QList<int> &hours, qint64 size = 1000)
{
    std::vector<VersionFacts> versions;
    for (const int age : hours)
        versions.push_back({now.addSecs(-qint64(age) * 3600), size});
    return versions;
}

QString pattern(const std::vector<bool> &kept)
{
    QString text;
    for (const bool one : kept)
        text += one ? u'1' : u'0';
    return text;
}

// Writes a contact table holding these first names.
void writeContacts(const QString &path, const QStringList &names)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    table.createDataSet();
    for (const QString &name : names) {
        table.insert();
        table.setFieldText(0, name);
        table.post();
    }
    table.saveToFile(path);
}

QStringList namesIn(const QString &path)
{
    return sqliteRows(path, "SELECT ad FROM contacts ORDER BY rowid");
}

// The table at path opened, `name` added, and saved keeping a version.
QString addAndSave(const QString &path, const QString &name, const QDateTime &at = now)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    table.insert();
    table.setFieldText(0, name);
    table.post();
    const QString kept = saveKeepingVersion(table, path, at);
    table.closeWithoutWriting();
    return kept;
}

struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

QString historyOf(const TempWorkDir &dir)
{
    return dir.filePath("gecmis");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestVersionHistory : public QObject {
    Q_OBJECT
private slots:
    // Ages in hours, newest first; which the rule keeps.
    void theRuleKeepsWhatItSays_data()
    {
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<int>("newest");
        QTest::addColumn<QString>("kept");
        QTest::newRow("every one of the last 7 days")
            << QList<int>{1, 2, 30, 100, 167} << 0 << "11111";
        // 2027-03-05 and 03-04: the newest of each day stays.
        QTest::newRow("one a day from 7 to 30 days")
            << QList<int>{240, 241, 250, 264, 270} << 0 << "10010";
        // 2027-01 twice, 2026-12 once, 2025-12 more than a year ago.
        QTest::newRow("one a month for a year")
            << QList<int>{24 * 50, 24 * 60, 24 * 90, 24 * 400} << 0 << "1010";
        QTest::newRow("never fewer than the newest")
            << QList<int>{24 * 400, 24 * 401, 24 * 402} << 2 << "110";
        QTest::newRow("the newest of a day may be younger than 7 days")
            << QList<int>{6 * 24 + 23, 7 * 24 + 1} << 0 << "10";
    }

    void theRuleKeepsWhatItSays()
    {
        QFETCH(QList<int>, hours);
        QFETCH(int, newest);
        QFETCH(QString, kept);
        RetentionRule rule;
        rule.newest = newest;
        QCOMPARE(pattern(versionsKept(versionsAged(hours), now, 1000, rule)), kept);
    }

    // Past the size limit the oldest go first, never the newest ones.
    void theSizeLimitLetsTheOldestGo_data()
    {
        QTest::addColumn<qint64>("tableSize");
        QTest::addColumn<qint64>("leastLimit");
        QTest::addColumn<QString>("kept");
        // Five versions of 250 bytes each.
        QTest::newRow("ten times the table") << qint64(100) << qint64(600) << "11110";
        QTest::newRow("at least the least limit") << qint64(1) << qint64(600) << "11000";
        QTest::newRow("the newest over the limit") << qint64(1) << qint64(100) << "11000";
    }

    void theSizeLimitLetsTheOldestGo()
    {
        QFETCH(qint64, tableSize);
        QFETCH(qint64, leastLimit);
        QFETCH(QString, kept);
        RetentionRule rule;
        rule.newest = 2;
        rule.leastSizeLimit = leastLimit;
        QCOMPARE(pattern(versionsKept(versionsAged({1, 2, 3, 4, 5}, 250), now, tableSize, rule)),
                 kept);
    }

    // A simulated month and a half of a version every three hours, with
    // the rule as the README states it.
    void aMonthOfVersionsThinsToThePromise()
    {
        QList<int> hours;
        for (int age = 1; age < 45 * 24; age += 3)
            hours << age;
        const std::vector<VersionFacts> versions = versionsAged(hours);
        const std::vector<bool> kept = versionsKept(versions, now, 1000);
        QSet<QDate> days;
        int young = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const qint64 age = versions[i].time.secsTo(now);
            if (age < 7 * 86400) {
                QVERIFY(kept[i]);
                ++young;
            } else if (kept[i]) {
                QVERIFY2(!days.contains(versions[i].time.date()), "two on one day");
                days.insert(versions[i].time.date());
            }
        }
        QCOMPARE(young, 56);
        // 2027-02-13 to 03-07 one each (23 days), then 2027-01's newest;
        // the newest of February is 02-28's, among those days already.
        QCOMPARE(days.size(), 24);
        QVERIFY(days.contains(QDate(2027, 1, 31)));
        QVERIFY(!days.contains(QDate(2027, 2, 12)));
    }

    void versionNamesAreTheirTimes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("sequence");
        const QDateTime time(QDate(2027, 1, 3), QTime(15, 13, 30));
        QTest::newRow("plain") << "2027-01-03-151330.cds" << time << 1;
        QTest::newRow("second in a second") << "2027-01-03-151330-2.cds" << time << 2;
        QTest::newRow("no time") << "2027-01-03-251330.cds" << QDateTime() << 0;
        QTest::newRow("suffix 1") << "2027-01-03-151330-1.cds" << QDateTime() << 0;
        QTest::newRow("another file") << "notlar.txt" << QDateTime() << 0;
        QTest::newRow("a rescue copy")
            << "data1-kurtarma-2027-01-03-1513-30.cds" << QDateTime() << 0;
    }

    void versionNamesAreTheirTimes()
    {
        QFETCH(QString, name);
        QFETCH(QDateTime, time);
        QFETCH(int, sequence);
        const std::optional<TableVersion> version = VersionHistory::parseName(name);
        QCOMPARE(version.has_value(), time.isValid());
        if (version) {
            QCOMPARE(version->time, time);
            QCOMPARE(version->sequence, sequence);
        }
    }

    // The table replaced keeps its file, under a second name in the
    // private folder: nothing copied.
    void aReplacedTableIsKeptByASecondName()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("data1.cds");
        writeContacts(path, {"ALİ"});
        const ino_t former = statOf(path).st_ino;

        const QString kept = addAndSave(path, "VELİ");
        QCOMPARE(kept, historyOf(dir) + "/2027-03-15-120000.cds");
        QCOMPARE(statOf(kept).st_ino, former);
        QCOMPARE(statOf(kept).st_nlink, nlink_t(1));
        QCOMPARE(statOf(kept).st_mode & 07777, mode_t(0600));
        QCOMPARE(statOf(historyOf(dir)).st_mode & 07777, mode_t(0700));
        QCOMPARE(namesIn(kept), QStringList{"ALİ"});
        QCOMPARE(namesIn(path), (QStringList{"VELİ", "ALİ"}));
        // A second in the same second gets a name of its own.
        QCOMPARE(addAndSave(path, "AYŞE"), historyOf(dir) + "/2027-03-15-120000-2.cds");
        QCOMPARE(namesIn(historyOf(dir) + "/2027-03-15-120000-2.cds"),
                 (QStringList{"VELİ", "ALİ"}));
    }

    // A table with another name of the user's is written in place, which
    // that name sees too: the version is a copy taken first.
    void aTableWithOtherNamesIsCopiedFirst()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("data1.cds");
        const QString otherName = dir.filePath("yedek.cds");
        writeContacts(path, {"ALİ"});
        QVERIFY(::link(QFile::encodeName(path), QFile::encodeName(otherName)) == 0);

        const QString kept = addAndSave(path, "VELİ");
        QVERIFY(!kept.isEmpty());
        QVERIFY(statOf(kept).st_ino != statOf(path).st_ino);
        QCOMPARE(namesIn(kept), QStringList{"ALİ"});
        QCOMPARE(namesIn(otherName), (QStringList{"VELİ", "ALİ"}));
        QCOMPARE(statOf(path).st_ino, statOf(otherName).st_ino);
    }

    // A write that took the second name and never renamed (a power cut)
    // leaves a version that is the table itself. The next write lets it
    // go: else the table, seeing another name, would be written over in
    // place, and that version with it.
    void aVersionThatIsTheTableItselfIsLetGo()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("data1.cds");
        writeContacts(path, {"ALİ"});
        QVERIFY(QDir().mkdir(historyOf(dir)));
        const QString twin = historyOf(dir) + "/2027-03-15-115959.cds";
        QVERIFY(::link(QFile::encodeName(path), QFile::encodeName(twin)) == 0);

        const QString kept = addAndSave(path, "VELİ");
        QCOMPARE(filesIn(historyOf(dir)), QStringList{"2027-03-15-120000.cds"});
        QCOMPARE(namesIn(kept), QStringList{"ALİ"});
        QCOMPARE(statOf(path).st_nlink, nlink_t(1));
    }

    // Versions the rule lets go are removed once the new table is written;
    // files of other names there are the user's.
    void theHistoryIsThinnedAfterTheWrite()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("data1.cds");
        writeContacts(path, {"ALİ"});
        QVERIFY(QDir().mkdir(historyOf(dir)));
        QStringList old;
        for (int i = 0; i < 12; ++i) {
            const QString name =
                now.addDays(-400 - i).toString("yyyy-MM-dd-HHmmss") + QStringLiteral(".cds");
            QVERIFY(QFile::copy(path, historyOf(dir) + u'/' + name));
            old << name;
        }
        QFile notes(historyOf(dir) + "/notlar.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();

        addAndSave(path, "VELİ");
        QStringList expected = old.mid(0, 9) + QStringList{"2027-03-15-120000.cds", "notlar.txt"};
        expected.sort();
        QCOMPARE(filesIn(historyOf(dir)), expected);
    }

    // A folder where no version can be made stops nothing: the new table
    // lands, and no version is said to be kept.
    void aFolderThatTakesNoVersionStopsNothing()
    {
        TempWorkDir dir;
        const QString folder = dir.filePath("veri");
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + "/data1.cds";
        writeContacts(path, {"ALİ"});
        const QString history = folder + "/gecmis";
        QVERIFY(QDir().mkdir(history));
        QVERIFY(::chmod(QFile::encodeName(history), 0500) == 0);
        const auto scenario = [&] {
            return addAndSave(path, "VELİ").isEmpty() && namesIn(path) == QStringList{"VELİ", "ALİ"}
                       ? 0
                       : 1;
        };
        if (::geteuid() == 0) {
            // Root ignores the folder's rights: the user 65534 tries, on files it may reach.
            for (const QString &reachable : {dir.path(), folder})
                QVERIFY(::chmod(QFile::encodeName(reachable), 0755) == 0);
            for (const QString &own : {folder, path, history})
                QVERIFY(::chown(QFile::encodeName(own), 65534, 65534) == 0);
            QCOMPARE(runAsUnprivileged(scenario), 0);
        } else {
            QCOMPARE(scenario(), 0);
        }
        QCOMPARE(filesIn(history), QStringList());
    }

    // A full disk that takes the new table written in place but not a copy
    // of the former: the new table lands all the same.
    void aFullDiskWhileKeepingAVersionKeepsTheNewTable()
    {
        TempWorkDir dir;
        SmallDisk disk(dir.filePath("disk"));
        if (!disk.mounted())
            QSKIP("needs a tmpfs of its own, which only root may mount");
        const QString path = disk.filePath("data1.cds");
        QStringList names;
        for (int i = 0; i < 4000; ++i)
            names << QStringLiteral("KİŞİ%1").arg(i);
        writeContacts(path, names);
        QVERIFY(::link(QFile::encodeName(path), QFile::encodeName(disk.filePath("yedek.cds"))) ==
                0);
        disk.fill(32 * 1024);

        QCOMPARE(addAndSave(path, "VELİ"), QString());
        QCOMPARE(namesIn(path).size(), names.size() + 1);
        QCOMPARE(filesIn(disk.filePath("gecmis")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestVersionHistory)
#include "test_version_history.moc"
