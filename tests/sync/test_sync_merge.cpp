// The parts of a sync that decide without the network: which table row is
// which synced contact, the field-by-field merge, and carrying a change into
// the server's card while every other line stays as it came.

#include "store/contact_table.h"
#include "sync/card_contact.h"
#include "sync/card_patch.h"
#include "sync/field_merge.h"
#include "sync/row_matching.h"

#include <QTest>

namespace {

using enum ContactField;

// The phone and the note are empty unless given, so two persons built with the same names differ
// only in what a test passes.
ContactValues person(const QString &ad, const QString &soyad, const QString &telefon1 = {},
                     const QString &memo = {})
{
    ContactValues contact;
    contact[Ad] = ad;
    contact[Soyad] = soyad;
    contact[Telefon1] = telefon1;
    contact[Memo1] = memo;
    return contact;
}

// Turns a name from a data row into its field by searching the schema. An unknown name aborts the
// whole run through qFatal, which does not return, so a misspelt row cannot pass unnoticed.
ContactField fieldNamed(const QString &name)
{
    for (const ContactFieldSpec &spec : contactSchema)
        if (spec.name == name)
            return spec.field;
    qFatal("no field %s", qPrintable(name));
}

// The card's lines that `after` lost and gained against `before`.
QPair<QStringList, QStringList> lineChanges(const QByteArray &before, const QByteArray &after)
{
    // The lines are compared as they stand in the file, without joining folded ones, so a changed
    // fold shows up as well.
    QStringList gone = QString::fromUtf8(before).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList came = QString::fromUtf8(after).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The loop runs over a copy because `gone` shrinks meanwhile. removeOne takes out a single
    // occurrence, so repeated lines are counted: a, a, b against a, c leaves a, b gone and c come.
    // A mere change of order is not seen.
    for (const QString &line : QStringList(gone))
        if (came.removeOne(line))
            gone.removeOne(line);
    return {gone, came};
}

// Holds what a careless rewrite would lose: a grouped and typed number, a third number without a
// type, a photo folded over two lines and an address with an extra part. The line ends must be
// CRLF, since lineChanges splits at them.
const QByteArray phoneCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:Yılmaz;Ayşe;Nur;Dr.;\r\n"
    "FN:Dr. Ayşe Nur Yılmaz\r\n"
    "item1.TEL;TYPE=CELL:+90 532 111 22 33\r\n"
    "TEL;TYPE=HOME:(0312) 418-18-18\r\n"
    "TEL:+90 216 555 44 33\r\n"
    "EMAIL:ayse@example.org\r\n"
    "NOTE:Eski not\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
    " AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n"
    "ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;Çankaya;Ankara;06100;\r\n"
    "END:VCARD\r\n";

} // namespace

// Each test calls the sync functions directly with values built in memory, so neither a server nor
// a contact file is needed. A slot ending in _data supplies the rows for the slot of the same name
// without it.
class TestSyncMerge : public QObject {
    Q_OBJECT

private slots:
    void patchesOnlyTheChangedProperty_data();
    void patchesOnlyTheChangedProperty();
    void patchedCardReadsBackAsTheTable();
    void merge_data();
    void merge();
    void matchesRows_data();
    void matchesRows();
    void newCardHasNameAndUid();
};

