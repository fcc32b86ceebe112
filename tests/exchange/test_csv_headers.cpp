// CSV files as Google Contacts, Outlook, Thunderbird and Turkish spreadsheets
// write them: their headers, which phone and address win, columns mapped by
// hand; and what an import leaves out (repeats) or an export writes whole
// (Turkish postal codes).

#include "exchange/contact_export.h"
#include "exchange/contact_import.h"
#include "exchange/csv_header_names.h"
#include "exchange/csv_writer.h"
#include "tests/exchange/exchange_fixtures.h"
#include "tests/support/temp_workdir.h"

#include <QTest>

#include <algorithm>

namespace {

using enum ContactField;

// Runs one CSV through readContacts with the format set by hand, so nothing here depends on a
// format being detected. The keys of `columns` are headers of the file and the values are what
// they are to mean; left empty, the headers alone decide.
ImportedContacts importCsv(const QByteArray &bytes, const ColumnAssignments &columns = {})
{
    ImportOptions options;
    options.format = ContactFormat::Csv;
    return readContacts(bytes, options, columns);
}

// What a header means, in short: "ad", "tam ad", "telefon 0", "adres 10 Street", ...
QString meaningText(const QString &header)
{
    // meaningOfHeader may return nothing: the header is unknown to it, and the tests write that as
    // "not", as for "Faks" or "Labels".
    const auto meaning = meaningOfHeader(header);
    if (!meaning)
        return QStringLiteral("not");
    switch (meaning->kind) {
    case ColumnKind::Field:
        // The enum value is used as an index into contactFields(), so the order of ContactField
        // and of that table must stay the same; a field added to only one of them would shift the
        // names given here.
        return contactFields()[qsizetype(meaning->field)].name;
    case ColumnKind::FullName:
        return QStringLiteral("tam ad");
    case ColumnKind::AddressPart:
        return QStringLiteral("adres %1 %2").arg(meaning->group).arg(int(meaning->part));
    case ColumnKind::AddressLabel:
        return QStringLiteral("adres etiketi %1").arg(meaning->group);
    case ColumnKind::Phone:
        // A phone column has either a number of its own or a rank. "Phone 2 - Value" has item 2
        // and gives "telefon #2"; "GSM" has no item and gives its rank, "telefon 0". The "#" keeps
        // the two apart, since item 2 and rank 2 would otherwise read the same.
        return meaning->item > 0 ? QStringLiteral("telefon #%1").arg(meaning->item)
                                 : QStringLiteral("telefon %1").arg(int(meaning->rank));
    case ColumnKind::PhoneLabel:
        return QStringLiteral("telefon etiketi #%1").arg(meaning->item);
    case ColumnKind::Organisation:
        return QStringLiteral("kurum");
    case ColumnKind::LeftOut:
        return QStringLiteral("alınmaz");
    }
    // Reached only by a kind the switch does not list. The empty text equals no expected meaning,
    // so a new ColumnKind shows up as a failing row.
    return {};
}

// Makes two notes comparable whatever the order of their lines. Splitting an empty note gives one
// empty string, not an empty list, so empty strings are dropped first; without that, a contact
// with no note would differ from the expected `QStringList{}`. Repeated lines are kept and still
// count.
QStringList sorted(QStringList lines)
{
    lines.removeAll(QString());
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in `_data` fills the table for the slot
// of the same name, which is then run once per row, so the two names must be changed together and
// the QFETCH names must match the columns added.
class TestCsvHeaders : public QObject {
    Q_OBJECT
private slots:
    void headerNames_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("meaning");
        // The header is also the name of the row, so a failure shows which header was misread.
        // Both texts are copied into QStrings at once; that is why the qPrintable() of a temporary
        // may be passed below, as it lives until the end of the call.
        const auto row = [](const char *header, const char *meaning) {
            QTest::newRow(header) << QString::fromUtf8(header) << QString::fromUtf8(meaning);
        };
        // The parts are taken from the enum, not written as digits, so reordering AddressPart does
        // not break the expected texts.
        const int street = int(AddressPart::Street);
        const int locality = int(AddressPart::Locality);
        const int province = int(AddressPart::Province);
        const int postal = int(AddressPart::PostalCode);
        const int country = int(AddressPart::Country);
        // Turkish spreadsheets: case, blanks and Turkish letters do not count.
        row("Soyadı", "soyad");
        row("SOYADI", "soyad");
        row(" soyadi ", "soyad");
        row("Adı", "ad");
        row("Ad Soyad", "tam ad");
        row("İlçe", "ilce");
        row("Semt", "ilce");
        row("İl", "sehir");
        row("Şehir", "sehir");
        row("Ülke", "ulke");
        row("Posta Kodu", "postakodu");
        row("Notlar", "memo1");
        row("Açıklama", "memo1");
        // The ranks put mobile at 0, a plain phone at 1, home at 2 and work at 3. The lower rank
        // goes first when the two pairs are filled, as the rows of exports_data show.
        row("Cep Telefonu", "telefon 0");
        row("GSM", "telefon 0");
        row("Telefon", "telefon 1");
        row("Ev Telefonu", "telefon 2");
        row("İş Telefonu", "telefon 3");
        row("Faks", "not");
        row("E-posta", "not");
        // The table's own field names and the window's labels.
        row("telefonkod1", "telefonkod1");
        row("Ekstra Bilgi", "memo1");
        // Outlook, Thunderbird, Google.
        row("Mobile Phone", "telefon 0");
        row("Business Phone 2", "telefon 3");
        // The group says which address a column belongs to: 10 for home, 30 for business or work,
        // and 20 plus the number for a numbered one, so "Address 2 - City" is in group 22. Columns
        // with the same group are parts of one address.
        row("Home Street", qPrintable(QStringLiteral("adres 10 %1").arg(street)));
        row("Business Country/Region", qPrintable(QStringLiteral("adres 30 %1").arg(country)));
        row("Home ZipCode", qPrintable(QStringLiteral("adres 10 %1").arg(postal)));
        row("Work City", qPrintable(QStringLiteral("adres 30 %1").arg(locality)));
        // The Turkish "Şehir" is the province, while "City" in "Work City" above is the locality.
        row("Ev Adresi Şehir", qPrintable(QStringLiteral("adres 10 %1").arg(province)));
        row("İş Posta Kodu", qPrintable(QStringLiteral("adres 30 %1").arg(postal)));
        row("Display Name", "tam ad");
        row("Given Name", "ad");
        row("Family Name", "soyad");
        row("Phone 2 - Value", "telefon #2");
        row("Phone 1 - Type", "telefon etiketi #1");
        row("Address 2 - City", qPrintable(QStringLiteral("adres 22 %1").arg(locality)));
        row("Address 1 - Label", "adres etiketi 21");
        row("Labels", "not");
        // A company's name, and the account holder of accounting programs.
        row("Company", "kurum");
        row("Organization 1 - Name", "kurum");
        row("Firma Adı", "kurum");
        row("Ünvan", "kurum");
        row("Cari Ünvanı", "kurum");
    }
    void headerNames()
    {
        QFETCH(QString, header);
        QFETCH(QString, meaning);
        QCOMPARE(meaningText(header), meaning);
    }

    // One row under the header of a program: the eleven fields, and the note's
    // lines in any order.
    void exports_data()
    {
        // `fields` is in the order ad, soyad, adres, ilce, sehir, ulke, postakodu, then code and
        // number of the first phone and of the second. Names and places are expected in Turkish
        // capitals (Ali becomes ALİ), the street as written, and the postal code without its
        // leading zero (06690 becomes 6690).
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QStringList>("note");
        // The cell with ":::" holds two mobiles, and they fill both pairs although the home number
        // stands in an earlier column. The home number then has no pair left and goes to the note
        // under its label.
        QTest::newRow("Google: mobiles first, two in one cell, home to the note")
            << QByteArray("First Name,Last Name,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,"
                          "Phone 2 - Value,Address 1 - Label,Address 1 - Street,Address 1 - City,"
                          "Address 1 - Region,Address 1 - Postal Code,Address 1 - Country\r\n"
                          "Ali,Kaya,Home,0312 444 55 66,Mobile,+90 532 111 22 33 ::: 0533 222 33 "
                          "44,Home,Atatürk Cad. 5,Ankara,Çankaya,06690,Türkiye\r\n")
            << "ALİ|KAYA|Atatürk Cad. 5|ÇANKAYA|ANKARA|TÜRKİYE|6690|0532|1112233|0533|2223344"
            << QStringList{"Telefon (Home): 0312 444 55 66"};
        // The last word of the full name becomes the surname and the rest the first name: "Ayşe
        // Nur Demir" gives AYŞE NUR and DEMİR.
        QTest::newRow("Google, older: the full name when no part is there")
            << QByteArray("Name,Given Name,Family Name,Phone 1 - Type,Phone 1 - Value\r\n"
                          "Ayşe Nur Demir,,,* Mobile,0555 123 45 67\r\n")
            << "AYŞE NUR|DEMİR||||||0555|1234567||" << QStringList{};
        // The mobile takes the first pair and the home phone the second, before the business
        // phone, which goes to the note. The values "0/0/00" and "Unspecified" must appear
        // nowhere. With a city and no state, the city is expected in sehir and ilce stays empty.
        QTest::newRow("Outlook: home address first, work to the note, defaults left out")
            << QByteArray("First Name,Last Name,Home Street,Home City,Home Postal Code,"
                          "Business Street,Business City,Mobile Phone,Business Phone,Home Phone,"
                          "Business Fax,Birthday,Gender\r\n"
                          "Ali,Kaya,Ev Sok. 1,İzmir,35220,İş Cad. 2,Ankara,0532 111 22 33,"
                          "0312 444 55 66,0232 333 44 55,0312 444 55 67,0/0/00,Unspecified\r\n")
            << "ALİ|KAYA|Ev Sok. 1||İZMİR||35220|0532|1112233|0232|3334455"
            << QStringList{"Business Fax: 0312 444 55 67", "Business Phone: 0312 444 55 66",
                           "İş adresi: İş Cad. 2, Ankara"};
        // "Gülşen Yıldırım" adds nothing to the two name columns, so the note holds only "Eski
        // komşu". The empty Work Phone leaves no line there either.
        QTest::newRow("Thunderbird: the display name repeats the name")
            << QByteArray("First Name,Last Name,Display Name,Work Phone,Home Phone,Mobile Number,"
                          "Home Address,Home City,Home State,Home ZipCode,Home Country,Notes\r\n"
                          "Gülşen,Yıldırım,Gülşen Yıldırım,,+90 232 445 10 20,+90 533 987 65 43,"
                          "Kıbrıs Şehitleri Cad. No:7,İzmir,Alsancak,35220,Türkiye,Eski komşu\r\n")
            << "GÜLŞEN|YILDIRIM|Kıbrıs Şehitleri Cad. No:7|ALSANCAK|İZMİR|TÜRKİYE|35220|0533|"
               "9876543|0232|4451020"
            << QStringList{"Eski komşu"};
        QTest::newRow("Turkish spreadsheet")
            << QByteArray("Adı;Soyadı;İlçe;İl;Telefon;Notlar\r\n"
                          "Ayşe;Demir;Kadıköy;İstanbul;0216 555 01 02;komşu\r\n")
            << "AYŞE|DEMİR||KADIKÖY|İSTANBUL|||0216|5550102||" << QStringList{"komşu"};
        QTest::newRow("Turkish spreadsheet: the mobile takes the first pair")
            << QByteArray("Ad;Soyad;Telefon;Cep Telefonu\r\nAli;Kaya;0312 444 55 66;0532 111 22 "
                          "33\r\n")
            << "ALİ|KAYA||||||0532|1112233|0312|4445566" << QStringList{};
        QTest::newRow("full name, fax and e-mail")
            << QByteArray("Ad Soyad;GSM;Faks;E-posta\r\nMehmet Ali Kaya;0532 111 22 33;"
                          "0312 444 55 67;m@example.org\r\n")
            << "MEHMET ALİ|KAYA||||||0532|1112233||"
            << QStringList{"E-posta: m@example.org", "Faks: 0312 444 55 67"};
        // telefonkod1 is empty and telefon1 holds the whole number, so it is split over the pair:
        // 0532 and 1234567.
        QTest::newRow("a number too long for telefon1 is read whole")
            << QByteArray("ad;telefonkod1;telefon1\r\nAli;;0532 123 45 67\r\n")
            << "ALİ|||||||0532|1234567||" << QStringList{};
        QTest::newRow("a value that fits its field stays as it is")
            << QByteArray("ad;telefonkod1;telefon1\r\nAli;+1 212;555-0100\r\n")
            << "ALİ|||||||+1 212|555-0100||" << QStringList{};
        // The number leaves the pair its own column names, and the mobile takes that pair. The
        // note gets the number as written, not a shortened one.
        QTest::newRow("a number that fits no pair goes whole to the note")
            << QByteArray("ad;telefon1;Cep\r\nAli;+1 (212) 204-34456;0532 111 22 33\r\n")
            << "ALİ|||||||0532|1112233||" << QStringList{"Telefon(1): +1 (212) 204-34456"};
    }
    void exports()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fields);
        QFETCH(QStringList, note);
        const ImportedContacts imported = importCsv(bytes);
        // QCOMPARE returns from the test when it fails, so front() below is not reached with an
        // empty list.
        QCOMPARE(imported.contacts.size(), std::size_t(1));
        const ContactValues &c = imported.contacts.front();
        // Sections 0 to 10 are the eleven fields before the note; the note is compared apart
        // because the order of its lines does not matter.
        QCOMPARE(lineOf(c).section(u'|', 0, 10), fields);
        QCOMPARE(sorted(c[Memo1].split(u'\n')), sorted(note));
    }

    void everyExportedNumberIsWholeOrInTheNote()
    {
        // Each number either fills a pair with all its digits or is in the note.
        const ImportedContacts imported =
            importCsv("ad;Telefon;Cep;İş Telefonu\r\nAli;+44 7700 900123;+49 151 23456789;"
                      "0212 555 12 34 - 105\r\n");
        const ContactValues &c = imported.contacts.front();
        // Blanks may move but digits may not get lost: 151 23456789 becomes 1512 3456789, with
        // seven digits in the last group.
        QCOMPARE(c[Telefonkod1] + u' ' + c[Telefon1], QStringLiteral("+49 1512 3456789"));
        QCOMPARE(c[Telefonkod2] + u' ' + c[Telefon2], QStringLiteral("+44 7700 900123"));
        // Both pairs are taken by now, and the number is expected whole, with its "- 105".
        QCOMPARE(c[Memo1], QStringLiteral("İş Telefonu: 0212 555 12 34 - 105"));
    }

    // A CSV is imported only when a column gives a name, a phone or an
    // address; any other (a bank statement, a list of e-mail addresses) is
    // refused with its columns and the hint to map them by hand.
    void aFileThatIsNoContactListIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("columns");
        QTest::newRow("no known column") << QByteArray("Müşteri;Mobil No\r\nAli;0532 111 22 33\r\n")
                                         << "\"Müşteri\", \"Mobil No\"";
        // "Açıklama" is a known header, meaning memo1, but a note does not make a contact list.
        QTest::newRow("bank statement: a note column alone")
            << QByteArray("Tarih;Açıklama;Tutar;Bakiye\r\n01.01.2027;Maaş;1000;5000\r\n")
            << "\"Tarih\", \"Açıklama\", \"Tutar\", \"Bakiye\"";
        QTest::newRow("a country and a postal code alone")
            << QByteArray("Ülke;Posta Kodu;E-posta\r\nTürkiye;06690;a@b.org\r\n")
            << "\"Ülke\", \"Posta Kodu\", \"E-posta\"";
        QTest::newRow("faxes alone")
            << QByteArray("Fax;Not\r\n0212 444 55 66;x\r\n") << "\"Fax\", \"Not\"";
    }
    void aFileThatIsNoContactListIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, columns);
        try {
            importCsv(bytes);
            // QFAIL records the failure and returns; it throws nothing the handler below could
            // catch.
            QFAIL("accepted");
        } catch (const ExchangeError &error) {
            QCOMPARE(error.line, 1);
            // The text before the list and the full stop after it pin both ends, so a column too
            // many or too few in the message fails the test.
            QVERIFY2(error.message().startsWith(QStringLiteral("kişi listesi gibi görünmüyor")) &&
                         error.message().contains(QStringLiteral("sütunlar: ") + columns + u'.') &&
                         error.message().contains(QStringLiteral("--columns")),
                     qPrintable(error.message()));
        }
    }

    // Each file has one column that counts beside "Tutar", which does not. A city is enough here,
    // while a country with a postal code is refused above.
    void aColumnOfANameAPhoneOrAPlaceIsEnough_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a phone") << QByteArray("GSM;Tutar\r\n0532 111 22 33;5\r\n");
        QTest::newRow("a company") << QByteArray("Firma;Tutar\r\nAcme;5\r\n");
        QTest::newRow("a city") << QByteArray("Şehir;Tutar\r\nBursa;5\r\n");
        QTest::newRow("a full name") << QByteArray("Ad Soyad;Tutar\r\nAli Kaya;5\r\n");
    }
    void aColumnOfANameAPhoneOrAPlaceIsEnough()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(importCsv(bytes).contacts.size(), std::size_t(1));
    }

    void columnsMappedByHand()
    {
        // The mapping wins over what a header means by itself: "Ad" would be the first name but is
        // sent to soyad. The key "müşteri" finds "Müşteri" in spite of its case, and the target
        // may be a header such as "Cep Telefonu" as well as a field name.
        const ImportedContacts imported =
            importCsv("Müşteri;Mobil No;Ad\r\nAli;0532 111 22 33;Veli\r\n",
                      {{QStringLiteral("müşteri"), QStringLiteral("ad")},
                       {QStringLiteral("Mobil No"), QStringLiteral("Cep Telefonu")},
                       {QStringLiteral("Ad"), QStringLiteral("soyad")}});
        QCOMPARE(lineOf(imported.contacts.front()).section(u'|', 0, 10),
                 QStringLiteral("ALİ|VELİ||||||0532|1112233||"));
        // The summary shows the header as the file spells it, not as the mapping does.
        QCOMPARE(imported.summary.columns.first(), QStringLiteral("\"Müşteri\" → ad"));
        try {
            // A mapping for a column the file does not have must be refused by name, not passed
            // over, or a mistyped header would go unnoticed.
            importCsv("ad\r\nAli\r\n", {{QStringLiteral("GSM"), QStringLiteral("telefon1")}});
            QFAIL("a column the header lacks was accepted");
        } catch (const ExchangeError &error) {
            QVERIFY(error.message().contains(QStringLiteral("\"GSM\"")));
        }
    }

    // A column mapped to "alma" is not taken at all, neither into a field
    // nor into the note; the row goes the long way, as any row not taken
    // as it is, and the short way must agree.
    void aColumnMappedToAlmaIsNotTaken()
    {
        QVERIFY(isKnownColumnName(QStringLiteral("alma")));
        const ImportedContacts imported =
            importCsv("ad;Bakiye;Not\r\nAli;1.250,00;kapıda\r\n",
                      {{QStringLiteral("Bakiye"), QStringLiteral("alma")}});
        // The whole line is compared, note included, so 1.250,00 would show here if it had reached
        // any field.
        QCOMPARE(lineOf(imported.contacts.front()), QStringLiteral("ALİ|||||||||||kapıda"));
        QVERIFY(imported.summary.columns.contains(QStringLiteral("\"Bakiye\" → alınmaz")));
    }

    // A second import of the same file adds nothing; a repeat within the
    // file is left out too; --keep-duplicates adds them.
    void repeatsAreLeftOut()
    {
        TempWorkDir dir;
        const QString table = dir.filePath("data1.cds");
        const ImportedRows rows =
            readContactRows("ad;soyad;telefon1\r\nAli;Kaya;5551234\r\nAyşe;Kaya;\r\n"
                            "Ali;Kaya;5551234\r\n",
                            {ContactFormat::Csv, {}});
        // Starts at a value no count can have, so the first check also proves that the call sets
        // it.
        int skipped = -1;
        QCOMPARE(appendToTableFile(table, rows.rows, {}, Duplicates::Skip, &skipped),
                 AppendResult::Appended);
        // Of three rows the third repeats the first: one is skipped and two are written.
        QCOMPARE(skipped, 1);
        QCOMPARE(tableLines(table).size(), 2);
        QCOMPARE(appendToTableFile(table, rows.rows, {}, Duplicates::Skip, &skipped),
                 AppendResult::Appended);
        // All three rows are now repeats. The result is still Appended although the table does not
        // grow, so only `skipped` tells that nothing was added.
        QCOMPARE(skipped, 3);
        QCOMPARE(tableLines(table).size(), 2);
        QCOMPARE(appendToTableFile(table, rows.rows, {}, Duplicates::Keep, &skipped),
                 AppendResult::Appended);
        QCOMPARE(skipped, 0);
        // Keep compares nothing: the two rows there and all three read, the repeat within the file
        // too, make five.
        QCOMPARE(tableLines(table).size(), 5);
    }

    // Türkiye's five digits for an address that names Türkiye; a code
    // without a country as the field holds it.
    void turkishPostalCodesAreExportedWithFiveDigits()
    {
        TempWorkDir dir;
        // Same codes with different countries: none, Türkiye spelled three ways, and another
        // country whose four digits must not be filled up.
        writeTable(dir.filePath("data1.cds"),
                   {contactOf({{Ad, "A"}, {Postakodu, "6690"}}),
                    contactOf({{Ad, "B"}, {Ulke, "TÜRKİYE"}, {Postakodu, "6690"}}),
                    contactOf({{Ad, "C"}, {Ulke, "Turkey"}, {Postakodu, "6690"}}),
                    contactOf({{Ad, "D"}, {Ulke, "tr"}, {Postakodu, "1010"}}),
                    contactOf({{Ad, "E"}, {Ulke, "DEUTSCHLAND"}, {Postakodu, "1010"}})});
        exportTableFile(dir.filePath("data1.cds"), dir.filePath("k.csv"), CsvWriter(';'));
        const QList<QByteArray> lines = fileBytes(dir.filePath("k.csv")).split('\n');
        QCOMPARE(lines[1].split(';')[6], QByteArray("6690"));
        QCOMPARE(lines[2].split(';')[6], QByteArray("06690"));
        QCOMPARE(lines[3].split(';')[6], QByteArray("06690"));
        QCOMPARE(lines[4].split(';')[6], QByteArray("01010"));
        QCOMPARE(lines[5].split(';')[6], QByteArray("1010"));
    }
};

// No application object is created, so a test added here must not need one, such as for an event
// loop. The .moc include has to stay below the class, because Q_OBJECT is used in a source file
// and not in a header.
QTEST_APPLESS_MAIN(TestCsvHeaders)
#include "test_csv_headers.moc"
