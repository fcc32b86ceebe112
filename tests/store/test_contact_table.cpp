// The Contact table and its file data1.cds over whole runs: first start,
// runs that change nothing, what reaches the file at the end, and files that
// cannot be read, written or accepted.

#include "platform/exceptions.h"
#include "store/contact_table.h"
#include "store/contact_table_close.h"
#include "store/filter_text.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/as_unprivileged.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_workdir.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

namespace {

// Field positions in the order of the columns that firstStartCreatesTheFile checks: ad is first,
// soyad second, postakodu seventh and so 6. A field put in before postakodu would shift these
// numbers.
const int ad = 0;
const int soyad = 1;
const int postakodu = 6;

// One run of the program's table: configured and opened as at start-up.
struct Run {
    TClientDataSet table{contactTableName()};
    // The default path is worked out at each call and follows the working directory, so a test
    // makes its TempWorkDir first. If opening throws, the destructor does not run; tests that
    // expect a refused opening therefore use a bare TClientDataSet.
    explicit Run(const QString &path = contactFilePath())
    {
        configureContactTable(table);
        openContactTable(table, path);
    }
    // The end of the scope is the end of the run, which is why tests put a Run in braces before
    // they look at the file. A test that expects the last write to fail calls table.close() itself
    // to catch the exception, and this then meets a closed table.
    ~Run() { closeContactTable(table); } // as the program's ending does
    // insert() puts the new contact before the current one and makes it current, so contacts added
    // in turn stand in reverse: VELI and then ALI gives ALI, VELI.
    void add(const QString &name, const QString &surname = {})
    {
        table.insert();
        table.setFieldText(ad, name);
        table.setFieldText(soyad, surname);
        table.post();
    }
    // Goes through the rows the table shows, so a filter shortens the result. What is stored
    // whatever the filter says is read with namesInFile.
    QStringList names()
    {
        QStringList result;
        for (int row = 0; row < table.recordCount(); ++row)
            result << table.displayText(row, ad);
        return result;
    }
};

// Tells a file written over in place, which keeps its inode, from one replaced by a new file,
// which gets another. Gives 0 when the path cannot be examined.
ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QStringList namesInFile(const QString &path)
{
    // Rows come in the order they were stored, which is the table's own; without ORDER BY, SQLite
    // promises no order and the lists compared could vary.
    return sqliteRows(path, "SELECT ad FROM contacts ORDER BY rowid");
}

// The message of what fn throws, or "" when it throws nothing.
template <class Fn> QString messageOf(Fn &&fn)
{
    // Only the program's Exception is turned into text. Anything else passes through to the
    // caller, and in a child process it ends as exit code 99.
    try {
        fn();
    } catch (const Exception &error) {
        return error.message();
    }
    return {};
}

// Checks a condition inside a child process: reports and gives an exit code.
int expect(bool condition, const char *what)
{
    // Gives 1 for a failure so that a scenario can add its checks up and return the sum: two
    // failed checks give 2, and 0 means that all held. QVERIFY cannot stand in for it there, as it
    // returns without a value from a function that must give an int.
    if (!condition)
        std::fprintf(stderr, "child: failed: %s\n", what);
    return condition ? 0 : 1;
}

// Runs a scenario as the unprivileged user; an exception there is a failure,
// never an abort in the child.
int asUnprivileged(const std::function<int()> &scenario)
{
    // Root is not bound by the rights of files and folders, so refusals are tested in a child
    // without its privileges. The parent gets only a number back, which is why the reasons go to
    // stderr.
    return runAsUnprivileged([&] {
        try {
            return scenario();
        } catch (const Exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        } catch (...) {
        }
        // Kept apart from the small sums that expect gives and from the 9 of a size limit that
        // could not be set, so the number alone tells which kind of failure it was.
        return 99;
    });
}

void openToEveryone(const QString &dir)
{
    // Qt's rights are hexadecimal digits for owner, user, group and other, not the octal mode:
    // 0x7777 lets all of them read, write and enter. A failure here marks the test as failed but
    // returns only from this function.
    QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777)));
}

