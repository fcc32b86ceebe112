// How velunor-aktar writes files, on real file systems and in child
// processes: a disk that fills up (tables and exports below and above 16 KiB),
// the rights of new and kept files, targets that are no regular file, export
// to standard output, two first imports at once, and a termination signal
// during a write in place.

#include "platform/data/table_file_lock.h"
#include "tests/data/sqlite_query.h"
#include "tests/exchange/aktar_run.h"
#include "tests/exchange/exchange_fixtures.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_workdir.h"
#include "tests/support/unprivileged_start.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

// These tests work on data1.cds of their own folder, not on the user's data folder.
QStringList onTheTableHere(QStringList arguments)
{
    if (!arguments.contains(QStringLiteral("--file")))
        arguments.insert(1, QStringLiteral("--file=data1.cds"));
    return arguments;
}

AktarRun aktarHere(const QStringList &arguments,
                   const std::function<void(QProcess &)> &prepare = {})
{
    return aktar(onTheTableHere(arguments), prepare);
}

void startAktarHere(QProcess &process, const QStringList &arguments)
{
    startAktar(process, onTheTableHere(arguments));
}

using enum ContactField;

const QByteArray twoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nTEL:0532 111 22 33\r\n"
    "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Işık;Ali\r\nEND:VCARD\r\n";

QByteArray cardOf(const QByteArray &name)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + name + "\r\nEND:VCARD\r\n";
}

// `count` contacts with long addresses: a few dozen make a table past 16 KiB.
QList<ContactValues> someContacts(int count)
{
    QList<ContactValues> contacts;
    for (int i = 0; i < count; ++i)
        contacts.append(contactOf(
            {{Ad, QStringLiteral("KİŞİ %1").arg(i)},
             {Adres,
              QStringLiteral("Uzun Sokak %1, Daire %2, Çankaya").arg(i).arg(i % 40).repeated(4)}}));
    return contacts;
}

QStringList filesIn(const QString &folder, const QStringList &besides = {})
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : besides)
        files.removeAll(name);
    return files;
}

int modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                    : -1;
}

bool isCharacterDevice(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// A device, a named pipe or a folder at path. As root the device is a null
// device node of our own, so that nothing outside the test is at stake;
// anyone else gets /dev/null. "" when it cannot be made.
QString makeSpecial(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == "device")
        return ::getuid() == 0 && ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
                   ? path
                   : QStringLiteral("/dev/null");
    if (kind == "pipe")
        return ::mkfifo(name.constData(), 0666) == 0 ? path : QString();
    return QDir().mkdir(path) ? path : QString();
}

std::function<void(QProcess &)> withUmask(mode_t mask)
{
    return
        [mask](QProcess &process) { process.setChildProcessModifier([mask] { ::umask(mask); }); };
}

// Waits until the process holds the lock on the file.
bool heldBy(QProcess &process, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    while (process.state() == QProcess::Running && clock.elapsed() < 30000) {
        const auto holder = TableFileLock::holderOf(path);
        if (holder && holder->pid == process.processId())
            return true;
        ::usleep(500);
    }
    return false;
}

// The names of a table file's contacts, sorted, read with SQLite itself.
QStringList namesIn(const QString &table)
{
    return sqliteRows(table, "SELECT ad FROM contacts ORDER BY ad");
}

} // namespace

class TestAktarWrites : public QObject {
    Q_OBJECT
private slots:
    // The import cannot write its table on a full disk: it says so in the
    // system's words and the former table stays whole, also where it is small
    // enough to have sat in a writer's buffer.
    void aFullDiskKeepsTheFormerTable_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<bool>("small");
        QTest::addColumn<qint64>("free");
        QTest::newRow("16 KiB table, disk full") << 1 << true << qint64(0);
        QTest::newRow("16 KiB table, 8 KiB free") << 1 << true << qint64(8192);
        QTest::newRow("larger table, disk full") << 150 << false << qint64(0);
    }
    void aFullDiskKeepsTheFormerTable()
    {
        QFETCH(int, contacts);
        QFETCH(bool, small);
        QFETCH(qint64, free);
        TempWorkDir dir;
        SmallDisk disk(dir.filePath("disk"));
        const QString table = disk.filePath("data1.cds");
        writeTable(table, someContacts(contacts));
        const QByteArray before = fileBytes(table);
        QCOMPARE(before.size() <= 16384, small);
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        disk.fill(free);
        const AktarRun run = aktarHere({"import", "--file", table, "rehber.vcf"},
                                       [&](QProcess &process) { disk.prepare(process); });
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("velunor-aktar: Cannot create file \"%1\". %2\n")
                              .arg(table, disk.fullText()));
        QVERIFY(fileBytes(table) == before);
        QCOMPARE(filesIn(disk.path(), {"filler"}), QStringList{"data1.cds"});
    }

    // Memory that runs out while a large file is read ends the import with a
    // message and status 1, the table as it was.
    void runningOutOfMemoryKeepsTheTable()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves terabytes of address space: no memory limit applies");
