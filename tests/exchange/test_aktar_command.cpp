// velunor-aktar as a user runs it, in a child process in a fresh folder:
// help and usage errors, import into data1.cds (created when missing, added
// at the end), export, --file, --dry-run, broken input refused at its line
// with nothing changed, and the refusal while a Velunor run holds the file.

#include "platform/data/table_file_lock.h"
#include "tests/exchange/aktar_run.h"
#include "tests/exchange/exchange_fixtures.h"
#include "tests/support/temp_workdir.h"

#include <QTest>

namespace {

using enum ContactField;

const QByteArray twoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nTEL:0532 111 22 33\r\n"
    "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Işık;Ali\r\nEND:VCARD\r\n";

// This program's name as the system shows it (at most 15 characters).
QString commandName()
{
    QFile comm("/proc/self/comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
}

const ContactValues existing = contactOf({{Ad, "ESKİ"}, {Soyad, "KİŞİ"}});

} // namespace

class TestAktarCommand : public QObject {
    Q_OBJECT
private slots:
    void helpIsTurkish()
    {
        const AktarRun run = aktar({"--help"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.startsWith("Kullanım: velunor-aktar"));
        QVERIFY(run.out.contains("--dry-run") && run.out.contains("Çıkış durumu"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"sil", "a.vcf"};
        QTest::newRow("no file") << QStringList{"import"};
        QTest::newRow("unknown option") << QStringList{"import", "--hizli", "a.vcf"};
        QTest::newRow("extension says nothing") << QStringList{"import", "kisiler.txt"};
        QTest::newRow("bad vCard version")
            << QStringList{"export", "--vcard-version", "5", "a.vcf"};
        QTest::newRow("dry run of an export") << QStringList{"export", "--dry-run", "a.vcf"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        TempWorkDir dir;
        const AktarRun run = aktar(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.startsWith("velunor-aktar: "));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    void importCreatesTheTableWhenMissing()
    {
        TempWorkDir dir;
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        const AktarRun run = aktar({"import", "rehber.vcf"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("Aktarılan kişi: 2"));
        QCOMPARE(tableLines(dir.filePath("data1.cds")),
                 (QStringList{"ECE|KAYA||||||0532|1112233|||", "ALİ|IŞIK||||||||||"}));
    }

    void importAddsAtTheEndOfAnotherTable()
    {
        TempWorkDir dir;
        QDir().mkpath("baska");
        writeTable(dir.filePath("baska/tablo.cds"), {existing});
        writeFile(dir.filePath("rehber.txt"), twoCards);
        const AktarRun run =
            aktar({"import", "--format", "vcard", "--file", "baska/tablo.cds", "rehber.txt"});
        QCOMPARE(run.status, 0);
        const QStringList lines = tableLines(dir.filePath("baska/tablo.cds"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("ESKİ|KİŞİ|") && lines[2].startsWith("ALİ|IŞIK|"));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    void brokenInputChangesNothing()
    {
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        writeFile(dir.filePath("bozuk.vcf"), twoCards + "BEGIN:VCARD\r\nN:Yarım;Kart\r\n");
        const AktarRun run = aktar({"import", "bozuk.vcf"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.startsWith("velunor-aktar: bozuk.vcf, satır 10: "), qPrintable(run.err));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
    }

    void brokenInputCreatesNoTable()
    {
        TempWorkDir dir;
        writeFile(dir.filePath("bozuk.csv"), "ad;soyad\r\nA;\"B\r\n");
        const AktarRun run = aktar({"import", "bozuk.csv"});
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains("bozuk.csv, satır 2: "));
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
    }

    void dryRunChangesNothing()
    {
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        const AktarRun run = aktar({"import", "--dry-run", "rehber.vcf"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("Kişi 1 (satır 1)\n  ad: ECE\n  soyad: KAYA\n"));
        QVERIFY(run.out.contains("hiçbir şey değiştirilmedi"));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
    }

    void refusedWhileARunHoldsTheFile()
    {
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        writeFile(dir.filePath("rehber.vcf"), twoCards);
        TableFileLock
            run; // what a Velunor run holds on its table for the whole run (here: this test)
        QCOMPARE(run.acquire(dir.filePath("data1.cds")), TableFileLock::Result::Acquired);
        const AktarRun refused = aktar({"import", "rehber.vcf"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err.count(u'\n'), 1);
        QCOMPARE(refused.err, QStringLiteral("velunor-aktar: \"%1\" şu anda başka bir program "
                                             "(%2, süreç %3) tarafından kullanılıyor; o bitince "
                                             "yeniden deneyin. Hiçbir şey değiştirilmedi.\n")
                                  .arg(dir.filePath("data1.cds"), commandName())
                                  .arg(QCoreApplication::applicationPid()));
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
        run.release();
        QCOMPARE(aktar({"import", "rehber.vcf"}).status, 0);
        QCOMPARE(tableLines(dir.filePath("data1.cds")).size(), 3);
    }

    void exportWritesEveryContact()
    {
        TempWorkDir dir;
        writeTable(dir.filePath("data1.cds"), {existing, contactOf({{Memo1, "not"}})});
        const AktarRun run = aktar({"export", "--vcard-version", "4.0", "kisiler.vcard"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("Dışa aktarılan kişi: 2"));
        const QByteArray vcf = fileBytes(dir.filePath("kisiler.vcard"));
        QCOMPARE(vcf.count("BEGIN:VCARD\r\nVERSION:4.0\r\n"), 2);
        QCOMPARE(aktar({"export", "--separator", "tab", "kisiler.csv"}).status, 0);
        QVERIFY(fileBytes(dir.filePath("kisiler.csv")).contains("ESKİ\tKİŞİ\t"));
    }

    void exportErrors()
    {
        TempWorkDir dir;
        QCOMPARE(aktar({"export", "kisiler.vcf"}).status, 1); // no table here
        QVERIFY(!QFile::exists(dir.filePath("data1.cds")));
        writeTable(dir.filePath("data1.cds"), {existing});
        const QByteArray before = fileBytes(dir.filePath("data1.cds"));
        const AktarRun run = aktar({"export", "--format", "csv", "data1.cds"});
        QCOMPARE(run.status, 1);
        QCOMPARE(fileBytes(dir.filePath("data1.cds")), before);
    }
};

QTEST_GUILESS_MAIN(TestAktarCommand)
#include "test_aktar_command.moc"
