// The vCard and CSV writers, and round trips: a table exported and imported
// into an empty table gives the same rows.

#include "exchange/contact_export.h"
#include "exchange/contact_import.h"
#include "exchange/csv_writer.h"
#include "exchange/vcard_line_writer.h"
#include "exchange/vcard_writer.h"
#include "platform/exceptions.h"
#include "tests/exchange/exchange_fixtures.h"
#include "tests/support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <utility>

Q_DECLARE_METATYPE(ContactValues)

namespace {

using enum ContactField;

QByteArray vcardOf(const ContactValues &contact, VCardVersion version = VCardVersion::V3)
{
    QByteArray out;
    VCardWriter(version).write(ContactUtf8Copy(contact).view(), out);
    return out;
}

// Contacts as the editors store them: text fields in capitals.
const QList<ContactValues> fixture = {
    contactOf({{Ad, "ŞÜKRÜ"},
               {Soyad, "ÖZTÜRK"},
               {Adres, "Atatürk Bulvarı No:12\nDaire 4"},
               {Ilce, "ÇANKAYA"},
               {Sehir, "ANKARA"},
               {Ulke, "TÜRKİYE"},
               {Postakodu, "6100"},
               {Telefonkod1, "0532"},
               {Telefon1, "1234567"},
               {Telefonkod2, "0312"},
               {Telefon2, "4445566"},
               {Memo1, "Not; virgül, \"tırnak\"\nikinci satır\\"}}),
    contactOf({{Ad, "IŞIL"}, {Sehir, "İZMİR"}, {Telefon1, "+12025550123"}}),
    contactOf({{Soyad, "YALNIZ SOYAD"}, {Postakodu, "-5"}}),
    contactOf({{Memo1, QString(300, QChar(u'ğ'))}}),
};

// The whole fixture in one format, as an export writes it.
QByteArray writtenBy(const ContactWriter &writer)
{
    QByteArray out;
    writer.writeStart(out);
    for (const ContactValues &contact : fixture)
        writer.write(ContactUtf8Copy(contact).view(), out);
    return out;
}

// A table of `count` contacts, the fixture's over and over: an export of it
// reads several parts of the file.
QString manyContacts(const TempWorkDir &dir, int count)
{
    QList<ContactValues> contacts;
    for (int i = 0; i < count; ++i)
        contacts << fixture[i % fixture.size()];
    const QString path = dir.filePath("data1.cds");
    writeTable(path, contacts);
    return path;
}

// An export written from the table as it is opened, row after row.
QByteArray writtenFromOpenTable(const QString &path, const ContactWriter &writer)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    QByteArray out;
    writer.writeStart(out);
    ContactUtf8 contact;
    for (int row = 0; row < table.recordCount(); ++row) {
        table.utf8Texts(row, contact.fields);
        const QVariant code = table.value(row, int(ContactField::Postakodu));
        const QByteArray postal =
            code.isNull() ? QByteArray()
                          : exportedPostalCode(code.toString(),
                                               QString::fromUtf8(contact[ContactField::Ulke]))
                                .toUtf8();
        contact.fields[std::size_t(ContactField::Postakodu)] = postal;
        writer.write(contact, out);
    }
    return out;
}