void TestSyncMerge::patchesOnlyTheChangedProperty_data()
{
    QTest::addColumn<QStringList>("fields"); // field=value, each changed in the table
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("came");

    // Only the number changes here, yet the whole value is written anew from code and number: +90
    // 532 comes back as 0532, followed by 9998877.
    QTest::newRow("first phone, group and type kept")
        << QStringList{"telefon1=9998877"} << QStringList{"item1.TEL;TYPE=CELL:+90 532 111 22 33"}
        << QStringList{"item1.TEL;TYPE=CELL:0532 9998877"};
    // The table's second phone has to be traced to the line written as (0312) 418-18-18, whose
    // brackets and dashes the new value does not keep.
    QTest::newRow("second phone found by its digits")
        << QStringList{"telefonkod2=0232", "telefon2=1112233"}
        << QStringList{"TEL;TYPE=HOME:(0312) 418-18-18"}
        << QStringList{"TEL;TYPE=HOME:0232 1112233"};
    // With code and number both empty the whole TEL line goes, rather than staying behind without
    // a value.
    QTest::newRow("emptied pair removes its number")
        << QStringList{"telefonkod2=", "telefon2="} << QStringList{"TEL;TYPE=HOME:(0312) 418-18-18"}
        << QStringList{};
    // The surname the user left keeps the server's case; FN follows N.
    QTest::newRow("given name: the rest of N and FN kept")
        << QStringList{"ad=FATMA"}
        << QStringList{"N:Yılmaz;Ayşe;Nur;Dr.;", "FN:Dr. Ayşe Nur Yılmaz"}
        << QStringList{"N:Yılmaz;FATMA;Nur;Dr.;", "FN:Dr. FATMA Nur Yılmaz"};
    QTest::newRow("both names") << QStringList{"ad=FATMA", "soyad=KAYA"}
                                << QStringList{"N:Yılmaz;Ayşe;Nur;Dr.;", "FN:Dr. Ayşe Nur Yılmaz"}
                                << QStringList{"N:KAYA;FATMA;Nur;Dr.;", "FN:Dr. FATMA Nur KAYA"};
    // As the export writes it: five digits in Türkiye, as stored without a country.
    QTest::newRow("postal code without a country, as stored")
        << QStringList{"postakodu=6690"}
        << QStringList{"ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;Çankaya;Ankara;06100;"}
        << QStringList{"ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;Çankaya;Ankara;6690;"};
    // The same 6690 as in the row before gains its leading zero because the country is now
    // Türkiye. The country itself fills the last part of ADR.
    QTest::newRow("Turkish postal code with its five digits")
        << QStringList{"postakodu=6690", "ulke=TÜRKİYE"}
        << QStringList{"ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;Çankaya;Ankara;06100;"}
        << QStringList{"ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;Çankaya;Ankara;06690;TÜRKİYE"};
    // The card has the district Çankaya as locality and the city Ankara as region. Once the
    // district is empty, the city moves into the locality and the region is left empty.
    QTest::newRow("city alone becomes the locality")
        << QStringList{"ilce=", "sehir=İZMİR"}
        << QStringList{"ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;Çankaya;Ankara;06100;"}
        << QStringList{"ADR;TYPE=HOME:;Kat 3;Atatürk Cad. 5;İZMİR;;06100;"};
    // The second line of the memo repeats the card's EMAIL. It must not reach NOTE, or the card
    // would hold the address twice.
    QTest::newRow("note without the import's lines")
        << QStringList{"memo1=Yeni not\nE-posta: ayse@example.org"} << QStringList{"NOTE:Eski not"}
        << QStringList{"NOTE:Yeni not"};
}

void TestSyncMerge::patchesOnlyTheChangedProperty()
{
    QFETCH(QStringList, fields);
    // The contact as read from the card is the starting point for both sides, so patchCard sees a
    // difference only in the fields the row names.
    const ContactValues shown = *contactOfCard(phoneCard, contactFields());
    ContactValues wanted = shown;
    std::vector<ContactField> changed;
    for (const QString &item : fields) {
        // The name is the part before the first equals sign and the value is all that follows.
        // "ad=FATMA" sets ad to FATMA, and "telefon2=" sets an empty value.
        const ContactField field = fieldNamed(item.section(u'=', 0, 0));
        wanted[field] = item.section(u'=', 1);
        changed.push_back(field);
    }
    // Comparing whole cards by line also catches damage to properties the row does not mention,
    // since every extra line gone or come fails the test.
    const auto [gone, came] = lineChanges(phoneCard, patchCard(phoneCard, shown, wanted, changed));
    QTEST(gone, "gone");
    QTEST(came, "came");
}

void TestSyncMerge::patchedCardReadsBackAsTheTable()
{
    const ContactValues shown = *contactOfCard(phoneCard, contactFields());
    ContactValues wanted = shown;
    wanted[Telefon1] = QStringLiteral("9998877");
    wanted[Sehir] = QStringLiteral("İZMİR");
    // The list of changed fields has to name both fields altered above. The comparison after it
    // covers all contact fields, so a side effect on another one would show.
    const QByteArray patched = patchCard(phoneCard, shown, wanted, {Telefon1, Sehir});
    QCOMPARE(*contactOfCard(patched, contactFields()), wanted);
}

void TestSyncMerge::merge_data()
{
    // One field, telefon1, at the last sync (base, before) and now on each side.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("serverNow");
    QTest::addColumn<int>("prefer");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("toServer");
    QTest::addColumn<int>("conflicts");

    // The enum values travel as int, a type that QTest columns take without registration; merge()
    // turns them back into Prefer.
    const int server = int(Prefer::Server);
    const int local = int(Prefer::Local);
    QTest::newRow("nothing changed") << "1"
                                     << "1"
                                     << "1" << server << "1" << false << 0;
    QTest::newRow("changed here") << "1"
                                  << "2"
                                  << "1" << server << "2" << true << 0;
    QTest::newRow("changed there") << "1"
                                   << "1"
                                   << "3" << server << "3" << false << 0;
    // Both sides reached 2 on their own, so there is no conflict, and the server already has the
    // value and needs nothing sent.
    QTest::newRow("same change both") << "1"
                                      << "2"
                                      << "2" << server << "2" << false << 0;
    QTest::newRow("both, server kept") << "1"
                                       << "2"
                                       << "3" << server << "3" << false << 1;
    // Preferring the local value still counts as a conflict; unlike in the row before, telefon1
    // now has to go to the server.
    QTest::newRow("both, local kept") << "1"
                                      << "2"
                                      << "3" << local << "2" << true << 1;
}