#endif
        TempWorkDir dir;
        writeTable("data1.cds", someContacts(1));
        const QByteArray before = fileBytes("data1.cds");
        QByteArray cards;
        for (int i = 0; i < 100000; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Soyad" + QByteArray::number(i) +
                     ";Ad\r\nTEL:0532 123 45 67\r\nADR:;;Sokak " + QByteArray::number(i) +
                     ";Kadıköy;İstanbul;34000;Türkiye\r\nNOTE:" + QByteArray(100, 'x') +
                     "\r\nEND:VCARD\r\n";
        writeFile("rehber.vcf", cards);
        const AktarRun run = aktarHere({"import", "rehber.vcf"}, [](QProcess &process) {
            process.setChildProcessModifier([] {
                // About the libraries' own room (the command maps about 25 MiB of them).
                const rlimit addressSpace{75 << 20, 75 << 20};
                ::setrlimit(RLIMIT_AS, &addressSpace);
            });
        });
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("velunor-aktar: ")) &&
                     run.err.contains(QStringLiteral("hiçbir şey değiştirilmedi")),
                 qPrintable(run.err));
        QVERIFY(fileBytes("data1.cds") == before);
        QCOMPARE(filesIn("."), (QStringList{"data1.cds", "rehber.vcf"}));
    }

    void aFullDiskKeepsTheFormerExport_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<bool>("small");
        QTest::newRow("export below 16 KiB") << 2 << true;
        QTest::newRow("export above 16 KiB") << 150 << false;
    }
    void aFullDiskKeepsTheFormerExport()
    {
        QFETCH(int, contacts);
        QFETCH(bool, small);
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), someContacts(contacts));
        QCOMPARE(aktarHere({"export", "olcu.vcf"}).status, 0);
        QCOMPARE(QFileInfo(dir.filePath("olcu.vcf")).size() <= 16384, small);
        SmallDisk disk(dir.filePath("disk"));
        const QString target = disk.filePath("kisiler.vcf");
        const QByteArray before = cardOf("Önceki");
        writeFile(target, before);
        disk.fill();
        const AktarRun run =
            aktarHere({"export", target}, [&](QProcess &process) { disk.prepare(process); });
        QCOMPARE(run.status, 1);
        QCOMPARE(
            run.err,
            QStringLiteral("velunor-aktar: \"%1\" yazılamadı: %2\n").arg(target, disk.fullText()));
        QCOMPARE(fileBytes(target), before);
        QCOMPARE(filesIn(disk.path(), {"filler"}), QStringList{"kisiler.vcf"});
    }

    // Contacts are nobody else's business: a new table or export is for its
    // owner alone whatever the umask; a file there before keeps its rights.
    void newFilesArePrivateFormerOnesKeepTheirRights_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("formerMode");
        QTest::addColumn<int>("mode");
        const QStringList import{"import", "rehber.vcf"};
        const QStringList exportTo{"export", "kisiler.vcf"};
        QTest::newRow("import, new table") << import << "data1.cds" << -1 << 0600;
        QTest::newRow("import, table of 0640") << import << "data1.cds" << 0640 << 0640;
        QTest::newRow("export, new file") << exportTo << "kisiler.vcf" << -1 << 0600;
        QTest::newRow("export, file of 0664") << exportTo << "kisiler.vcf" << 0664 << 0664;
    }
    void newFilesArePrivateFormerOnesKeepTheirRights()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        QFETCH(int, formerMode);
        QFETCH(int, mode);
        TempWorkDir dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        if (arguments.first() == "export")
            writeTable(dir.filePath("data1.cds"), someContacts(1));
        if (formerMode >= 0) {
            if (written == "data1.cds")
                writeTable(dir.filePath(written), someContacts(1));
            else
                writeFile(dir.filePath(written), cardOf("Önceki"));
            QVERIFY(::chmod(QFile::encodeName(dir.filePath(written)).constData(),
                            mode_t(formerMode)) == 0);
        }
        const AktarRun run = aktarHere(arguments, withUmask(022));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(modeOf(dir.filePath(written)), mode);
    }

    // Only a regular file is written over: a device or a pipe in the file's
    // place, also behind a link, or a folder, is refused before anything is
    // written, and stays what it was.
    void onlyRegularFilesAreWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("tableReason");
        QTest::addColumn<QString>("exportReason");
        const QString device = "Not a regular file but a device";
        const QString pipe = "Not a regular file but a named pipe";
        QTest::newRow("import into a link to a device") << "device"
                                                        << "import" << device << "";
        QTest::newRow("import into a link to a pipe") << "pipe"
                                                      << "import" << pipe << "";
        QTest::newRow("export to a device")
            << "device"
            << "export"
            << ""
            << "sıradan bir dosya değil, bir aygıt; bir dosya adı ya da standart çıkış için - "
               "verin";
        QTest::newRow("export to a pipe")
            << "pipe"
            << "export"
            << ""
            << "sıradan bir dosya değil, adlandırılmış bir boru; bir dosya adı ya da standart "
               "çıkış için - verin";
        QTest::newRow("export to a folder") << "folder"
                                            << "export"
                                            << ""
                                            << "Is a directory";
    }
    void onlyRegularFilesAreWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(QString, tableReason);
        QFETCH(QString, exportReason);
        TempWorkDir dir;
        const QString special = makeSpecial(kind, dir.filePath("ozel"));
        QVERIFY(!special.isEmpty());
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        AktarRun run;
        if (command == "import") {
            QVERIFY(QFile::link(special, dir.filePath("data1.cds")));
            run = aktarHere({"import", "rehber.vcf"});
            QCOMPARE(run.err, QStringLiteral("velunor-aktar: Cannot create file \"%1\". %2\n")
                                  .arg(dir.filePath("data1.cds"), tableReason));
        } else {
            writeTable(dir.filePath("data1.cds"), someContacts(1));
            run = aktarHere({"export", "--format", "vcard", special});
            QCOMPARE(run.err, QStringLiteral("velunor-aktar: \"%1\" yazılamadı: %2\n")
                                  .arg(special, exportReason));
        }
        QCOMPARE(run.status, 1);
        const QFileInfo after(special);
        QVERIFY(kind == "device" ? isCharacterDevice(special)
                : kind == "pipe" ? after.isFile() == false && after.exists()
                                 : after.isDir());
    }

    // "-" sends the export to standard output, for a pipe; the summary goes to
    // standard error then, and a failing output is reported.
    void exportToStandardOutput()
    {
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), someContacts(3));
        for (const char *file : {"kisiler.vcf", "kisiler.csv"})
            QCOMPARE(aktarHere({"export", file}).status, 0);
        const AktarRun vcard = aktarHere({"export", "-"});
        QCOMPARE(vcard.status, 0);
        QCOMPARE(vcard.out, QString::fromUtf8(fileBytes(dir.filePath("kisiler.vcf"))));
        // The summary, table file first, goes to standard error.
        QCOMPARE(vcard.err, QStringLiteral("Kişi dosyası: %1\nDışa aktarılan kişi: 3\n")
                                .arg(dir.filePath("data1.cds")));
        const AktarRun csv = aktarHere({"export", "--format", "csv", "-"});
        QCOMPARE(csv.status, 0);
        QCOMPARE(csv.out, QString::fromUtf8(fileBytes(dir.filePath("kisiler.csv"))));
        QVERIFY(!QFile::exists(dir.filePath("-")));

        const AktarRun full = aktarHere({"export", "-"}, [](QProcess &process) {
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        });
        QCOMPARE(full.status, 1);
        QCOMPARE(full.err, QStringLiteral("velunor-aktar: standart çıkış yazılamadı: %1\n")
                               .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }

    // Two imports started together into a folder without a table: the table
    // is made once, and each import adds its contact or is refused clearly;
    // none is lost.
    void twoFirstImportsAtOnceLoseNoContact()
    {
        TempWorkDir dir;
        writeFile(dir.filePath("a.vcf"), cardOf("Birinci"));
        writeFile(dir.filePath("b.vcf"), cardOf("İkinci"));
        const QString table = dir.filePath("data1.cds");
        for (int round = 0; round < 50; ++round) {
            QFile::remove(table);
            QProcess first;
            QProcess second;
            startAktarHere(first, {"import", "a.vcf"});
            startAktarHere(second, {"import", "b.vcf"});
            const AktarRun one = finishedAktar(first);
            const AktarRun two = finishedAktar(second);
            QStringList expected;
            for (const auto &[run, name] : {std::pair{one, "BİRİNCİ"}, std::pair{two, "İKİNCİ"}}) {
                if (run.status == 0)
                    expected << name;
                else
                    QVERIFY2(
                        run.status == 1 && run.err.endsWith("Hiçbir şey değiştirilmedi.\n"),
                        qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
            }
            expected.sort();
            QVERIFY2(!expected.isEmpty(), "both imports failed");
            QCOMPARE(namesIn(table), expected);
            QCOMPARE(filesIn(dir.path()), (QStringList{"a.vcf", "b.vcf", "data1.cds"}));
        }
    }

    // An import that finds the table held by another import waits a little,
    // then says who has it.
    void aHeldTableNamesItsHolder()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        const int stored = 200000; // a table that takes a while to read and write
        writeTable(table, someContacts(stored));
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        writeFile(dir.filePath("bir.vcf"), cardOf("Bir"));
        QProcess holder;
        startAktarHere(holder, {"import", "bir.vcf"});
        QVERIFY(holder.waitForStarted());
        const qint64 pid = holder.processId();
        QVERIFY(heldBy(holder, table));
        ::kill(pid_t(pid), SIGSTOP); // an import that takes its time
        const AktarRun refused = aktarHere({"import", "rehber.vcf"});
        ::kill(pid_t(pid), SIGCONT);
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err,
                 QStringLiteral("velunor-aktar: \"%1\" şu anda süren başka bir içe aktarma "
                                "(velunor-aktar, süreç %2) tarafından kullanılıyor; o bitince "
                                "yeniden deneyin. Hiçbir şey değiştirilmedi.\n")
                     .arg(table)
                     .arg(pid));
        QVERIFY(holder.waitForFinished(60000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(sqliteRows(table, "SELECT count(*) FROM contacts"),
                 QStringList{QString::number(stored + 1)});
    }

    // An import while a Velunor window holds the table hands its contacts
    // to the window, which writes them with its own when it ends; importing
    // the same file again adds nothing.
    void anImportWhileAWindowIsOpenGoesToTheWindow()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        const int stored = 200000;
        writeTable(table, someContacts(stored));
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        QProcess window;
        window.start(QStringLiteral(VELUNOR_BINARY), QStringList{});
        QVERIFY(window.waitForStarted());
        QVERIFY(heldBy(window, table));
        const AktarRun taken = aktarHere({"import", "rehber.vcf"});
        QCOMPARE(taken.status, 0);
        QVERIFY2(taken.out.contains("Aktarılan kişi: 2") &&
                     taken.out.contains("açık Velunor penceresine eklendi"),
                 qPrintable(taken.out));
        const AktarRun again = aktarHere({"import", "rehber.vcf"});
        QCOMPARE(again.status, 0);
        QVERIFY2(again.out.contains("Zaten kayıtlı kişi: 2"), qPrintable(again.out));
        ::kill(pid_t(window.processId()), SIGTERM);
        QVERIFY(window.waitForFinished(60000));
        QCOMPARE(window.exitCode(), 0);
        QCOMPARE(sqliteRows(table, "SELECT count(*) FROM contacts"),
                 QStringList{QString::number(stored + 2)});
    }

    // A table in a folder that takes no new file is written over in place; a
    // termination signal that comes in the middle of that write waits until
    // the table is whole.
    void aSignalDuringAWriteInPlaceLeavesAWholeTable()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        const int stored = 200000;
        writeTable(table, someContacts(stored));
        writeFile(dir.filePath("rehber.vcf"), {}); // made while the folder takes new files
        const bool root = ::getuid() == 0;
        // Root gives the file to the unprivileged user, who may not make files
        // in root's folder; anyone else takes that right away from himself.
        if (root)
            QVERIFY(::chown(QFile::encodeName(table).constData(), 65534, 65534) == 0);
        QVERIFY(
            QFile::setPermissions(dir.path(), QFileDevice::Permissions(root ? 0x7555 : 0x5555)));
        for (int round = 1; round <= 3; ++round) {
            // A new contact each round: a repeat would not be added at all.
            writeFile(dir.filePath("rehber.vcf"), cardOf("Yeni" + QByteArray(round, 'i')));
            const QDateTime before = QFileInfo(table).lastModified();
            QProcess child;
            startAsUnprivileged(child, QStringLiteral(VELUNOR_AKTAR),
                                onTheTableHere({"import", "rehber.vcf"}));
            QVERIFY(child.waitForStarted());
            // The first byte written changes the file's time: the signal comes then.
            while (child.state() == QProcess::Running && QFileInfo(table).lastModified() == before)
                ::usleep(200);
            ::kill(pid_t(child.processId()), SIGTERM);
            child.waitForFinished(60000);
            QCOMPARE(sqliteRows(table, "PRAGMA integrity_check"), QStringList{"ok"});
            QCOMPARE(sqliteRows(table, "SELECT count(*) FROM contacts"),
                     QStringList{QString::number(stored + round)});
        }
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700)));
        QCOMPARE(filesIn(dir.path()), (QStringList{"data1.cds", "rehber.vcf"}));
    }
};

QTEST_GUILESS_MAIN(TestAktarWrites)
#include "test_aktar_writes.moc"
