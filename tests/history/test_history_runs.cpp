// The history as real runs leave it: the program's run child storing
// contacts and ending with KAPAT, velunor-aktar importing; then `history`
// and `restore` (whole, --contact, a restore undone), refused while a window
// holds the table, and a version read as a contact file. A data folder
// where no version can be made stops no import: it says so.

#include "store/version_history.h"
#include "tests/data/sqlite_query.h"
#include "tests/exchange/aktar_run.h"
#include "tests/support/as_unprivileged.h"
#include "tests/support/temp_workdir.h"
#include "tests/support/window_run.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

int storeInAWindow(const QString &folder, const QStringList &names)
{
    WindowRun run(QStringLiteral(VELUNOR_TEST_RUN), folder, names);
    return run.ready() ? run.finish() : -1;
}

// velunor-aktar on the table in the folder.
AktarRun aktarIn(const QString &folder, const QStringList &arguments)
{
    return aktar(QStringList{"--file", "data1.cds"} + arguments,
                 [&](QProcess &process) { process.setWorkingDirectory(folder); });
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QByteArray twoCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kara;Ayşe\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Öz;Mehmet\r\nEND:VCARD\r\n";

QStringList sortedNames(const QString &table)
{
    QStringList names = sqliteRows(table, "SELECT ad FROM contacts");
    names.sort();
    return names;
}

// The versions `history` lists, newest first.
QStringList versionsListed(const QString &listing)
{
    static const QRegularExpression line(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d-\\d{6}(?:-\\d+)?)  "),
        QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch &match : line.globalMatch(listing))
        names << match.captured(1);
    return names;
}

// The names of the versions of the folder's table, newest first.
QStringList versionsIn(const QString &folder)
{
    QStringList names;
    for (const TableVersion &version : VersionHistory(folder + "/data1.cds").versions())
        names << version.name.chopped(4);
    return names;
}

} // namespace

class TestHistoryRuns : public QObject {
    Q_OBJECT
private slots:
    void aDayOfChangesIsKeptAndCanBeUndone()
    {
        TempWorkDir dir;
        const QString folder = dir.path();
        const QString table = dir.filePath("data1.cds");
        QCOMPARE(storeInAWindow(folder, {"ali"}), 0); // the first start's empty table replaced
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        QCOMPARE(aktarIn(folder, {"import", "rehber.vcf"}).status, 0);
        QCOMPARE(storeInAWindow(folder, {"veli"}), 0);
        // A contact deleted by another hand (sqlite3), as a mistake would.
        QCOMPARE(sqliteRows(table, "SELECT count(*) FROM contacts"), QStringList{"4"});
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(table).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "DELETE FROM contacts WHERE ad = 'ALİ'", nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }

        const AktarRun listed = aktarIn(folder, {"history"});
        QCOMPARE(listed.status, 0);
        const QStringList versions = versionsListed(listed.out);
        QCOMPARE(versions.size(), 3);
        QCOMPARE(versions, versionsIn(folder));
        QVERIFY2(listed.out.contains("Şimdiki tablo: 3 kişi\n"), qPrintable(listed.out));
        // Newest first, each with what came after it.
        const QString newest = listed.out.section(versions[0], 1).section(versions[1], 0, 0);
        QVERIFY2(newest.contains(" 3 kişi\n  sonra eklenen (1): VELİ\n  sonra silinen (1): ALİ\n"),
                 qPrintable(newest));
        QVERIFY(listed.out.contains(" 1 kişi\n  sonra eklenen (2): AYŞE KARA, MEHMET ÖZ\n"));
        QVERIFY(listed.out.contains(" 0 kişi\n  sonra eklenen (1): ALİ\n"));

        // The one contact back, named as the filter names it, first as a trial.
        const QStringList before = sortedNames(table);
        const AktarRun trial =
            aktarIn(folder, {"restore", "--dry-run", "--contact", "alı", versions[0]});
        QCOMPARE(trial.status, 0);
        QVERIFY2(trial.out.contains("  ad: ALİ\n") && trial.out.contains("Geri eklenecek kişi: 1"),
                 qPrintable(trial.out));
        QCOMPARE(sortedNames(table), before);
        const AktarRun one = aktarIn(folder, {"restore", "--contact", "alı", versions[0]});
        QCOMPARE(one.status, 0);
        QVERIFY2(one.out.contains("geri eklenen kişi: 1\n"), qPrintable(one.out));
        QCOMPARE(sortedNames(table), (QStringList{"ALİ", "AYŞE", "MEHMET", "VELİ"}));
        // Again: it is there already, as an import would find it.
        const AktarRun again = aktarIn(folder, {"restore", "--contact", "ALI", versions[0]});
        QCOMPARE(again.status, 0);
        QVERIFY(again.out.contains("Zaten kayıtlı olduğu için eklenmeyen: 1\n"));
        QCOMPARE(versionsIn(folder).size(), 4);

