// Every vCard and CSV file of the shared corpus (phones, mail programs,
// Turkish exports) is imported, and its names, numbers, address and note
// land in their fields. Skips when the corpus is not there.

#include "exchange/contact_import.h"
#include "tests/exchange/exchange_fixtures.h"

#include <QDir>
#include <QTest>

namespace {

// Resolves corpus paths against one folder, reads each file whole through readContacts and
// compares the contacts in memory, so no table file is written. One test sweeps four folders for
// rules that hold for any file; the others name single files and pin exact texts. Those texts are
// contact fields joined by bars in the list's column order, cut out of lineOf with section or
// joined by hand. The tests share no state, and each reads its file anew.
QString corpusDir()
{
    // Without the variable the working directory stands for the source tree. The corpus is a
    // sibling of that tree: a source of /w/app gives /w/app/../shared/corpus/exchange.
    const QString source = qEnvironmentVariable("VELUNOR_SOURCE_DIR", QStringLiteral("."));
    return QDir(source).absoluteFilePath(QStringLiteral("../shared/corpus/exchange"));
}

// Takes a path relative to the corpus folder, such as "phones/x.vcf". Only the format is set; the
// other options keep their defaults.
ImportedContacts importCorpusFile(const QString &relative)
{
    const QString path = corpusDir() + u'/' + relative;
    ImportOptions options;
    // The path must be one whose format formatOfPath knows, as the result is dereferenced at once.
    // The callers pass names ending in .vcf or .csv.
    options.format = *formatOfPath(path);
    return readContacts(fileBytes(path), options);
}

} // namespace