// A data1.cds holding the one contact ESKİ with the given rights, in a folder
// that the unprivileged user may enter.
QString fileWithOneContact(const TempWorkDir &dir, QFileDevice::Permissions rights)
{
    openToEveryone(dir.path());
    {
        // The run ends with the braces and writes the file then, so the rights are set afterwards,
        // when no write of this run can follow. The file goes to the current folder, so dir must
        // be the TempWorkDir in force.
        Run run;
        run.add("ESKİ");
    }
    QFile::setPermissions(contactFilePath(), rights);
    return contactFilePath();
}

} // namespace

// Each private slot is a test, and one whose name ends in _data fills the rows for the slot it is
// named after. Each test has a TempWorkDir of its own before it opens a table, because
// contactFilePath() follows the working directory and files would otherwise mix.
class TestContactTable : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheFile()
    {
        TempWorkDir dir;
        const QString path = dir.filePath("data1.cds");
        // Under this umask a file created with the usual 0666 would come out as 0644, so the 0600
        // found below can only be asked for by the program itself.
        const mode_t umaskBefore = ::umask(022);
        {
            Run run;
            QVERIFY(run.table.active());
            QCOMPARE(run.table.recordCount(), 0);
            // The filter is on from the start with an empty text that hides nothing, so later
            // tests need only setFilter to narrow the list.
            QVERIFY(run.table.filtered());
            QCOMPARE(run.table.filter(), QString());
            QCOMPARE(run.table.fileName(), path);
            // Checked while the run is still open: the file is made by opening the table, not by
            // its end.
            QVERIFY(QFileInfo(path).isFile());
        }
        ::umask(umaskBefore);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, 0600u); // the contacts are their owner's alone
        QCOMPARE(sqliteRows(path, "SELECT name || ' ' || type FROM pragma_table_info('contacts')"),
                 (QStringList{"ad TEXT", "soyad TEXT", "adres TEXT", "ilce TEXT", "sehir TEXT",
                              "ulke TEXT", "postakodu INTEGER", "telefonkod1 TEXT", "telefon1 TEXT",
                              "telefonkod2 TEXT", "telefon2 TEXT", "memo1 TEXT"}));
        QCOMPARE(sqliteRows(path, "SELECT count(*) FROM contacts"), QStringList{"0"});
        // The sizes follow the column order above. The 0s belong to adres, postakodu and memo1; 8
        // 12 9 15 are the four telephone fields, whose two codes differ in size.
        QCOMPARE(sqliteRows(path, "SELECT group_concat(size, ' ') FROM fields"),
                 QStringList{"20 20 0 20 20 20 0 8 12 9 15 0"});
        QCOMPARE(sqliteRows(path, "SELECT name FROM indexes"),
                 (QStringList{"DEFAULT_ORDER", "CHANGEINDEX"}));
    }

    void aRunThatOnlyReadsLeavesTheFile()
    {
        TempWorkDir dir;
        const QString path = contactFilePath();
        {
            Run run;
            run.add("CAN");
            run.add("ALI");
            run.add("ZEKI");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file is dated three days back so that a rewrite shows even if it gives the same
        // bytes; a write moments after the first could otherwise go unnoticed.
        const QDateTime past = QDateTime::currentDateTime().addDays(-3);
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        file.close();
        const QByteArray before = bytesOf(path);
        {
            Run run;
            run.table.last();
            run.table.prior();
            run.table.setFilter(filterExpression(SearchField::FirstName, "ali"));
            // Moving off a contact in edit with no field set, and cancelling an insert, must both
            // count as no change, or the end of the run would write the file.
            run.table.edit();
            run.table.next();
            run.table.insert();
            run.table.cancel();
            run.table.setFiltered(false);
        }
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), past);
    }

    void onlyStoredContactsReachTheFile()
    {
        TempWorkDir dir;
        {
            Run run;
            run.add("KAYDEDİLEN");
            // The insert is never posted, so the end of the run drops YARIM and keeps the contact
            // stored before it.
            run.table.insert();
            run.table.setFieldText(ad, "YARIM");
        }
        Run next;
        QCOMPARE(next.names(), QStringList{"KAYDEDİLEN"});
        // The same rule for a contact that exists already: closing during an edit leaves its
        // stored name in the file.
        next.table.edit();
        next.table.setFieldText(ad, "DEĞİŞEN");
        next.table.close();
        QCOMPARE(namesInFile(contactFilePath()), QStringList{"KAYDEDİLEN"});
    }

    void aContactHiddenByTheFilterIsWritten()
    {
        TempWorkDir dir;
        {
            Run run;
            run.add("VELI");
            run.add("ALI");
            run.table.setFilter(filterExpression(SearchField::FirstName, "ali"));
            QCOMPARE(run.names(), QStringList{"ALI"});
        }
        // The file gets the whole table, not the filtered view, and VELI keeps its place after
        // ALI.
        QCOMPARE(namesInFile(contactFilePath()), (QStringList{"ALI", "VELI"}));
    }

    void pathIsFixedAtStart()
    {
        TempWorkDir dir;
        // Both folders could hold a data1.cds, so the folder alone tells which path was used: ALI
        // must be in the first and nothing in the second.
        TempWorkDir elsewhere; // the working directory changes during the run
        Run run(dir.filePath("data1.cds"));
        run.add("ALI");
        run.table.close();
        QCOMPARE(namesInFile(dir.filePath("data1.cds")), QStringList{"ALI"});
        QVERIFY(!QFile::exists(elsewhere.filePath("data1.cds")));
    }

    void postalCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        // The code is a number, so 06100 becomes 6100 in the file and on the screen. 2147483647 is
        // the largest signed 32-bit value; one more is refused. An empty text is stored as no
        // value, not as 0.
        QTest::newRow("leading zero") << "06100"
                                      << "6100"
                                      << "6100"
                                      << "";
        QTest::newRow("largest") << "2147483647"
                                 << "2147483647"
                                 << "2147483647"
                                 << "";
        QTest::newRow("empty") << ""
                               << "NULL"
                               << ""
                               << "";
        QTest::newRow("too large")
            << "2147483648"
            << "NULL"
            << ""
            << "'2147483648' is not a valid integer value for field 'postakodu'";
        QTest::newRow("not a number") << "1-2"
                                      << "NULL"
                                      << ""
                                      << "'1-2' is not a valid integer value for field 'postakodu'";
    }
    void postalCodes()
    {
        QFETCH(QString, typed);
        TempWorkDir dir;
        {
            Run run;
            run.table.insert();
            run.table.setFieldText(ad, "ALI");
            // A refused text leaves the field empty but the insert goes on, so post() still stores
            // ALI, with NULL for the code.
            QTEST(messageOf([&] { run.table.setFieldText(postakodu, typed); }), "error");
            run.table.post();
        }
        QTEST(sqliteRows(contactFilePath(), "SELECT postakodu FROM contacts").value(0), "inFile");
        // A new run reads the value back from the file, so the text shown has been through a write
        // and a read.
        Run next;
        QTEST(next.table.displayText(0, postakodu), "shown");
    }

    void filter_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("visible");
        const int name = int(SearchField::FirstName);
        QTest::newRow("ali") << name << "ali" << QStringList{"ALI", "ALİ"};
        QTest::newRow("ALI") << name << "ALI" << QStringList{"ALI", "ALİ"};
        QTest::newRow("ALİ") << name << "ALİ" << QStringList{"ALI", "ALİ"};
        QTest::newRow("O'NEIL") << name << "O'NEIL" << QStringList{"O'NEIL"};
        // The star is an ordinary character here: AHMET must not appear.
        QTest::newRow("AH*") << name << "AH*" << QStringList{"AH*"};
        QTest::newRow("none") << name << "ALIC" << QStringList{};
        QTest::newRow("surname") << int(SearchField::Surname) << "yılmaz"
                                 << QStringList{"ALICAN", "AHMET"};
    }
    void filter()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        TempWorkDir dir;
        Run run;
        const QStringList names = {"AHMET", "AH*", "O'NEIL", "ALI VELI", "ALICAN", "ALİ", "ALI"};
        for (const QString &name : names) // each goes before the former: the list is reversed
            run.add(name, name == "AHMET" || name == "ALICAN" ? "YILMAZ" : "KAYA");
        run.table.setFilter(filterExpression(SearchField(field), typed));
        QTEST(run.names(), "visible");
        // recNo counts from 0: a new filter puts the cursor on the first visible contact, or at -1
        // when there is none.
        QCOMPARE(run.table.recNo(), run.names().isEmpty() ? -1 : 0);
    }

    void filesThatAreNoTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QByteArray garbage(5000, '\0');
        // Gives the same bytes at every run, the first being 13, while an SQLite file begins with
        // the letter S.
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("garbage") << garbage << "it is not an SQLite database";
        QTest::newRow("short text")
            << QByteArray("ad;soyad\nALI;VELI\n") << "it is not an SQLite database";
        QTest::newRow("another database")
            << QByteArray("other") << "it is not a table file of this program";
        // The words other, truncated and fields are not contents but tell the test which file to
        // build. An empty reason means that only the start of the message is checked.
        QTest::newRow("truncated") << QByteArray("truncated") << "";
        QTest::newRow("other fields")
            << QByteArray("fields") << "its fields are not those of a contact";
    }
    void filesThatAreNoTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TempWorkDir dir;
        const QString path = contactFilePath();
        if (bytes == "other") {
            QVERIFY(sqliteExec(
                path,
                "CREATE TABLE contacts (ad, soyad); INSERT INTO contacts VALUES ('A', 'B');"));
        } else if (bytes == "fields") {
            TClientDataSet other(contactTableName());
            other.setFieldDefs({{"ad", FieldType::String, 20}, {"yas", FieldType::Integer, 0}});
            other.setTableName("contacts");
            other.createDataSet();
            other.saveToFile(path);
        } else if (bytes == "truncated") {
            {
                Run run;
                // With 300 surnames of 20 letters the file is far longer than the SQLite header,
                // so its first half still begins like a database and lacks the rest.
                for (int i = 0; i < 300; ++i)
                    run.add(QStringLiteral("AD %1").arg(i), QString(20, u'Ş'));
            }
            writeBytes(path, bytesOf(path).left(bytesOf(path).size() / 2));
        } else {
            writeBytes(path, bytes);
        }
        const QByteArray before = bytesOf(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        // The second start must fail just as the first did: a refused file is neither repaired nor
        // replaced by an empty table.
        for (int start = 0; start < 2; ++start) {
            TClientDataSet table(contactTableName());
            configureContactTable(table);
            const QString message = messageOf([&] { openContactTable(table, path); });
            const QString lead =
                QStringLiteral("ClientDataSet1: \"%1\" cannot be read as a table: ").arg(path);
            QVERIFY2(message.startsWith(lead), qPrintable(message));
            if (!reason.isEmpty())
                QCOMPARE(message.mid(lead.size()), reason);
            QVERIFY(!table.active());
            // After the failure the table is closed but keeps its twelve field definitions, and
            // setting a filter or closing it again throws nothing.
            QCOMPARE(table.fieldDefs().size(), 12);
            table.setFilter("ad='X'"); // a closed table only remembers
            table.close();
        }
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }

    void anEmptyFileFailsEveryStart()
    {
        TempWorkDir dir;
        // An empty file is not taken for a missing one: no new table is made over it, and its size
        // stays 0.
        writeBytes(contactFilePath(), {});
        for (int start = 0; start < 2; ++start) {
            TClientDataSet table(contactTableName());
            configureContactTable(table);
            QCOMPARE(messageOf([&] { openContactTable(table, contactFilePath()); }),
                     "ClientDataSet1: Missing data provider or data packet");
            QVERIFY(!table.active());
            // Moving and deleting on the closed table must pass without an exception.
            table.next();
            table.remove();
        }
        QCOMPARE(QFileInfo(contactFilePath()).size(), 0);
    }

    void aDirectoryNamedLikeTheFileDoesNotCount()
    {
        TempWorkDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data1.cds"));
        TClientDataSet table(contactTableName());
        configureContactTable(table);
        QCOMPARE(
            messageOf([&] { openContactTable(table, contactFilePath()); }),
            QStringLiteral("Cannot create file \"%1\". Is a directory").arg(contactFilePath()));
        // The folder counts as no file, so an empty table is opened as at a first start; only
        // writing it fails, and the table stays usable in memory.
        QVERIFY(table.active() && table.isEmpty());
    }

    void aReadOnlyFileOpensAndFailsAtTheEnd()
    {
        TempWorkDir dir;
        const QString path =
            fileWithOneContact(dir, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray before = bytesOf(path);
        const int result = asUnprivileged([&] {
            Run run(path);
            int failures = expect(run.names() == QStringList{"ESKİ"}, "contacts shown");
            run.add("YENİ");
            // The folder lets anyone replace files in it, so the refusal has to come from the
            // rights of the file itself. Closing is called here because the message is needed.
            const QString message = messageOf([&] { run.table.close(); });
            failures += expect(
                message == QStringLiteral("Cannot create file \"%1\". Permission denied").arg(path),
                qPrintable(message));
            // A failed write does not keep the table open, so what was not written can no longer
            // be read from it.
            return failures + expect(!run.table.active(), "closed after the failed write");
        });
        QCOMPARE(result, 0);
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 1);
    }

    void anUnreadableFileCannotBeOpened()
    {
        TempWorkDir dir;
        openToEveryone(dir.path());
        const QString path = contactFilePath();
        {
            // An empty run is enough to create the file, since opening already writes it.
            Run run;
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        const int result = asUnprivileged([&] {
            TClientDataSet table(contactTableName());
            configureContactTable(table);
            const QString message = messageOf([&] { openContactTable(table, path); });
            return expect(
                       message ==
                           QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path),
                       qPrintable(message)) +
                   expect(!table.active(), "closed");
        });
        QCOMPARE(result, 0);
    }

    void aFailedFirstWriteIsTriedAgainAtTheEnd()
    {
        TempWorkDir dir;
        // Everyone may read and enter the folder but not add a file, so the first write fails and
        // leaves an open table in memory.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x5555)));
        const QString path = contactFilePath();
        const int result = asUnprivileged([&] {
            TClientDataSet table(contactTableName());
            configureContactTable(table);
            QString message = messageOf([&] { openContactTable(table, path); });
            const QString refused = QStringLiteral("Cannot create file \"%1\". ").arg(path);
            int failures = expect(message.startsWith(refused), qPrintable(message));
            failures += expect(table.active() && table.isEmpty(), "open, empty, in memory");
            table.insert();
            table.setFieldText(ad, "ALI");
            table.post();
            message = messageOf([&] { table.close(); });
            return failures + expect(message.startsWith(refused), qPrintable(message));
        });
        // Write rights come back before the first check, because a failed check leaves the test at
        // once and the folder would stay closed.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700)));
        QCOMPARE(result, 0);
        QVERIFY(!QFile::exists(path));
    }

    void aWriteFailingHalfwayKeepsTheFormerFile()
    {
        TempWorkDir dir;
        const QString path = fileWithOneContact(dir, QFileDevice::Permissions(0x6666));
        const QByteArray before = bytesOf(path);
        const int result = asUnprivileged([&] {
            // Writing past the size limit raises SIGXFSZ, which would kill the child; ignored, it
            // makes the write fail with an error, as a full disk does.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024}; // a disk that fills up
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 9;
            Run run(path);
            // 3000 surnames of 20 letters at two bytes each come to 120000 bytes, well over the
            // limit of 65536, so the write is sure to break off.
            for (int i = 0; i < 3000; ++i)
                run.add(QStringLiteral("YENİ %1").arg(i), QString(20, u'Ç'));
            const QString message = messageOf([&] { run.table.close(); });
            return expect(
                message.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                qPrintable(message));
        });
        QCOMPARE(result, 0);
        QCOMPARE(bytesOf(path), before);
        // System files are listed too, so that a half-written file left beside the former one
        // would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"data1.cds"});
    }

    // A writable file in a folder that takes no new file from the user is
    // written over in place: the same file, nothing left beside it. A disk
    // that cannot take the new table fails before the former one is touched.
    void aFolderThatTakesNoNewFileGetsTheFileWrittenInPlace_data()
    {
        // 0 stands for no limit, and the same number chooses what is expected: no message and a
        // new table, or a refusal and the former bytes.
        QTest::addColumn<int>("sizeLimit");
        QTest::newRow("written") << 0;
        QTest::newRow("disk full") << 64 * 1024;
    }
    void aFolderThatTakesNoNewFileGetsTheFileWrittenInPlace()
    {
        QFETCH(int, sizeLimit);
        TempWorkDir dir;
        const QString path = fileWithOneContact(dir, QFileDevice::Permissions(0x6666));
        // Closed to its owner too, when the tests do not run as root.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x5555)));
        const QByteArray before = bytesOf(path);
        const auto inode = inodeOf(path);
        const int result = asUnprivileged([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            if (sizeLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 9;
            Run run(path);
            for (int i = 0; i < 3000; ++i)
                run.add(QStringLiteral("YENİ %1").arg(i), QString(20, u'Ç'));
            const QString message = messageOf([&] { run.table.close(); });
            return sizeLimit ? expect(message.startsWith(
                                          QStringLiteral("Cannot create file \"%1\". ").arg(path)),
                                      qPrintable(message))
                             : expect(message.isEmpty(), qPrintable(message));
        });
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700)));
        QCOMPARE(result, 0);
        // The same inode in both cases: the file was written over, not replaced.
        QCOMPARE(inodeOf(path), inode);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"data1.cds"});
        if (sizeLimit) {
            QCOMPARE(bytesOf(path), before);
            return;
        }
        const QStringList names = namesInFile(path);
        // The 3000 new contacts and ESKİ. The integrity check then shows that a much larger table
        // written over the small one left a sound database.
        QCOMPARE(names.size(), 3001);
        QVERIFY(names.contains(QStringLiteral("ESKİ")));
        QCOMPARE(sqliteRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
    }

    // Everywhere else the file is replaced by a new one, so that a failure at
    // any point leaves the former file whole.
    void aWritableFolderGetsTheFileReplaced()
    {
        TempWorkDir dir;
        const QString path = fileWithOneContact(dir, QFileDevice::Permissions(0x6666));
        const auto inode = inodeOf(path);
        {
            Run run(path);
            run.add("YENİ");
        }
        // A replacing file is made while the former still exists, so the two cannot have the same
        // inode.
        QVERIFY(inodeOf(path) != inode);
        QCOMPARE(namesInFile(path).size(), 2);
    }
};

// Runs the tests without a graphical session. The moc file has to be included because the class
// with Q_OBJECT stands in this source and not in a header.
QTEST_GUILESS_MAIN(TestContactTable)
#include "test_contact_table.moc"