// Runs `step` in a child process; true when it ended by abort() with a
// line on standard error that contains `message`.
template <class Step> bool abortsSaying(Step step, const QByteArray &message)
{
    int errors[2];
    if (::pipe(errors) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(errors[1], STDERR_FILENO);
        step();
        ::_exit(0);
    }
    ::close(errors[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT && said.contains(message);
}

} // namespace

class TestContactWriters : public QObject {
    Q_OBJECT
private slots:
    void vcardLines()
    {
        const QByteArray card = vcardOf(fixture[0]);
        QVERIFY(card.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nN:ÖZTÜRK;ŞÜKRÜ;;;\r\n"));
        QVERIFY(card.contains("\r\nFN:ŞÜKRÜ ÖZTÜRK\r\n"));
        QVERIFY(card.contains(
            "\r\nADR:;;Atatürk Bulvarı No:12\\nDaire 4;ÇANKAYA;ANKARA;6100;TÜRKİYE\r\n"));
        QVERIFY(card.contains("\r\nTEL:0532 1234567\r\nTEL:0312 4445566\r\n"));
        QVERIFY(card.contains("\r\nNOTE:Not\\; virgül\\, \"tırnak\"\\nikinci satır\\\\\r\n"));
        QVERIFY(card.endsWith("\r\nEND:VCARD\r\n"));
        QVERIFY(vcardOf(fixture[0], VCardVersion::V4).startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
        // A city alone is the locality; no empty ADR or TEL lines.
        QVERIFY(vcardOf(fixture[1]).contains("\r\nADR:;;;İZMİR;;;\r\nTEL:+12025550123\r\n"));
        QVERIFY(!vcardOf(fixture[3]).contains("ADR") && !vcardOf(fixture[3]).contains("TEL"));
    }

    void vcardFoldsAt75OctetsBetweenCharacters()
    {
        const QByteArray card = vcardOf(fixture[3]); // 300 two-byte letters
        QByteArray unfolded;
        for (const QByteArray &line : card.split('\n')) {
            const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
            QVERIFY2(content.size() <= 75, content.constData());
            QVERIFY(QString::fromUtf8(content).toUtf8() == content); // no character cut in two
            unfolded += content.startsWith(' ') ? content.mid(1) : "\n" + content;
        }
        QVERIFY(unfolded.contains("NOTE:" + QString(300, QChar(u'ğ')).toUtf8() + "\n"));
    }

    void csvRows()
    {
        QByteArray out;
        const CsvWriter writer;
        writer.writeStart(out);
        writer.write(ContactUtf8Copy(fixture[0]).view(), out);
        QCOMPARE(out.left(3), QByteArray("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = out.mid(3).split('\n');
        QCOMPARE(lines[0], QByteArray("ad;soyad;adres;ilce;sehir;ulke;postakodu;telefonkod1;"
                                      "telefon1;telefonkod2;telefon2;memo1\r"));
        QCOMPARE(lines[1], QByteArray("ŞÜKRÜ;ÖZTÜRK;\"Atatürk Bulvarı No:12"));
        QCOMPARE(lines[2], QByteArray("Daire 4\";ÇANKAYA;ANKARA;TÜRKİYE;6100;0532;1234567;0312;"
                                      "4445566;\"Not; virgül, \"\"tırnak\"\""));
        QByteArray comma;
        CsvWriter(',').write(ContactUtf8Copy(fixture[1]).view(), comma);
        QCOMPARE(comma, QByteArray("IŞIL,,,,İZMİR,,,,+12025550123,,,\r\n"));
    }

    // The exact bytes of each format, kept beside the test; a change of
    // output shows as a difference to review. VELUNOR_UPDATE_GOLDEN=1
    // writes the files anew.
    void writersMatchTheirGoldenFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("vCard 3.0")
            << "contacts-3.0.vcf" << writtenBy(VCardWriter(VCardVersion::V3));
        QTest::newRow("vCard 4.0")
            << "contacts-4.0.vcf" << writtenBy(VCardWriter(VCardVersion::V4));
        QTest::newRow("CSV") << "contacts.csv" << writtenBy(CsvWriter());
    }
    void writersMatchTheirGoldenFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, written);
        QFile golden(qEnvironmentVariable("VELUNOR_SOURCE_DIR") + "/tests/exchange/golden/" +
                     fileName);
        if (qEnvironmentVariableIsSet("VELUNOR_UPDATE_GOLDEN")) {
            QVERIFY(golden.open(QIODevice::WriteOnly));
            golden.write(written);
            return;
        }
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
        QCOMPARE(written, golden.readAll());
    }

    // A line writer given too little room stops the program at the first
    // byte that would not fit, instead of writing past its memory.
    void aLineWriterNeverWritesPastItsEnd()
    {
        QVERIFY(abortsSaying(
            [] {
                char room[8];
                VCardLineWriter line(room, room + sizeof room);
                line.line("BEGIN:VCARD");
            },
            "internal fault"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("format"); // 0 vCard 3.0, 1 vCard 4.0, 2 CSV ';', 3 CSV ','
        QTest::newRow("vCard 3.0") << "kisiler.vcf" << 0;
        QTest::newRow("vCard 4.0") << "kisiler.vcf" << 1;
        QTest::newRow("CSV ;") << "kisiler.csv" << 2;
        QTest::newRow("CSV ,") << "kisiler.csv" << 3;
    }
    void roundTrip()
    {
        QFETCH(QString, fileName);
        QFETCH(int, format);
        TempWorkDir dir;
        writeTable(dir.filePath("kaynak.cds"), fixture);
        const std::unique_ptr<ContactWriter> writer =
            format < 2 ? std::unique_ptr<ContactWriter>(std::make_unique<VCardWriter>(
                             format == 0 ? VCardVersion::V3 : VCardVersion::V4))
                       : std::make_unique<CsvWriter>(format == 2 ? ';' : ',');
        QCOMPARE(exportTableFile(dir.filePath("kaynak.cds"), dir.filePath(fileName), *writer),
                 fixture.size());
        const ImportedContacts imported =
            readContacts(fileBytes(dir.filePath(fileName)),
                         {format < 2 ? ContactFormat::VCard : ContactFormat::Csv, {}});
        QCOMPARE(imported.summary.cut + imported.summary.movedToNote, 0);
        // Nothing of our own export is left out, not even as technical data.
        QVERIFY2(!imported.summary.text().contains(QStringLiteral("Atlanan")),
                 qPrintable(imported.summary.text()));
        QVERIFY(imported.summary.skipped.empty());
        QCOMPARE(appendToTableFile(dir.filePath("hedef.cds"), imported.contacts),
                 AppendResult::Appended);
        QStringList expected = tableLines(dir.filePath("kaynak.cds"));
        // A vCard's TEL is one text: a whole foreign number stored without
        // its area code comes back with the country and area code apart.
        if (format < 2)
            expected[1].replace(QStringLiteral("||+12025550123|"),
                                QStringLiteral("|+1 202|5550123|"));
        QCOMPARE(tableLines(dir.filePath("hedef.cds")), expected);
    }

    // A table exported and imported into itself adds nothing, in every
    // format, whatever the editors let its values be: the repeats are found
    // in the form the export gives back.
    void exportThenImportAddsNothing_data()
    {
        QTest::addColumn<ContactValues>("contact");
        const auto row = [](const char *tag, const ContactValues &contact) {
            QTest::newRow(tag) << contact;
        };
        row("number with blanks",
            contactOf({{Ad, "ALİ"}, {Telefonkod1, "0312"}, {Telefon1, "418 18 18"}}));
        row("area code in brackets",
            contactOf({{Ad, "ECE"}, {Telefonkod1, "(0232)"}, {Telefon1, "4181818"}}));
        row("extension after the number",
            contactOf({{Ad, "CAN"}, {Telefonkod1, "0212"}, {Telefon1, "5551234-105"}}));
        row("second pair alone",
            contactOf({{Ad, "NUR"}, {Telefonkod2, "0532"}, {Telefon2, "111 22 33"}}));
        row("words for a number", contactOf({{Ad, "SU"}, {Telefon1, "ARAYINIZ"}}));
        row("foreign number whole", contactOf({{Ad, "JOHN"}, {Telefon1, "+12025550123"}}));
        row("district without a city", contactOf({{Ad, "ELA"}, {Ilce, "KADIKÖY"}}));
        row("blanks at the ends",
            contactOf({{Ad, " ALİ "}, {Soyad, "KAYA "}, {Adres, " Cad. 1 "}}));
        row("CR LF in the note", contactOf({{Ad, "ECE"}, {Memo1, "bir\r\niki\r\n"}}));
        row("postal code without a country", contactOf({{Ad, "OYA"}, {Postakodu, "6690"}}));
        row("postal code in Türkiye",
            contactOf({{Ad, "OYA"}, {Ulke, "TÜRKİYE"}, {Postakodu, "6690"}}));
    }
    void exportThenImportAddsNothing()
    {
        QFETCH(ContactValues, contact);
        const ContactValues other = contactOf({{Ad, "BAŞKA"}, {Telefon1, "444 55 66"}});
        for (const auto &[fileName, writer] :
             {std::pair<QString, std::shared_ptr<ContactWriter>>{
                  "k.vcf", std::make_shared<VCardWriter>(VCardVersion::V3)},
              {"k.vcf", std::make_shared<VCardWriter>(VCardVersion::V4)},
              {"k.csv", std::make_shared<CsvWriter>(';')}}) {
            TempWorkDir dir;
            const QString table = dir.filePath("data1.cds");
            writeTable(table, {other, contact});
            exportTableFile(table, dir.filePath(fileName), *writer);
            const QStringList before = tableLines(table);
            const ImportedContacts imported = readContacts(
                fileBytes(dir.filePath(fileName)),
                {fileName.endsWith(u".csv") ? ContactFormat::Csv : ContactFormat::VCard, {}});
            int repeats = 0;
            QCOMPARE(appendToTableFile(table, imported.contacts, {}, Duplicates::Skip, &repeats),
                     AppendResult::Appended);
            QCOMPARE(repeats, 2);
            QCOMPARE(tableLines(table), before);
        }
    }

    // A contact that only looks like one of the table is added.
    void aContactOfTheSameNameButOtherwiseIsAdded()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table,
                   {contactOf({{Ad, "ALİ"}, {Telefonkod1, "0312"}, {Telefon1, "418 18 18"}})});
        int repeats = 0;
        appendToTableFile(
            table, {contactOf({{Ad, "ALİ"}, {Telefonkod1, "0312"}, {Telefon1, "418 18 19"}})}, {},
            Duplicates::Skip, &repeats);
        QCOMPARE(repeats, 0);
        QCOMPARE(tableLines(table).size(), 2);
    }

    void importAddsAtTheEnd()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, {fixture[1], fixture[2]});
        QCOMPARE(appendToTableFile(table, {fixture[0]}), AppendResult::Appended);
        const QStringList lines = tableLines(table);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("IŞIL|") && lines[2].startsWith("ŞÜKRÜ|"));
    }

    // The export reads the table file a part at a time, not through an open
    // table: it writes the same bytes as the open table gives, row after row.
    void anExportInPartsWritesTheTableAsOpened()
    {
        TempWorkDir dir;
        const QString table = manyContacts(dir, 70'000);
        const std::unique_ptr<ContactWriter> writers[] = {
            std::make_unique<CsvWriter>(), std::make_unique<CsvWriter>(','),
            std::make_unique<VCardWriter>(VCardVersion::V3),
            std::make_unique<VCardWriter>(VCardVersion::V4)};
        for (const auto &writer : writers) {
            const QString target = dir.filePath("kisiler");
            QCOMPARE(exportTableFile(table, target, *writer), 70'000);
            QVERIFY(fileBytes(target) == writtenFromOpenTable(table, *writer));
        }
    }

    // A wrong value deep in the table, met once parts of the export are
    // written: the export fails as the open does, and leaves the former
    // file whole and nothing beside it.
    void aWrongValueDeepInTheTableKeepsTheFormerExport()
    {
        TempWorkDir dir;
        const QString table = manyContacts(dir, 70'000);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(table).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "UPDATE contacts SET postakodu = 'beş' WHERE rowid = (SELECT rowid "
                              "FROM contacts ORDER BY rowid LIMIT 1 OFFSET 49999)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        const QString target = dir.filePath("kisiler.csv");
        writeFile(target, "önceki");
        QString opened;
        try {
            writtenFromOpenTable(table, CsvWriter());
        } catch (const Exception &error) {
            opened = error.message();
        }
        QVERIFY2(opened.contains(QStringLiteral("record 50000 holds a wrong value in field")),
                 qPrintable(opened));
        QString exported;
        try {
            exportTableFile(table, target, CsvWriter());
        } catch (const Exception &error) {
            exported = error.message();
        }
        QCOMPARE(exported, opened);
        QCOMPARE(fileBytes(target), QByteArray("önceki"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"data1.cds", "kisiler.csv"}));
    }

    void exportRefusesToWriteOverTheTable()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        writeTable(table, fixture);
        const QByteArray before = fileBytes(table);
        QVERIFY_THROWS_EXCEPTION(Exception, exportTableFile(table, table, CsvWriter()));
        QCOMPARE(fileBytes(table), before);
    }
};

QTEST_APPLESS_MAIN(TestContactWriters)
#include "test_contact_writers.moc"