        // The whole first state back, then that undone.
        const QStringList full = sortedNames(table);
        const AktarRun whole = aktarIn(folder, {"restore", versions[2]});
        QCOMPARE(whole.status, 0);
        QCOMPARE(sortedNames(table), QStringList());
        const QRegularExpressionMatch undo =
            QRegularExpression("geri almak için: velunor-aktar restore (\\S+)\n").match(whole.out);
        QVERIFY2(undo.hasMatch(), qPrintable(whole.out));
        QCOMPARE(aktarIn(folder, {"restore", undo.captured(1)}).status, 0);
        QCOMPARE(sortedNames(table), full);
        QCOMPARE(versionsIn(folder).size(), 6);
    }

    void aRestoreWhileAWindowHoldsTheTableChangesNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("whole") << QStringList{};
        QTest::newRow("one contact") << QStringList{"--contact", "ali"};
    }

    void aRestoreWhileAWindowHoldsTheTableChangesNothing()
    {
        QFETCH(QStringList, options);
        TempWorkDir dir;
        QCOMPARE(storeInAWindow(dir.path(), {"ali"}), 0);
        QCOMPARE(storeInAWindow(dir.path(), {"veli"}), 0);
        const QString newest = versionsIn(dir.path()).constFirst(); // holds ALİ
        WindowRun window(QStringLiteral(VELUNOR_TEST_RUN), dir.path(), {});
        QVERIFY(window.ready());
        const QStringList versions = versionsIn(dir.path());
        const AktarRun refused =
            aktarIn(dir.path(), QStringList{"restore"} + options + QStringList{newest});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.startsWith("velunor-aktar: \"" + dir.filePath("data1.cds") +
                                        "\" şu anda ") &&
                     refused.err.contains("Hiçbir şey değiştirilmedi."),
                 qPrintable(refused.err));
        QCOMPARE(versionsIn(dir.path()), versions);
        QCOMPARE(window.finish(), 0);
        QCOMPARE(sortedNames(dir.filePath("data1.cds")), (QStringList{"ALİ", "VELİ"}));
    }

    // A version is a contact file: velunor-aktar and sqlite3 read it.
    void aVersionIsAContactFile()
    {
        TempWorkDir dir;
        QCOMPARE(storeInAWindow(dir.path(), {"ali"}), 0);
        QCOMPARE(storeInAWindow(dir.path(), {"veli"}), 0);
        const QString version = "gecmis/" + versionsIn(dir.path()).constFirst() + ".cds";
        QCOMPARE(sqliteRows(dir.filePath(version), "SELECT ad FROM contacts"), QStringList{"ALİ"});
        const AktarRun exported = aktarIn(dir.path(), {"export", "--file", version, "-"});
        QCOMPARE(exported.status, 0);
        QVERIFY(exported.out.contains("N:;ALİ;;;\r\n"));
    }

    // Only a version's name is taken, never a path out of the folder.
    void aVersionIsNamedNeverReachedByAPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the table itself") << "../data1";
        QTest::newRow("an absolute path") << "/etc/passwd";
        QTest::newRow("no such version") << "2020-01-01-000000";
    }

    void aVersionIsNamedNeverReachedByAPath()
    {
        QFETCH(QString, name);
        TempWorkDir dir;
        QCOMPARE(storeInAWindow(dir.path(), {"ali"}), 0);
        const QByteArray before =
            sqliteRows(dir.filePath("data1.cds"), "SELECT ad FROM contacts").join(u',').toUtf8();
        const AktarRun refused = aktarIn(dir.path(), {"restore", name});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains("adında bir sürüm"), qPrintable(refused.err));
        QCOMPARE(
            sqliteRows(dir.filePath("data1.cds"), "SELECT ad FROM contacts").join(u',').toUtf8(),
            before);
    }

    // A history folder the user may not write (made by another, say): the
    // import lands all the same and says, on standard error, that the
    // former table was kept nowhere.
    void aFolderWhereNoVersionCanBeMadeStopsNoImport()
    {
        TempWorkDir dir;
        const QString folder = dir.filePath("veri");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(storeInAWindow(folder, {"ali"}), 0);
        writeFile(folder + "/rehber.vcf", twoCards);
        const QString history = folder + "/gecmis";
        const bool root = ::geteuid() == 0;
        QString program = QStringLiteral(VELUNOR_AKTAR);
        if (root) {
            // The user 65534 starts a copy it can reach, on files of its own;
            // the history folder stays root's.
            program = dir.filePath("velunor-aktar");
            QVERIFY(QFile::copy(QStringLiteral(VELUNOR_AKTAR), program));
            for (const QString &path : {dir.path(), program})
                QVERIFY(::chmod(QFile::encodeName(path), 0755) == 0);
            for (const QString &path : {folder, folder + "/data1.cds", folder + "/rehber.vcf"})
                QVERIFY(::chown(QFile::encodeName(path), 65534, 65534) == 0);
        } else {
            QVERIFY(::chmod(QFile::encodeName(history), 0500) == 0);
        }
        QProcess child;
        child.setWorkingDirectory(folder);
        if (root)
            child.setChildProcessModifier([] {
                if (!dropToUnprivileged())
                    ::_exit(120);
            });
        child.start(program, {"--file", "data1.cds", "import", "rehber.vcf"});
        const AktarRun run = finishedAktar(child);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.startsWith("velunor-aktar: uyarı: önceki kişi tablosu \"" + history +
                                    "\" geçmişine saklanamadı: Permission denied."),
                 qPrintable(run.err));
        QCOMPARE(sortedNames(folder + "/data1.cds"), (QStringList{"ALİ", "AYŞE", "MEHMET"}));
        QCOMPARE(QDir(history).entryList(QDir::Files).size(), 1); // the first start's
    }
};

QTEST_GUILESS_MAIN(TestHistoryRuns)
#include "test_history_runs.moc"
