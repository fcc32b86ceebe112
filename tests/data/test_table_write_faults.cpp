// A table file as a full disk, a failing system call at any step of its
// write, a change another program left unfinished beside it, links and
// access lists meet it: the file is always the old or the new whole table,
// and a failure says why in the system's words.

#include "platform/data/dataset.h"
#include "platform/data/table_file_lock.h"
#include "platform/exceptions.h"
#include "tests/data/small_table.h"
#include "tests/support/failing_calls.h"
#include "tests/support/loop_disk.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

using namespace SmallTable;

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// Another program's session on the file, in a child process that ends
// (or waits to be killed) in the middle of it, as sqlite3 killed would.
pid_t sqliteSession(const QString &path, const char *sql, bool stayOpen = false)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        ::_exit(1);
    if (stayOpen)
        ::pause();
    ::_exit(0); // no commit, no checkpoint, no close
}

bool sessionEnded(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Rows deleted and the deletion spilled into the file, never committed.
constexpr const char *tornDeletion =
    "PRAGMA cache_size = 1; BEGIN; DELETE FROM kisiler WHERE rowid > 5;";
// Rows added and committed into a log that nobody folded into the file.
constexpr const char *unfoldedLog = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                    "INSERT INTO kisiler (ad) VALUES ('LOG1'), ('LOG2');";

// The rows as the file's own bytes hold them, without what lies beside it.
int rowsAsTheFileHolds(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(path) + "?immutable=1";
    sqlite3_stmt *count = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM kisiler", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

bool inRollbackMode(const QString &path)
{
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    return header.size() == 20 && header[18] == 1 && header[19] == 1;
}

bool runs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

struct FailedSave {
    bool failed = false;  // the write threw
    bool reached = false; // the n-th call came
    QString at;           // which call, for a test's message
};

// Saves the table to path, the n-th counted call failing; then closes it.
FailedSave saveFailingAt(int n, TClientDataSet &table, const QString &path,
                         FormerFileKeeping *keeping = nullptr)
{
    FailedSave save;
    FailingCalls::arm(n);
    try {
        table.saveToFile(path, keeping);
    } catch (const EFCreateError &) {
        save.failed = true;
    }
    save.reached = FailingCalls::disarm();
    table.closeWithoutWriting();
    save.at = QStringLiteral("call %1 (%2)")
                  .arg(n)
                  .arg(save.reached ? FailingCalls::lastFailed() : "none");
    return save;
}

QByteArray accessList(const QString &path)
{
    QProcess getfacl;
    getfacl.start("getfacl", {"--omit-header", "--numeric", path});
    getfacl.waitForFinished();
    return getfacl.readAllStandardOutput();
}

} // namespace

class TestTableWriteFaults : public QObject {
    Q_OBJECT
private slots:
    // Every counted call of the write fails in turn (see FailingCalls):
    // whichever it is, the file holds the old or the new table whole, and
    // nothing is left beside it.
    void aCallFailingAtAnyStepLeavesAWholeTable_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("a few changes") << "e3 d7 i20";
        QTest::newRow("every record changed") << QString("e0 ").repeated(recordCount).trimmed();
    }

    void aCallFailingAtAnyStepLeavesAWholeTable()
    {
        QFETCH(QString, steps);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        const QString expected = dir.filePath("expected.cds");
        writeFixture(path);
        const QStringList oldRows = tableRows(path);
        bool reached = true;
        for (int n = 1; reached; ++n) {
            writeFixture(path);
            TClientDataSet table("ClientDataSet1");
            configure(table, path);
            table.open();
            runSteps(table, steps);
            table.saveToFile(expected); // the steps' new values differ each time
            const QStringList newRows = tableRows(expected);
            QFile::remove(expected);
            const FailedSave save = saveFailingAt(n, table, path);
            const bool failed = save.failed;
            reached = save.reached;
            const QString &at = save.at;
            const QStringList rows = tableRows(path);
            QVERIFY2(rows == (failed ? oldRows : newRows),
                     qPrintable(at + (failed ? " failed" : " wrote") +
                                (rows == oldRows ? ", old rows" : ", other rows")));
            QVERIFY2(filesIn(dir.path()) == QStringList{"t.cds"}, qPrintable(at));
        }
    }

    // The same while the former file is kept (see FormerFileKeeping): a
    // failing step of keeping it only says so, and the new table lands; a
    // failing write keeps nothing. Also written in place, where the table
    // has another name and the former one is copied first.
    void aCallFailingWhileTheFormerFileIsKept_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("otherName");
        QTest::newRow("a few changes") << "e3 d7 i20" << false;
        QTest::newRow("every record changed")
            << QString("e0 ").repeated(recordCount).trimmed() << false;
        QTest::newRow("in place") << "e3 d7 i20" << true;
    }

    void aCallFailingWhileTheFormerFileIsKept()
    {
        QFETCH(QString, steps);
        QFETCH(bool, otherName);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        const QString keptFolder = dir.filePath("kept");
        QVERIFY(QDir().mkdir(keptFolder));
        writeFixture(path);
        const QStringList oldRows = tableRows(path);
        QStringList expectedFiles{"kept", "t.cds"};
        if (otherName)
            expectedFiles << "u.cds";
        bool reached = true;
        for (int n = 1; reached; ++n) {
            writeFixture(path);
            QFile::remove(dir.filePath("u.cds"));
            if (otherName)
                QVERIFY(::link(QFile::encodeName(path), QFile::encodeName(dir.filePath("u.cds"))) ==
                        0);
            for (const QString &name : filesIn(keptFolder))
                QFile::remove(keptFolder + u'/' + name);
            TClientDataSet table("ClientDataSet1");
            configure(table, path);
            table.open();
            runSteps(table, steps);
            const QString expected = dir.filePath("expected.cds");
            table.saveToFile(expected);
            const QStringList newRows = tableRows(expected);
            QFile::remove(expected);
            FormerFileKeeping keeping{keptFolder + "/former.cds", {}, {}, 0};
            const FailedSave save = saveFailingAt(n, table, path, &keeping);
            const bool failed = save.failed;
            reached = save.reached;
            const QString &at = save.at;
            const QStringList rows = tableRows(path);
            // In place, a failing last step may leave the new table, and says so.
            QVERIFY2(rows == (failed ? oldRows : newRows) || (otherName && rows == newRows),
                     qPrintable(at));
            const QStringList kept = filesIn(keptFolder);
            using Outcome = FormerFileKeeping::Outcome;
            const bool keptOne =
                keeping.outcome == Outcome::Linked || keeping.outcome == Outcome::Copied;
            if (!failed) {
                QVERIFY2(keptOne || keeping.outcome == Outcome::Failed, qPrintable(at));
                QVERIFY2(kept == (keptOne ? QStringList{"former.cds"} : QStringList()),
                         qPrintable(at));
                if (keptOne)
                    QVERIFY2(tableRows(keeping.keptAt) == oldRows, qPrintable(at));
            } else if (!otherName) {
                QVERIFY2(kept.isEmpty(), qPrintable(at)); // nothing was replaced
            }
            QVERIFY2(QDir(dir.path())
                             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                            QDir::System,
                                        QDir::Name) == expectedFiles,
                     qPrintable(at));
        }
    }

    // The copy changed in place finds no room for its new pages: the
    // system's words, the old table, and no signal (a writable mapping of
    // the copy would end the process with SIGBUS here). On btrfs and xfs
    // the copy itself shares the file's blocks and needs no room at all.
    void aFullDiskFailsTheWriteWithTheSystemsWords_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("tmpfs") << "tmpfs";
        QTest::newRow("btrfs") << "btrfs";
        QTest::newRow("xfs with reflinks") << "xfs";
    }

    void aFullDiskFailsTheWriteWithTheSystemsWords()
    {
        QFETCH(QString, type);
        TempWorkDir dir;
        std::optional<SmallDisk> small;
        std::optional<LoopDisk> loop;
        QString path;
        if (type == "tmpfs") {
            small.emplace(dir.filePath("disk"));
            if (!small->mounted())
                QSKIP("needs a tmpfs of its own, which only root may mount");
            path = small->filePath("t.cds");
        } else {
            loop.emplace(dir.filePath("disk"), type);
            if (!loop->mounted())
                QSKIP(qPrintable(loop->reason()));
            path = loop->filePath("t.cds");
        }
        writeFixture(path, 2000);
        const QStringList oldRows = tableRows(path);
        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        for (int i = 0; i < 60; ++i)
            appendValues(table, {QStringLiteral("N%1").arg(i), QString(4000, u'x'), i});
        if (small)
            small->fill(QFileInfo(path).size() + 8192);
        else
            loop->fill();

        QString message;
        try {
            table.saveToFile(path);
        } catch (const EFCreateError &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(message));
        QCOMPARE(tableRows(path), oldRows);
        table.closeWithoutWriting();
    }

    // What sqlite3 left beside the file is settled before it is read: a
    // torn change rolled back, a committed log folded in, nothing beside.
    void whatAnotherProgramLeftIsSettledBeforeReading_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<int>("records");
        QTest::newRow("a torn change") << QByteArray(tornDeletion) << 2000;
        QTest::newRow("an unfolded log") << QByteArray(unfoldedLog) << 2002;
    }

    void whatAnotherProgramLeftIsSettledBeforeReading()
    {
        QFETCH(QByteArray, sql);
        QFETCH(int, records);
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path, 2000);
        QVERIFY(sessionEnded(sqliteSession(path, sql.constData())));
        QVERIFY(rowsAsTheFileHolds(path) != records); // torn, or the log not in it

        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        QCOMPARE(table.recordCount(), records);
        table.closeWithoutWriting();
        QCOMPARE(filesIn(dir.path()), QStringList{"t.cds"});
        QVERIFY(inRollbackMode(path));
    }

    // A change left beside the file during the run would be applied over
    // the new table by the next SQLite that opens it: settled first.
    void aWriteLeavesNothingThatSqliteWouldApplyLater()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path, 2000);
        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, "e3");
        QVERIFY(sessionEnded(sqliteSession(path, tornDeletion)));
        table.close();

        QCOMPARE(filesIn(dir.path()), QStringList{"t.cds"});
        QCOMPARE(sqliteRows(path, "SELECT count(*) FROM kisiler"), QStringList{"2000"});
        QCOMPARE(sqliteRows(path, "SELECT count(*) FROM kisiler WHERE ad LIKE 'YENİ%'"),
                 QStringList{"1"});
    }

    // A change still open in another program cannot be settled: the file is
    // refused with the reason, and left as it is.
    void aChangeStillOpenElsewhereRefusesTheFile()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path, 2000);
        const pid_t session = sqliteSession(
            path, "PRAGMA cache_size = 1; BEGIN IMMEDIATE; DELETE FROM kisiler;", true);
        QTRY_VERIFY(QFileInfo::exists(path + "-journal"));
        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        QString message;
        try {
            table.open();
        } catch (const Exception &error) {
            message = error.message();
        }
        ::kill(session, SIGKILL);
        ::waitpid(session, nullptr, 0);
        QVERIFY2(message.contains("unfinished change") && message.contains("locked"),
                 qPrintable("message: " + message));
        QVERIFY(!table.active());
    }

    // A link is followed as the kernel would follow it: not one that
    // another user made in a sticky folder open to all (/tmp), whose
    // target stays as it was; nor one that leads nowhere for a new file.
    void linksTheKernelWouldRefuseAreNotFollowed()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to give a link to another user");
        TempWorkDir dir;
        const QString shared = dir.filePath("shared");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString victim = dir.filePath("victim.cds");
        writeFixture(victim);
        const QStringList victimRows = tableRows(victim);
        const QByteArray link = QFile::encodeName(shared + "/t.cds");
        QVERIFY(::symlink(QFile::encodeName(victim).constData(), link.constData()) == 0);
        QVERIFY(::lchown(link.constData(), 65534, 65534) == 0);

        TClientDataSet table("ClientDataSet1");
        configure(table, QString());
        table.createDataSet();
        appendValues(table, newValues());
        QVERIFY_THROWS_EXCEPTION(EFCreateError, table.saveToFile(QFile::decodeName(link)));
        QCOMPARE(tableRows(victim), victimRows);
        // The same link of the user's own is written through.
        QVERIFY(::lchown(link.constData(), 0, 0) == 0);
        table.saveToFile(QFile::decodeName(link));
        QVERIFY(tableRows(victim) != victimRows);
    }

    void aNewFileIsNotMadeThroughADanglingLink()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        const QString target = dir.filePath("elsewhere.cds");
        QVERIFY(QFile::link(target, path));
        TClientDataSet table("ClientDataSet1");
        configure(table, QString());
        table.createDataSet();
        QVERIFY_THROWS_EXCEPTION(EFCreateError, table.createFile(path));
        QVERIFY(!QFileInfo::exists(target));
    }

    // What a killed write left beside the file goes once its lock is taken;
    // the user's own files of like names stay.
    void leftoversOfAKilledWriteGoWhenTheLockIsTaken()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        writeFixture(path);
        const QStringList kept = {"t.cds", "t.cds.backup", "t.cds.velunor-abc12",
                                  "t.cds.velunor-link01"};
        for (const char *name : {"t.cds.velunor-aB3x9Z", "t.cds.backup", "t.cds.velunor-abc12"})
            QVERIFY(QFile::copy(path, dir.filePath(name)));
        QVERIFY(QFile::link(path, dir.filePath("t.cds.velunor-link01")));

        TableFileLock lock;
        QCOMPARE(lock.acquire(path), TableFileLock::Result::Acquired);
        QCOMPARE(filesIn(dir.path()), kept);
    }

    // A rewrite keeps the file's access list and extended attributes, so
    // the rights stay as narrow as they were, and every name of a file with
    // several sees the new table.
    void aRewriteKeepsAttributesAccessListAndOtherNames_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("a few changes") << "e3";
        QTest::newRow("every record changed") << QString("e0 ").repeated(recordCount).trimmed();
    }

    void aRewriteKeepsAttributesAccessListAndOtherNames()
    {
        QFETCH(QString, steps);
        if (QStandardPaths::findExecutable("setfacl").isEmpty())
            QSKIP("setfacl (package acl) is not installed");
        TempWorkDir dir;
        const QString path = dir.filePath("t.cds");
        const QString otherName = dir.filePath("other-name.cds");
        writeFixture(path);
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(::chmod(name.constData(), 0600) == 0);
        if (::setxattr(name.constData(), "user.velunor-test", "kept", 4, 0) != 0 ||
            !runs("setfacl", {"-m", "u:65534:r", path}))
            QSKIP("the file system here takes no extended attributes or access lists");
        const QByteArray list = accessList(path);
        QVERIFY(list.contains("user:65534:r--"));
        QVERIFY(::link(name.constData(), QFile::encodeName(otherName).constData()) == 0);

        TClientDataSet table("ClientDataSet1");
        configure(table, path);
        table.open();
        runSteps(table, steps);
        table.close();

        QCOMPARE(accessList(path), list);
        char value[8] = {};
        QCOMPARE(::getxattr(name.constData(), "user.velunor-test", value, sizeof value), 4);
        QCOMPARE(QByteArray(value), QByteArray("kept"));
        struct stat info {};
        QVERIFY(::stat(name.constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0640)); // the mask, not widened
        QCOMPARE(tableRows(otherName), tableRows(path));
    }
};

QTEST_GUILESS_MAIN(TestTableWriteFaults)
#include "test_table_write_faults.moc"