// QTest fills the rows from the function ending in _data, then runs the function of the same name
// once for each row.
class TestCorpusImport : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and each data row, and a skip here keeps the
    // function from running. The _data functions read no files, so they work without the corpus.
    void init()
    {
        if (!QDir(corpusDir()).exists())
            QSKIP(qPrintable(QStringLiteral("the exchange corpus is not at %1").arg(corpusDir())));
    }

    // A failing check returns from the function, so the message names the first file that fails
    // and the later ones are not read.
    void everyFileImports()
    {
        QDir dir(corpusDir());
        // A missing or empty folder lists no names and its loop would pass without a check; the
        // count makes that show.
        int files = 0;
        for (const QString &folder : {QStringLiteral("vcard"), QStringLiteral("phones"),
                                      QStringLiteral("csv"), QStringLiteral("exports")})
            for (const QString &name : QDir(dir.filePath(folder)).entryList({"*.vcf", "*.csv"})) {
                const ImportedContacts imported = importCorpusFile(folder + u'/' + name);
                // Without this, a file that gave no contacts would pass the loop over them below
                // unchecked.
                QVERIFY2(!imported.contacts.empty(), qPrintable(name));
                // No card fails, so none fails the whole file either.
                QVERIFY2(imported.summary.skipped.empty(),
                         qPrintable(name + u' ' + imported.summary.text()));
                // With nothing in skipped, each card read must be either imported or left out as
                // empty: 5 read may be 4 imported and 1 empty.
                QCOMPARE(imported.summary.read,
                         imported.summary.imported + imported.summary.skippedEmpty);
                // A number is never cut: it fills a pair whole or goes to the note.
                for (const ContactValues &contact : imported.contacts)
                    QVERIFY2(!contact[ContactField::Memo1].contains(
                                 QStringLiteral("Telefon(1) (devamı)")) &&
                                 !contact[ContactField::Memo1].contains(
                                     QStringLiteral("Telefon(2) (devamı)")),
                             qPrintable(name + u' ' + contact[ContactField::Memo1]));
                ++files;
            }
        // A lower bound, so files can be added to the corpus without a change here.
        QVERIFY(files >= 34);
    }

    // The names of the phones' cards (Android's own test cards), in the list's two columns.
    void phoneNames_data()
    {
        QTest::addColumn<QString>("file");
        // The list holds one entry per contact, in file order.
        QTest::addColumn<QStringList>("names"); // "ad|soyad" of every contact
        const auto row = [](const char *file, const QStringList &names) {
            QTest::newRow(file) << QString::fromLatin1(file) << names;
        };
        row("aosp-v21_adr_multiple_line.vcf", {"|BOGUS"});
        row("aosp-v21_backslash.vcf", {"A;B\\|"});
        row("aosp-v21_base64_no_2_crlf.vcf", {"|NAME"});
        // A card with neither name must still give a contact, with both columns empty.
        row("aosp-v21_im.vcf", {"|"});
        row("aosp-v21_invalid_comment_line.vcf", {"CONFERENCE CALL|"});
        row("aosp-v21_japanese_1.vcf", {"|安藤ロイド"});
        row("aosp-v21_multiple_entry.vcf", {"|安藤ロイド3", "|安藤ロイド4", "|安藤ロイド5"});
        row("aosp-v21_org_before_title.vcf", {"NORMAL|GUY"});
        // Names are expected in Turkish capitals, where i becomes İ and not I.
        row("aosp-v21_pref_handling.vcf", {"SMİTH|"});
        row("aosp-v21_simple_1.vcf", {"ROİD|ANDO"});
        // The same two words as in the row before, in opposite columns, so a reader that ignored
        // their order would fail one of the two.
        row("aosp-v21_simple_2.vcf", {"ANDO|ROİD"});
        row("aosp-v21_x_param.vcf", {"ROİD|ANDO"});
        row("aosp-v30_comma_separated.vcf", {"G|F"});
        row("aosp-v30_pager.vcf", {"G|F"});
        row("aosp-v30_simple.vcf", {"ROİD|AND"});
        row("aosp-v40_sort_as.vcf", {"ロイド|安藤"});
    }
    void phoneNames()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QStringList read;
        // The loop binds to a member of the returned temporary, which keeps the whole result alive
        // until the loop ends.
        for (const ContactValues &contact :
             importCorpusFile(QStringLiteral("phones/") + file).contacts)
            read << contact[ContactField::Ad] + u'|' + contact[ContactField::Soyad];
        // Comparing whole lists also catches a missing, extra or reordered contact.
        QCOMPARE(read, names);
    }

    // The exports of Google (both forms, the older in UTF-16), Outlook and
    // Thunderbird: the same three people, with their numbers whole.
    void exportsOfMailPrograms_data()
    {
        // The rows carry only a file name, because all four files must give the one list in the
        // test.
        QTest::addColumn<QString>("file");
        for (const char *file : {"google-contacts.csv", "google-contacts-legacy-utf16le.csv",
                                 "outlook.csv", "thunderbird.csv"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void exportsOfMailPrograms()
    {
        QFETCH(QString, file);
        QStringList read;
        // Sections 0 to 1 are the names and 7 to 10 the two phone pairs; the address between them
        // is not compared. A contact with one number ends in two bars, for the empty second pair.
        for (const ContactValues &contact :
             importCorpusFile(QStringLiteral("exports/") + file).contacts)
            read << lineOf(contact).section(u'|', 0, 1) + u'|' +
                        lineOf(contact).section(u'|', 7, 10);
        QCOMPARE(read,
                 (QStringList{"GÜLŞEN|YILDIRIM|0533|9876543|0232|4451020",
                              "OĞUZ|IŞIKLI|0542|5550102||", "MARİA|SCHMİDT|+49 1512|3456789||"}));
    }

    void phoneValuesKept()
    {
        // The note is searched for each text, so the order of its parts is left open.
        const ImportedContacts adr =
            importCorpusFile(QStringLiteral("phones/aosp-v21_adr_multiple_line.vcf"));
        QVERIFY2(adr.contacts.front()[ContactField::Memo1].contains(
                     QStringLiteral("Adres: Hermann v. Brevern 9999999 Packstation 999, Hamburg, "
                                    "99999, Deutschland")),
                 qPrintable(adr.contacts.front()[ContactField::Memo1]));
        QVERIFY(adr.contacts.front()[ContactField::Memo1].contains(
            QStringLiteral("Doğum günü: 03.12.2008")));
        const ImportedContacts comment =
            importCorpusFile(QStringLiteral("phones/aosp-v21_invalid_comment_line.vcf"));
        // Here the whole note is compared, so nothing may be added to it, and the text must not
        // end at the # sign.
        QCOMPARE(comment.contacts.front()[ContactField::Memo1],
                 QStringLiteral("This is an (sharp ->#<- sharp) example. This message must NOT be "
                                "ignored."));
    }

    void fieldsWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("file");
        // Counted from 0 among the imported contacts, so 1 is the second.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>(
            "line"); // ad|soyad|adres|ilce|sehir|ulke|postakodu|kod1|tel1|kod2|tel2
        // An empty text means that the note must be empty, not that any note will do.
        QTest::addColumn<QString>("noteStart");
        QTest::newRow("Android 2.1, quoted-printable UTF-8")
            << "vcard/turkish-android-2.1-qp-utf8.vcf" << 0
            << "ŞÜKRÜ|ÖZTÜRK|Atatürk Bulvarı No:12 Daire "
               "4|ÇANKAYA|ANKARA|TÜRKİYE|6100|0532|1234567|0312|4445566"
            << "Doğum günü: 3 Mart";
        QTest::newRow("Android 2.1, second card")
            << "vcard/turkish-android-2.1-qp-utf8.vcf" << 1
            << "AYŞEGÜL|İNCE|İstiklal Cad. 221|BEYOĞLU|İSTANBUL|TÜRKİYE|34433|0555|9876543||"
            << "";
        // The list has two phone pairs, so the third number is expected in the note, as "Telefon:
        // 0216 555 05 06".
        QTest::newRow("iPhone 3.0, groups and folding")
            << "vcard/turkish-iphone-3.0.vcf" << 0
            << "GÖKHAN|ÇELİK|Bağdat Cad. No:45, "
               "D:7|KADIKÖY|İSTANBUL|TÜRKİYE|34728|0216|5550102|0216|5550304"
            << "Uzun bir not: toplantı saatleri, adresler; ve ayrıca birkaç satır\nikinci satır "
               "burada\n"
               "üçüncü satır katlanmış olarak devam ediyor.\nTelefon(1) etiketi: cep\nTelefon: "
               "0216 555 05 06\nE-posta: "
               "gokhan@example.org";
        QTest::newRow("Outlook 2.1, Windows-1254")
            << "vcard/turkish-outlook-2.1-qp-windows1254.vcf" << 0
            << "ILGAZ|IĞDIR|Gazi Mah. Şehit Sok. 5/3|YENİMAHALLE|ANKARA|TÜRKİYE|6560|0312|2223344||"
            << "Müşteri; öncelikli";
        QTest::newRow("spreadsheet CSV, Windows-1254")
            << "csv/turkish-spreadsheet-windows1254-semicolon.csv" << 1
            << "IŞIL|ÜRÜN|\"Deniz\" Sitesi; B "
               "Blok|KARŞIYAKA|İZMİR|TÜRKİYE|35550|0232|3690000|0532|1112233"
            << "";
        QTest::newRow("CSV UTF-8 with BOM")
            << "csv/turkish-utf8-bom-comma.csv" << 0
            << "ÇAĞRI|GÜNEŞ|Kızılay Meydanı 1|ÇANKAYA|ANKARA|TÜRKİYE|6420|0312|4181818||"
            << "ilk satır\nikinci satır";
        // The whole address stays in adres. The six bars after it leave ilce, sehir, ulke,
        // postakodu and kod1 empty, and each number stands uncut in its telefon column without an
        // area code.
        QTest::newRow("Gmail 3.0") << "vcard/John_Doe_GMAIL.vcf" << 0
                                   << "JOHN|DOE|Crescent moon drive\n555-asd\nNice Area, Albaney, "
                                      "New York 12345\nUnited States of America|||||"
                                      "|905-555-1234||905-666-1234"
                                   << "THIS SOFTWARE IS PROVIDED";
        QTest::newRow("Outlook 2007, 2.1") << "vcard/outlook-2007.vcf" << 0
                                           << "MİCHAEL|ANGSTADT|222 Broadway\nTheOffice|NEW "
                                              "YORK|NY|USA|99999||1115551111||(111) 555-2222"
                                           << "This is the NOTE field\t\nI assume";
        // A foreign number is split so that kod1 holds country and area code together: +1 415,
        // then 9373419.
        QTest::newRow("RFC 2426, FN only, folded ADR")
            << "vcard/rfc2426-example.vcf" << 1
            << "TİM|HOWES|501 E. Middlefield Rd.|MOUNTAİN "
               "VİEW|CA|U.S.A.|94043|+1 415|9373419||"
            << "Kurum: Netscape Communications Corp.";
        QTest::newRow("RFC 6350, vCard 4.0")
            << "vcard/rfc6350-example.vcf" << 0
            << "SİMON|PERREAULT|2875 Laurier\nSuite "
               "D2-630|QUEBEC|QC|CANADA||+1 418|6569254|+1 418|2626501"
            << "Son ek: ing. jr,M.Sc.";
    }
    void fieldsWhereTheyBelong()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        QFETCH(QString, line);
        QFETCH(QString, noteStart);
        const ImportedContacts imported = importCorpusFile(file);
        // Checked before the access below; a negative index would turn into a huge unsigned value
        // and fail here too.
        QVERIFY(std::size_t(index) < imported.contacts.size());
        const ContactValues &contact = imported.contacts[std::size_t(index)];
        // Stops at section 10, tel2; the note after it is checked on its own.
        QCOMPARE(lineOf(contact).section(u'|', 0, 10), line);
        const QString &note = contact[ContactField::Memo1];
        // startsWith is true of any note when the text is empty, so that case asks for an empty
        // note instead.
        QVERIFY2(noteStart.isEmpty() ? note.isEmpty() : note.startsWith(noteStart),
                 qPrintable(note));
    }
};

// Runs the tests without an application object, so they cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestCorpusImport)
#include "test_corpus_import.moc"