void TestSyncMerge::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, local);
    QFETCH(QString, serverNow);
    QFETCH(int, prefer);
    // `base` is passed twice, as the earlier state of the table and as that of the server. The
    // names are the same in all four contacts, so only telefon1 can differ.
    const MergedContact merged =
        mergeContact(person("A", "B", base), person("A", "B", local), person("A", "B", base),
                     person("A", "B", serverNow), Prefer(prefer));
    QTEST(merged.contact[Telefon1], "result");
    QTEST(std::find(merged.toServer.begin(), merged.toServer.end(), Telefon1) !=
              merged.toServer.end(),
          "toServer");
    QTEST(int(merged.conflicts.size()), "conflicts");
    // In the row "both, server kept" the result is 3, so the note must contain the 2 that was
    // typed here. With the local side preferred it must contain the 3.
    if (!merged.conflicts.empty()) {
        // The losing value is in the note, which both sides then take.
        QVERIFY(merged.contact[Memo1].contains(prefer == int(Prefer::Server) ? local : serverNow));
        // The note goes to the server even when the server's number wins, because the line with
        // the losing value is new there too.
        QVERIFY(std::find(merged.toServer.begin(), merged.toServer.end(), Memo1) !=
                merged.toServer.end());
    }
}

void TestSyncMerge::matchesRows_data()
{
    QTest::addColumn<std::vector<ContactValues>>("rows");
    QTest::addColumn<std::vector<ContactValues>>("synced");
    // One entry for each row: the index of its contact in `synced`, or -1 for a row that belongs
    // to none of them.
    QTest::addColumn<std::vector<int>>("match");

    const ContactValues ali = person("ALİ", "KAYA", "1112233");
    const ContactValues veli = person("VELİ", "DEMİR", "4445566");
    // The row for Veli comes first but its contact is second, hence 1, and the row for Ali gets 0.
    QTest::newRow("equal rows, any order")
        << std::vector{veli, ali} << std::vector{ali, veli} << std::vector{1, 0};
    QTest::newRow("changed number, same name")
        << std::vector{person("ALİ", "KAYA", "9999999")} << std::vector{ali} << std::vector{0};
    QTest::newRow("renamed, same number")
        << std::vector{person("ALİCAN", "KAYA", "1112233")} << std::vector{ali} << std::vector{0};
    // One contact deleted and another added where it stood: never the same.
    QTest::newRow("nothing shared is a new contact")
        << std::vector{veli} << std::vector{ali} << std::vector{-1};
    // Both rows share the name with the contact and neither has its number, so nothing decides
    // between them. Picking one could carry the wrong row's values into the card.
    QTest::newRow("two rows claim one contact: neither")
        << std::vector{person("ALİ", "KAYA", "1"), person("ALİ", "KAYA", "2")} << std::vector{ali}
        << std::vector{-1, -1};
    // Here two rows fit two contacts equally well, but all are equal, so any pairing is right as
    // long as no contact is given out twice.
    QTest::newRow("equal twins, one each")
        << std::vector{ali, ali} << std::vector{ali, ali} << std::vector{0, 1};
}

void TestSyncMerge::matchesRows()
{
    QFETCH(std::vector<ContactValues>, rows);
    QFETCH(std::vector<ContactValues>, synced);
    std::vector<const ContactValues *> contacts;
    // The loop variable must be a reference: the pointers have to lead to the elements of
    // `synced`, which stays unchanged while they are in use.
    for (const ContactValues &contact : synced)
        contacts.push_back(&contact);
    // The last argument has one entry for each contact, all null pointers, because the vector's
    // size constructor sets them so.
    QTEST(matchRows(rows, contacts, std::vector<const ContactValues *>(synced.size())), "match");
}

void TestSyncMerge::newCardHasNameAndUid()
{
    ContactValues contact = person("AYŞE", "YILMAZ", "4181818");
    contact[Telefonkod1] = QStringLiteral("0312");
    // Stored without its leading zero, the code must appear as 06100 on the card because the
    // country is Türkiye, and read back as 6100 for the final comparison to hold.
    contact[Postakodu] = QStringLiteral("6100");
    contact[Ulke] = QStringLiteral("TÜRKİYE");
    const QByteArray card = newCard(contact, QStringLiteral("u-1"));
    // The start is compared as a whole, so the order of the properties and the three empty parts
    // at the end of N count as well.
    QVERIFY(card.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u-1\r\nN:YILMAZ;AYŞE;;;\r\n"));
    QVERIFY(card.contains("06100"));
    QCOMPARE(*contactOfCard(card, contactFields()), contact);
}

QTEST_GUILESS_MAIN(TestSyncMerge)
#include "test_sync_merge.moc"
