// From what a file holds to the twelve fields: names, address parts, postal
// codes, telephone numbers, capitals by Turkish rules, cutting with the rest
// kept in the note, labelled note lines, and the CSV columns and cells.

#include "exchange/contact_import.h"
#include "exchange/phone_number.h"
#include "platform/data/turkish_case.h"
#include "tests/exchange/exchange_fixtures.h"

#include <QStringEncoder>
#include <QTest>

// Feeds vCards and CSV files, written out as bytes, to readContacts() and compares the
// ContactValues and the summary that come back; the telephone tests also call splitPhoneNumber()
// directly, and one test calls turkishUpper(). Most tests come in twos: Qt Test runs the function
// ending in _data first to fill a table, then the test itself once for each row, where QFETCH
// takes the columns by name. The helpers in the unnamed namespace wrap the input and reduce the
// result to one contact or to text. The tests share no fields, so each builds its own input. The
// declaration here is needed because CsvOptions is the type of a table column.
Q_DECLARE_METATYPE(CsvOptions)

namespace {

using enum ContactField;

// "code|number|extension", or "note" for a number that is not split.
QString partsText(const std::optional<PhoneParts> &parts)
{
    // The bars stay when a part is empty, so a number without an extension gives "0532|1234567|"
    // and one without an area code "|4445566|". That keeps an empty part apart from a refused
    // number, which gives "note".
    return parts ? parts->areaCode + u'|' + parts->number + u'|' + parts->extension
                 : QStringLiteral("note");
}

// The numbers the quick reading splits otherwise than the library (the
// first ten, with both splits).
struct ReadingComparison {
    // Grows over all calls of compare() on one object; an empty list at the end is what the tests
    // take as agreement.
    QStringList texts;

    // Splits the same text twice with the sizes of the first pair, 8 and 12, and compares the
    // results as text. Two refusals are both "note" and so count as agreement, while a refusal
    // against a split counts as a difference.
    void compare(const QString &text)
    {
        const QString quick = partsText(splitPhoneNumber(text, 8, 12, PhoneReading::Quick));
        const QString library = partsText(splitPhoneNumber(text, 8, 12, PhoneReading::LibraryOnly));
        // The limit of ten only keeps the failure message short. Comparing goes on after it, but
        // nothing more is added.
        if (quick != library && texts.size() < 10)
            texts << text + QStringLiteral(": ") + quick + QStringLiteral(" / ") + library;
    }
};

ImportedContacts importVCard(const QByteArray &body)
{
    return readContacts("BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n",
                        {ContactFormat::VCard, {}});
}

// Any count of contacts other than one gives empty values. A test that expects filled fields then
// fails on its comparison, instead of reading the front of an empty list.
ContactValues onlyContact(const ImportedContacts &imported)
{
    return imported.contacts.size() == 1 ? imported.contacts.front() : ContactValues{};
}

// 100 KB of a number written again and again.
QByteArray longDigits()
{
    // The piece is 15 characters with its blank, so 7000 of them make 105,000, and trimming the
    // last blank leaves 104,999. Without the trimming, the expected note would end in a blank that
    // a reader may drop from the value.
    return QByteArray("0532 111 22 33 ").repeated(7000).trimmed();
}

// An empty note gives a list of one empty string, not an empty list, so a caller that wants no
// lines for no note has to ask isEmpty() first.
QStringList noteLines(const ContactValues &contact)
{
    return contact[Memo1].split(u'\n');
}

// By default a row that cannot be read is skipped and named in the summary. With strict set, the
// tests expect an ExchangeError with the line instead. Some faults, such as a file with nothing to
// store, raise the error either way.
ImportedContacts importCsv(const QByteArray &bytes, const CsvOptions &options = {},
                           bool strict = false)
{
    return readContacts(bytes, {ContactFormat::Csv, options, strict});
}

} // namespace

// Qt Test finds the tests by their being private slots, so a function moved out of that section
// would no longer run. A name ending in _data marks a table for the slot of the same name without
// the ending; the two have to be renamed together.
class TestContactMapping : public QObject {
    Q_OBJECT
private slots:
    // The first pair of fields (8 + 12 characters) unless told; "note": the
    // number is not split and goes whole into the note.
    void telephoneNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pair");
        QTest::addColumn<QString>("parts"); // "code|number|extension", or "note"
        // Pair 1 stands for fields of 8 and 12 characters, pair 2 for 9 and 15. The texts go
        // through fromUtf8 because some hold Turkish letters.
        const auto row = [](const char *name, const char *text, const char *parts, int pair = 1) {
            QTest::newRow(name) << QString::fromUtf8(text) << pair << QString::fromUtf8(parts);
        };
        // However the prefix is written (+90, 0090, 0 or none), a Turkish number comes out as its
        // area code with one leading 0 and seven digits, without blanks.
        row("mobile, +90", "+90 532 123 45 67", "0532|1234567|");
        row("mobile, 0 and blanks", "0532 123 45 67", "0532|1234567|");
        row("brackets and a leading 0", "0 (555) 987 65 43", "0555|9876543|");
        row("0090 and dashes", "0090-312-444-55-66", "0312|4445566|");
        row("area code in brackets", "(0312) 222 33 44", "0312|2223344|");
        row("+90 with the area code in brackets", "+90 (216) 555 01 02", "0216|5550102|");
        row("0850", "0850 222 00 00", "0850|2220000|");
        row("without a prefix", "5321234567", "0532|1234567|");
        row("444 number, no area code", "444 55 66", "|4445566|");
        row("tel: URI", "tel:+90-216-555-0102", "0216|5550102|");
        row("TEL: URI in capitals, blanks around", " TEL: +90 216 555 01 02\t", "0216|5550102|");
        row("extension, ext", "0312 444 55 66 ext 12", "0312|4445566|12");
        // What follows the dash is taken as an extension because a complete number stands before
        // it. More digits after blanks alone, as in the "too long" row, are not split off.
        row("extension after a dash", "0212 555 12 34 - 105", "0212|5551234|105");
        row("extension, dahili", "0212 555 12 34 dahili 105", "0212|5551234|105");
        row("extension after a slash", "0212 555 12 34 / 105", "0212|5551234|105");
        row("extension, dah.", "0212 555 12 34 dah. 105", "0212|5551234|105");
        row("extension of vCard 4.0", "tel:+90-212-555-1234;ext=105", "0212|5551234|105");
        // A foreign number keeps its plus sign, country code and area code together in the code
        // part. "+44 7700" is exactly 8 characters, the most that the first pair's code holds.
        row("United Kingdom, films' mobile range", "+44 7700 900123", "+44 7700|900123|");
        row("London", "+44 20 7946 0958", "+44 20|79460958|");
        // The split falls after 1512, not after 151 where the blank was written: the library's
        // area code decides, not the spacing. "+49 1512" again fills the 8 characters.
        row("Germany, mobile", "+49 151 23456789", "+49 1512|3456789|");
        // "+49 33203" has 9 characters and the first pair's code holds 8, so the blank goes and
        // "+4933203" fits. The second pair holds 9, and there the blank stays.
        row("Germany, 5-digit area code, no room for the blank", "+49 33203 12345",
            "+4933203|12345|");
        row("Germany, 5-digit area code, second pair", "+49 33203 12345", "+49 33203|12345|", 2);
        row("Italy keeps its leading 0", "+39 06 1234 5678", "+39 06|12345678|");
        row("United States", "+1-415-528-4164", "+1 415|5284164|");
        row("United States, 00 and brackets", "001 (212) 204-3445", "+1 212|2043445|");
        // One digit too many, so there is no area code to split off. Without blanks and brackets
        // "+121220434456" still has 13 characters, more than the 12 of the first pair, so the
        // number is refused; the second pair's 15 take it whole in the next row.
        row("too many digits for the United States", "+1 (212) 204-34456", "note");
        row("too many digits for the United States, second pair: whole without blanks",
            "+1 (212) 204-34456", "|+121220434456|", 2);
        // These 12 characters just fit the number field, so the dashes stay. With brackets and a
        // blank the same kind of number has 14, and the separators are removed to make it fit.
        row("local number of elsewhere, as written", "905-555-1234", "|905-555-1234|");
        row("local number of elsewhere, without its brackets to fit", "(905) 555-1234",
            "|9055551234|");
        // Not a valid number, so no area code is split off. As written it has 14 characters;
        // without blanks it has 11 and goes whole into the number part.
        row("invalid Turkish number with +90, not split", "+90 112 345 67", "|+9011234567|");
        row("no Turkish area code starts with 1: not split", "0112 345 67 89", "|01123456789|");
        row("letters", "555-CALL", "note");
        row("words", "arayınız", "note");
        // 17 digits exceed the 12 characters of the number part even without blanks, so nothing
        // can be stored without cutting.
        row("too long", "0212 555 12 34 55 66 77", "note");
        row("short number as written", "112", "|112|");
        // Longer than 64 characters: no number, whatever it holds.
        row("64 characters, a number", ("0532" + QByteArray(53, ' ') + "1112233").constData(),
            "0532|1112233|");
        // Only one blank more than in the row above: 4 + 54 + 7 = 65 characters instead of 64. The
        // digits are the same, so the difference comes from the length alone.
        row("65 characters: no number", ("0532" + QByteArray(54, ' ') + "1112233").constData(),
            "note");
    }
    void telephoneNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, pair);
        QFETCH(QString, parts);
        // These sizes have to agree with the field lengths that the expected parts in the table
        // were worked out for.
        const int codeSize = pair == 1 ? 8 : 9;
        const int numberSize = pair == 1 ? 12 : 15;
        // Each row runs through both readings, so the table fixes what the library's way gives as
        // well as the quick way, and not just that the two agree.
        for (const PhoneReading reading : {PhoneReading::Quick, PhoneReading::LibraryOnly}) {
            QCOMPARE(partsText(splitPhoneNumber(text, codeSize, numberSize, reading)), parts);
        }
    }

    // Plain numbers of fewer than ten digits are read without the library's
    // parser. For every length and every start of up to four digits (Türkiye's
    // numbering plan tells its numbers by their first three), with tails of
    // low, high and mixed digits and of fours (a 444 number after the start:
    // 0, 90), and with the mixed tail in the forms people
    // write them (blanks, brackets round the area code, a dash or slash
    // before the last digits as before an extension), the quick reading
    // gives what the library gives.
    void shortNumbersAsTheLibraryReadsThem()
    {
        // Five digits are the longest tail needed: the longest number has nine digits, of which
        // four are the start. Shorter numbers take only the left part of a tail.
        const QString tails[] = {QStringLiteral("00000"), QStringLiteral("99999"),
                                 QStringLiteral("44444"), QStringLiteral("51736")};
        ReadingComparison differing;
        const auto compare = [&](const QString &text) { differing.compare(text); };
        for (int length = 1; length <= 9; ++length) {
            // A number shorter than four digits is all start. The loop below then gives 10 to the
            // power of that length, such as 100 starts for two digits and 10,000 from four digits
            // on.
            const int startLength = std::min(length, 4);
            int starts = 1;
            for (int i = 0; i < startLength; ++i)
                starts *= 10;
            for (int start = 0; start < starts; ++start) {
                // Padding with zeros brings in the starts that begin with 0: 53 becomes "0053", so
                // numbers beginning with 0 or 00 are tried too.
                const QString head = QString::number(start).rightJustified(startLength, u'0');
                for (const QString &tail : tails) {
                    // For length 7, start 532 and the tail 51736 this gives "0532" + "517", that
                    // is "0532517".
                    const QString digits = head + tail.left(length - startLength);
                    compare(digits);
                    // Only the mixed tail is written in the four further forms, which keeps the
                    // number of texts down. Without digits after the start there would be nothing
                    // to put behind the bracket, dash or slash.
                    if (length > startLength && tail == tails[3]) {
                        const QString rest = digits.sliced(startLength);
                        compare(head + u' ' + rest);
                        compare(u'(' + head + QStringLiteral(") ") + rest);
                        compare(head + QStringLiteral(" - ") + rest);
                        compare(head + u'/' + rest);
                    }
                    // Up to four digits the tail is cut to nothing, so the other tails would only
                    // repeat the same text.
                    if (length == startLength)
                        break; // no tail
                }
            }
        }
        // Checked once after all 411,110 texts: 11,110 of one to four digits, and 5 lengths x
        // 10,000 starts x 8 forms for the longer ones. The message lists the first differences
        // with both splits.
        QVERIFY2(differing.texts.isEmpty(), qPrintable(differing.texts.join(u'\n')));
    }

    // Ten-digit Turkish numbers are decided by their first three digits where
    // the numbering plan does so, and by the library's word, remembered by
    // their first six digits, where it does not: for every start of five
    // digits, and of six where only some numbers are valid, with tails of
    // low, high and mixed digits, in order (what is remembered of one number
    // must hold for the next), the quick reading gives what the library gives.
    void tenDigitTurkishNumbersAsTheLibraryReadsThem()
    {
        // Five digits each, to bring a start of five digits to ten.
        const QString tails[] = {QStringLiteral("00000"), QStringLiteral("99999"),
                                 QStringLiteral("51736")};
        ReadingComparison differing;
        // Begins at 10000 because the 0 in front is added as the prefix; a start with a zero of
        // its own would be another kind of number. 90,000 starts with three tails make 270,000
        // numbers.
        for (int start = 10000; start < 100000; ++start)
            for (const QString &tail : tails)
                differing.compare(u'0' + QString::number(start) + tail);
        // Here the start runs over six digits, 561000 to 561999 and 592000 to 592999, so the three
        // numbers of one start share their first six digits. An answer remembered from the first
        // is thus put to the test by the other two. Four digits of the tail complete the ten.
        for (const int partly : {561, 592})
            for (int start = partly * 1000; start < (partly + 1) * 1000; ++start)
                for (const QString &tail : tails)
                    differing.compare(QStringLiteral("+90 ") + QString::number(start) +
                                      tail.left(4));
        QVERIFY2(differing.texts.isEmpty(), qPrintable(differing.texts.join(u'\n')));
    }

    // A number takes the first free pair it fits (the second pair's fields
    // are longer); one that fits none goes whole to the note, and the next
    // one takes the pair; nothing stored is ever a cut number. Faxes and
    // pagers go to the note; several numbers in one value are each a number.
    void numbersIntoPairsOrTheNote_data()
    {
        QTest::addColumn<QByteArray>("lines");
        // The first two entries stand for the pairs even when these are empty, and then read "|".
        QTest::addColumn<QStringList>("pairsAndNote"); // "code|number" twice, then note lines
        // Without its separators the first number still has 18 characters, too many for either
        // pair, so it goes to the note and leaves both free. The British and German numbers then
        // fill them, and the last number, which would fit, finds no free pair and is kept as
        // written, extension included.
        QTest::newRow("fits no pair")
            << QByteArray("TEL:+1 (212) 204-3445678901\r\nTEL:+44 7700 900123\r\n"
                          "TEL:+49 151 23456789\r\nTEL:0212 555 12 34 - 105\r\n")
            << QStringList{"+44 7700|900123", "+49 1512|3456789",
                           "Telefon: +1 (212) 204-3445678901", "Telefon: 0212 555 12 34 - 105"};
        // The first number is 13 characters long: too long for the 12 of the first pair, but not
        // for the 15 of the second. The first pair stays free, and the later number takes it, so
        // the order of the pairs is not the order in the card.
        QTest::newRow("fits only the second pair")
            << QByteArray("TEL:+905507241781\r\nTEL:0532 111 22 33\r\n")
            << QStringList{"0532|1112233", "|+905507241781"};
        // The fax and the pager take no pair although both numbers would fit; the mobile number,
        // last in the card, therefore lands in the first pair.
        QTest::newRow("fax and pager")
            << QByteArray("TEL;TYPE=FAX,WORK:0212 444 55 66\r\nTEL;PAGER:0532 111 22 33\r\n"
                          "TEL;TYPE=CELL:0533 222 33 44\r\n")
            << QStringList{"0533|2223344", "|", "Telefon (faks): 0212 444 55 66",
                           "Telefon (çağrı cihazı): 0532 111 22 33"};
        // A type beginning with X- is the user's own label and is kept in the note with the number
        // of the pair it belongs to. VOICE is no such label and leaves no line.
        QTest::newRow("labels of the user's own")
            << QByteArray(
                   "TEL;TYPE=X-Yazlık:0252 316 11 22\r\nTEL;X-Dükkan;VOICE:0532 111 22 33\r\n")
            << QStringList{"0252|3161122", "0532|1112233", "Telefon(1) etiketi: Yazlık",
                           "Telefon(2) etiketi: Dükkan"};
        QTest::newRow("two numbers in one value")
            << QByteArray("TEL:0532 111 22 33;0212 444 55 66\r\n")
            << QStringList{"0532|1112233", "0212|4445566"};
        // A semicolon separates numbers in the row above, but here it begins a parameter of the
        // tel: URI. Taken as a second number, 105 would occupy the second pair.
        QTest::newRow("an extension after a semicolon is no second number")
            << QByteArray("TEL;VALUE=uri:tel:+90-212-555-1234;ext=105\r\n")
            << QStringList{"0212|5551234", "|", "Telefon(1) dahili: 105"};
    }
    void numbersIntoPairsOrTheNote()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, pairsAndNote);
        const ContactValues c = onlyContact(importVCard("N:Smith;John\r\n" + lines));
        QStringList got{c[Telefonkod1] + u'|' + c[Telefon1], c[Telefonkod2] + u'|' + c[Telefon2]};
        // Needed because noteLines() gives one empty line for an empty note, which the rows
        // without a note do not list.
        if (!c[Memo1].isEmpty())
            got += noteLines(c);
        QCOMPARE(got, pairsAndNote);
    }

    // A value far too long for a number goes whole to the note at once (the
    // library would take minutes over it), from a card and from a CSV cell.
    void longPhoneValueGoesWholeToTheNote_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The format travels as an int and is cast back in the test, since only CsvOptions is
        // declared as a metatype here.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("label");
        const QByteArray digits = longDigits();
        QTest::newRow("vCard") << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Uzun;\r\nTEL:" + digits +
                                      "\r\nEND:VCARD\r\n"
                               << int(ContactFormat::VCard) << "Telefon";
        // In a CSV the note's label follows the column: telefon1 gives "Telefon(1)", while a
        // mobile column keeps its own heading "Cep".
        QTest::newRow("CSV") << "ad;telefon1\r\nUzun;" + digits + "\r\n"
                             << int(ContactFormat::Csv) << "Telefon(1)";
        QTest::newRow("CSV, a mobile column") << "ad;Cep\r\nUzun;" + digits + "\r\n"
                                              << int(ContactFormat::Csv) << "Cep";
    }
    void longPhoneValueGoesWholeToTheNote()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, format);
        QFETCH(QString, label);
        const ContactValues c = onlyContact(readContacts(file, {ContactFormat(format), {}}));
        QCOMPARE(c[Telefon1], QString());
        // The whole text is compared, so a single lost or cut character fails the test.
        QCOMPARE(c[Memo1], label + QStringLiteral(": ") + QString::fromLatin1(longDigits()));
    }

    void cardFieldsWhereTheyBelong()
    {
        const ImportedContacts imported = importVCard(
            "N:yılmaz;ali;Rıza;Dr.;\r\n"
            "ADR;TYPE=HOME:;Daire 4;Atatürk Cad. 5\\nKat 2;Kadıköy;İstanbul;34710;Türkiye\r\n"
            "TEL;TYPE=CELL:+90 532 111 22 33\r\nTEL:(0216) 444 55 66\r\nTEL:0312 000 00 00\r\n"
            "EMAIL:ali@example.org\r\nORG:Firma;Muhasebe\r\nBDAY:1980-03-22\r\n"
            "NOTE:Eski müşteri\\, önemli\r\n");
        const ContactValues c = onlyContact(imported);
        QCOMPARE(c[Ad], QStringLiteral("ALİ"));
        QCOMPARE(c[Soyad], QStringLiteral("YILMAZ"));
        // The street comes first and the extended address after it, though the card gives them the
        // other way round. The escaped \n inside the street becomes a real line break.
        QCOMPARE(c[Adres], QStringLiteral("Atatürk Cad. 5\nKat 2\nDaire 4"));
        // With both locality and region filled, the locality is the district and the region the
        // city; localityAloneIsTheCity() covers the other case.
        QCOMPARE(c[Ilce], QStringLiteral("KADIKÖY"));
        QCOMPARE(c[Sehir], QStringLiteral("İSTANBUL"));
        QCOMPARE(c[Ulke], QStringLiteral("TÜRKİYE"));
        QCOMPARE(c[Postakodu], QStringLiteral("34710"));
        QCOMPARE(c[Telefonkod1] + u' ' + c[Telefon1], QStringLiteral("0532 1112233"));
        QCOMPARE(c[Telefonkod2] + u' ' + c[Telefon2], QStringLiteral("0216 4445566"));
        // The card's own NOTE stands first although it is its last line; the labelled lines
        // follow. The third telephone number is here because the first two have taken both pairs.
        QCOMPARE(noteLines(c), (QStringList{"Eski müşteri, önemli", "İkinci ad: Rıza", "Ön ek: Dr.",
                                            "Telefon: 0312 000 00 00", "E-posta: ali@example.org",
                                            "Kurum: Firma, Muhasebe", "Doğum günü: 22.03.1980"}));
        // Six, not seven: the text of NOTE was a note already and does not count as moved.
        QCOMPARE(imported.summary.movedToNote, 6);
        QCOMPARE(imported.summary.imported, 1);
    }

    // A line that is no property (old Evolution's bare FN) is named in the
    // summary with its line; the card keeps its name and numbers.
    void cardWithALineThatIsNoPropertyIsKept()
    {
        const ImportedContacts imported = importVCard("N:Kaya;Ece\r\nFN\r\nTEL:0532 111 22 33\r\n"
                                                      "X-messaging/xmpp-All:ece@jabber.org\r\n");
        const ContactValues c = onlyContact(imported);
        // lineOf() gives the twelve fields with bars between them, so one comparison also shows
        // that nothing strayed into a field that should be empty.
        QCOMPARE(lineOf(c), QStringLiteral("ECE|KAYA||||||0532|1112233|||"
                                           "Anlık ileti (Jabber): ece@jabber.org"));
        QVERIFY2(imported.summary.text().contains(
                     QStringLiteral("Okunamayan satır: 1 (atlandı, kişinin geri kalanı alındı)\n"
                                    "  satır 4: \"ad:değer\" biçiminde")),
                 qPrintable(imported.summary.text()));
        QCOMPARE(imported.summary.read, 1);
        // Only the line was left out, not the card, so it must not appear among the skipped
        // contacts.
        QVERIFY(imported.summary.skipped.empty());
    }

    void localityAloneIsTheCity()
    {
        const ContactValues c =
            onlyContact(importVCard("N:Kaya;Ece\r\nADR:;;Cadde 1;Bursa;;;\r\n"));
        // The region is empty, so Bursa moves up from district to city and the district stays
        // empty.
        QCOMPARE(c[Ilce], QString());
        QCOMPARE(c[Sehir], QStringLiteral("BURSA"));
    }

    // The field holds a number: a code it cannot give back as written goes
    // whole to the note, but for Türkiye's leading zero (the editor's rule).
    void postalCodeTheFieldCannotGiveBackGoesToTheNote_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("note");
        const auto row = [](const char *tag, const char *code, const char *country,
                            const char *stored, const char *note) {
            QTest::newRow(tag) << QString::fromUtf8(code) << QString::fromUtf8(country)
                               << QString::fromUtf8(stored) << QString::fromUtf8(note);
        };
        // With no country given, the code is treated as Turkish and may lose its zero. The same
        // zero with a country abroad, as for Dresden and Rome below, sends the code to the note.
        row("Türkiye's leading zero is lost, as in the editor", "06100", "", "6100", "");
        row("Türkiye named", "06100", "Türkiye", "6100", "");
        row("Türkiye as TR", "06100", "tr", "6100", "");
        row("blank around it", " 94043", "USA", "94043", "");
        row("Dresden", "01327", "Deutschland", "", "Posta Kodu: 01327");
        row("Rome", "00100", "Italia", "", "Posta Kodu: 00100");
        row("abroad without a leading zero", "10115", "Deutschland", "10115", "");
        row("ZIP+4", "27613-3502", "", "", "Posta Kodu: 27613-3502");
        row("letters", "G1V 2M2", "", "", "Posta Kodu: G1V 2M2");
        // The largest unsigned 32-bit number is 4,294,967,295, so these eleven digits would
        // overflow the field.
        row("beyond 32 bits", "99999999999", "", "", "Posta Kodu: 99999999999");
    }
    void postalCodeTheFieldCannotGiveBackGoesToTheNote()
    {
        QFETCH(QString, code);
        QFETCH(QString, country);
        QFETCH(QString, stored);
        QFETCH(QString, note);
        // Each row is tried as a card and as a CSV, so both ways in must follow the same rule. In
        // ADR the code is the sixth part and the country the seventh.
        const ContactValues card = onlyContact(
            importVCard("N:A;B\r\nADR:;;;;;" + code.toUtf8() + ";" + country.toUtf8() + "\r\n"));
        QCOMPARE(card[Postakodu], stored);
        QCOMPARE(card[Memo1], note);
        // In a CSV the country's column may come after the code's.
        const ContactValues row = onlyContact(importCsv(
            "ad;Posta Kodu;Ülke\r\nA;\"" + code.toUtf8() + "\";" + country.toUtf8() + "\r\n"));
        QCOMPARE(row[Postakodu], stored);
        QCOMPARE(row[Memo1], note);
    }

    void longValuesAreCutAndTheRestKept()
    {
        const ImportedContacts imported =
            importVCard("N:Abdurrahmangazioğullarından;Muhammed Mustafa Kemalettin\r\n"
                        "TEL:+1 (919) 676-9515 ext. 1234\r\n");
        const ContactValues c = onlyContact(imported);
        // The field holds 20 characters: 8 + 1 + 7 + 1 + 3. The cut falls inside the word, and the
        // note goes on with the very next letter, so both pieces put together give the whole name
        // in capitals.
        QCOMPARE(c[Ad], QStringLiteral("MUHAMMED MUSTAFA KEM"));
        QCOMPARE(c[Soyad], QStringLiteral("ABDURRAHMANGAZİOĞULL"));
        // A number is never cut: its extension has a line of its own.
        QCOMPARE(c[Telefonkod1] + u'|' + c[Telefon1], QStringLiteral("+1 919|6769515"));
        QCOMPARE(noteLines(c), (QStringList{"Ad (devamı): ALETTİN", "Soyad (devamı): ARINDAN",
                                            "Telefon(1) dahili: 1234"}));
        // The two names. The extension that moved to the note does not count as a cut.
        QCOMPARE(imported.summary.cut, 2);
    }

    void foreignNumberLosesItsSeparatorsOnlyWhenTooLong()
    {
        const ContactValues c =
            onlyContact(importVCard("N:A;B\r\nTEL:(905) 555-1234\r\nTEL:(905) 666-1234\r\n"));
        QCOMPARE(c[Telefon1], QStringLiteral("9055551234"));     // 14 characters, 12 fit
        QCOMPARE(c[Telefon2], QStringLiteral("(905) 666-1234")); // fits in 15
    }

    void formattedNameWhenThereIsNoN()
    {
        const ContactValues c = onlyContact(importVCard("FN:Frank Dawson\r\n"));
        // Without N the names come from FN, here split at its blank.
        QCOMPARE(c[Ad], QStringLiteral("FRANK"));
        QCOMPARE(c[Soyad], QStringLiteral("DAWSON"));
    }

    void whatIsLeftOutIsCounted()
    {
        const ImportedContacts imported =
            readContacts("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:x\r\nUID:1\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\nFN:B "
                         "A\r\nPHOTO;ENCODING=b:AAAA\r\nEND:VCARD\r\n",
                         {ContactFormat::VCard, {}});
        // The first card has only PRODID and UID and is counted as empty, so the two cards read
        // are made up of one imported and one empty.
        QCOMPARE(imported.summary.read, 2);
        QCOMPARE(imported.summary.imported, 1);
        QCOMPARE(imported.summary.skippedEmpty, 1);
        // The photo is counted on its own and not among the others below.
        QCOMPARE(imported.summary.skippedBinary, 1);
        // PRODID, UID; VERSION says nothing of the contact and FN only repeats N.
        QCOMPARE(imported.summary.skippedOther, 2);
        QVERIFY(imported.summary.text().contains(QStringLiteral("Aktarılan kişi: 1")));
    }

    // What people keep on a contact goes to a labelled note line, nothing dropped.
    void keptValuesAsNoteLines_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("note");
        // The lines come without their last CRLF, which the test adds; a row of two lines writes
        // the break between them itself.
        const auto row = [](const char *tag, const char *lines, const char *note) {
            QTest::newRow(tag) << QByteArray(lines) << QString::fromUtf8(note);
        };
        row("BDAY, basic", "BDAY:19850412", "Doğum günü: 12.04.1985");
        row("BDAY, extended", "BDAY;VALUE=date:1985-04-12", "Doğum günü: 12.04.1985");
        // The time is dropped and the date is not moved to another time zone: 23:10 UTC would
        // already be the 16th in Türkiye, but the note says the 15th.
        row("BDAY with a time", "BDAY:1953-10-15T23:10:00Z", "Doğum günü: 15.10.1953");
        row("BDAY without a year", "BDAY:--0412", "Doğum günü: 12.04");
        row("BDAY without a year, extended", "BDAY:--04-12", "Doğum günü: 12.04");
        row("BDAY as text", "BDAY;VALUE=text:circa 1800", "Doğum günü: circa 1800");
        row("BDAY, year and month", "BDAY:1985-04", "Doğum günü: 04.1985");
        // There is no month 13, so the value is kept as written rather than dropped or guessed at.
        row("BDAY that is no date", "BDAY:19851312", "Doğum günü: 19851312");
        row("ANNIVERSARY", "ANNIVERSARY:20090808T1430-0500", "Yıldönümü: 08.08.2009");
        // The Apple rows that follow tie two lines together by their group: the X-ABLabel of item1
        // names the X-ABDATE of item1. A label wrapped in _$!< and >!$_ is one of Apple's own and
        // is translated; any other label stays as the user wrote it.
        row("X-MS-ANNIVERSARY", "X-MS-ANNIVERSARY:20110113", "Yıldönümü: 13.01.2011");
        row("Apple's anniversary",
            "item1.X-ABDATE:1975-03-01\r\nitem1.X-ABLabel:_$!<Anniversary>!$_",
            "Yıldönümü: 01.03.1975");
        row("NICKNAME", "NICKNAME:Johny,JD", "Takma ad: Johny, JD");
        row("Android's nickname",
            "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Nick;1;;;;;;;;;;;;;",
            "Takma ad: Nick");
        row("ORG", "ORG:Firma;Muhasebe", "Kurum: Firma, Muhasebe");
        row("TITLE", "TITLE:Müdür", "Unvan: Müdür");
        row("URL", "URL:http\\://www.example.org", "Web: http://www.example.org");
        row("labelled URL", "item5.URL:http\\://x.org\r\nitem5.X-ABLabel:_$!<HomePage>!$_",
            "Web (ana sayfa): http://x.org");
        row("IMPP", "IMPP:xmpp:ali@example.org", "Anlık ileti: xmpp:ali@example.org");
        row("X-SKYPE", "X-SKYPE:ali.kaya", "Anlık ileti (Skype): ali.kaya");
        row("X-AIM", "X-AIM;TYPE=HOME:johnny5@aol.com", "Anlık ileti (AIM): johnny5@aol.com");
        row("X-JABBER", "X-JABBER:ali@jabber.org", "Anlık ileti (Jabber): ali@jabber.org");
        row("X-SOCIALPROFILE", "X-SOCIALPROFILE;TYPE=twitter:https://twitter.com/ali",
            "Sosyal ağ (twitter): https://twitter.com/ali");
        row("RELATED", "RELATED;TYPE=spouse;VALUE=text:Ayşe", "Yakını (eşi): Ayşe");
        row("Apple's related name",
            "item2.X-ABRELATEDNAMES:Jenny\r\nitem2.X-ABLabel:_$!<Spouse>!$_",
            "Yakını (eşi): Jenny");
        row("related name with a label of its own",
            "item2.X-ABRELATEDNAMES:Can\r\nitem2.X-ABLabel:kuzeni", "Yakını (kuzeni): Can");
        row("X-SPOUSE", "X-EVOLUTION-SPOUSE:Maria", "Yakını (eşi): Maria");
        row("X-MANAGER", "X-MS-MANAGER:Big Blue", "Yakını (yöneticisi): Big Blue");
        row("X-ASSISTANT", "X-EVOLUTION-ASSISTANT:Little Red", "Yakını (asistanı): Little Red");
        row("CATEGORIES", "CATEGORIES:VIP,Aile", "Kategoriler: VIP, Aile");
        row("labelled EMAIL", "item1.EMAIL:ali@example.org\r\nitem1.X-ABLabel:okul",
            "E-posta (okul): ali@example.org");
        // The number itself fits the first pair, so only its label is left for the note.
        row("labelled TEL", "item1.TEL:0532 111 22 33\r\nitem1.X-ABLabel:_$!<Mobile>!$_",
            "Telefon(1) etiketi: cep");
        row("labelled ADR", "item2.ADR:;;Sahil Yolu 3;Bodrum;Muğla;;\r\nitem2.X-ABLabel:Yazlık",
            "Adres etiketi: Yazlık");
        row("phonetic names", "X-PHONETIC-FIRST-NAME:Jon\r\nX-PHONETIC-LAST-NAME:Dow",
            "Ad okunuşu: Jon\nSoyad okunuşu: Dow");
        row("unknown property, by its own name", "X-HOBI:Satranç", "X-HOBI: Satranç");
        row("a formatted name of its own", "FN:Dr. Ece Kaya", "Görünen ad: Dr. Ece Kaya");
        // LABEL is used because this card has no ADR; beside an ADR it counts as a repeat, as
        // technicalDataIsLeftOut() expects.
        row("an address only as LABEL", "LABEL;TYPE=HOME:Cad. 1\\nİstanbul",
            "Adres: Cad. 1, İstanbul");
        row("a note in base64", "NOTE;ENCODING=b:RXNraSBtw7zFn3Rlcmk=", "Eski müşteri");
        row("AGENT as text", "AGENT;VALUE=text:Ayşe Kaya", "Temsilcisi: Ayşe Kaya");
        row("GEO", "GEO:41.01;28.97", "Konum: 41.01;28.97");
        row("CALURI", "CALURI:http\\://cal.example.org/ece", "Takvim: http://cal.example.org/ece");
        row("FBURL", "FBURL:http://fb.example.org/ece.ifb",
            "Boş zaman takvimi: http://fb.example.org/ece.ifb");
        row("Outlook Express's gender", "X-WAB-GENDER:2", "Cinsiyet: erkek");
        row("KDE's messenger line", "X-messaging/xmpp-All:ali@jabber.org",
            "Anlık ileti (Jabber): ali@jabber.org");
        row("KDE's line of another messenger", "X-messaging/skype-All:ali.kaya",
            "Anlık ileti (Skype): ali.kaya");
        row("KAddressBook's IM address", "X-KADDRESSBOOK-X-IMAddress:ali@example.org",
            "Anlık ileti: ali@example.org");
    }
    void keptValuesAsNoteLines()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, note);
        const ImportedContacts imported = importVCard("N:Kaya;Ece\r\n" + lines + "\r\n");
        QCOMPARE(onlyContact(imported)[Memo1], note);
        // Together with the exact comparison of the note, this shows that the line was kept and
        // not also counted as left out.
        QCOMPARE(imported.summary.skippedOther, 0);
    }

    // Only data about the file or the program, and repeats, are left out (and counted).
    void technicalDataIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("line");
        // The line serves as the name of its row too. The one with ADR and LABEL has two lines but
        // still counts one left out: ADR is stored as the address, and LABEL only repeats it.
        for (const char *line : {"PRODID:-//Apple Inc.//iOS 5.0.1//EN", "UID:477343c8",
                                 "REV:20120305T131933Z", "SORT-STRING:android", "X-ABUID:5AD380FD",
                                 "X-ABShowAs:COMPANY", "X-EVOLUTION-FILE-AS:Doe\\, John",
                                 "ADR:;;Cad. 1;;;;\r\nLABEL;TYPE=HOME:Cad. 1\\nİstanbul",
                                 "X-COUCHDB-APPLICATION-ANNOTATIONS:{}"})
            QTest::newRow(line) << QByteArray(line);
    }
    void technicalDataIsLeftOut()
    {
        QFETCH(QByteArray, line);
        const ImportedContacts imported = importVCard("N:Kaya;Ece\r\n" + line + "\r\n");
        QCOMPARE(onlyContact(imported)[Memo1], QString());
        // Exactly one, so the VERSION line that importVCard() adds must not be counted.
        QCOMPARE(imported.summary.skippedOther, 1);
    }

    void organisationAloneNamesTheContact()
    {
        const ContactValues org = onlyContact(importVCard("ORG:Acme Ltd;Satış\r\n"));
        // The first part of ORG becomes the name in capitals, while the note keeps the whole value
        // as written, department included.
        QCOMPARE(org[Ad], QStringLiteral("ACME LTD"));
        QCOMPARE(org[Soyad], QString());
        QCOMPARE(org[Memo1], QStringLiteral("Kurum: Acme Ltd, Satış"));
        // Apple writes the company as FN too: the name stays whole.
        const ContactValues apple = onlyContact(
            importVCard("N:;;;;\r\nFN:Doğan Yayın Holding\r\nORG:Doğan Yayın Holding;\r\n"
                        "X-ABShowAs:COMPANY\r\n"));
        // FN equals the company, so it is not split into first and last name as "Frank Dawson" is.
        // With 19 characters it just fits the 20 of the field.
        QCOMPARE(apple[Ad], QStringLiteral("DOĞAN YAYIN HOLDİNG"));
        QCOMPARE(apple[Soyad], QString());
    }

    void capitalsByTurkishRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("capitals");
        // The two letters have capitals of their own, i to İ and ı to I; plain Unicode rules would
        // turn both into I.
        QTest::newRow("i and ı") << "ali ışık"
                                 << "ALİ IŞIK";
        QTest::newRow("Turkish letters") << "çağrı güneş öz"
                                         << "ÇAĞRI GÜNEŞ ÖZ";
        QTest::newRow("capitals stay") << "İZMİR Çİ"
                                       << "İZMİR Çİ";
        // ß becomes two letters, so the capitals can be longer than the text they came from.
        QTest::newRow("other letters by Unicode") << "éloïse ñ ß"
                                                  << "ÉLOÏSE Ñ SS";
        QTest::newRow("mixed") << "şé"
                               << "ŞÉ";
    }
    void capitalsByTurkishRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, capitals);
        QCOMPARE(turkishUpper(text), capitals);
    }

    // CSV read as lenient readers read it: a quote inside a cell that does
    // not start with one is a character, a cell beyond the header goes to
    // the note, a line of only a byte-order mark (a file appended to
    // another) is no row. Only a quote that never closes makes a row
    // unreadable; it is named, and the reading goes on at its next line.
    void csvReadLeniently_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("contacts"); // lineOf() each
        QTest::addColumn<QList<int>>("skippedLines");
        QTest::newRow("quote inside a cell")
            << QByteArray("ad;soyad;adres\r\nA;B;12\" ekran\r\nC;D;\r\n")
            << QStringList{"A|B|12\" ekran|||||||||", "C|D||||||||||"} << QList<int>{};
        // The quote in B"C does not open a quoted cell, so the next separator still ends it; the
        // cell after it begins with a quote and may hold a separator.
        QTest::newRow("quote inside a cell, then a quoted one")
            << QByteArray("ad;soyad;adres\r\nA;B\"C;\"x;y\"\r\nD;E;\r\n")
            << QStringList{"A|B\"C|x;y|||||||||", "D|E||||||||||"} << QList<int>{};
        // The comma in the unquoted address splits it into a fourth cell that has no column. It
        // goes to the note under a label of its own.
        QTest::newRow("one cell too many")
            << QByteArray("ad,soyad,adres\r\nA,B,Atatürk Cad. No:5, Kat 2\r\nC,D,E\r\n")
            << QStringList{"A|B|Atatürk Cad. No:5|||||||||Fazla hücre: Kat 2", "C|D|E|||||||||"}
            << QList<int>{};
        QTest::newRow("quote that never closes")
            << QByteArray("ad;soyad\r\nA;B\r\nI;\"J\r\nK;L\r\nM;N\r\n")
            << QStringList{"A|B||||||||||", "K|L||||||||||", "M|N||||||||||"} << QList<int>{3};
        QTest::newRow("line of only a byte-order mark")
            << QByteArray("ad;soyad\r\nA;B\r\n\xEF\xBB\xBF\r\nC;D\r\n")
            << QStringList{"A|B||||||||||", "C|D||||||||||"} << QList<int>{};
        QTest::newRow("cells of marks and blanks only")
            << QByteArray("ad;soyad\r\nA;B\r\n \xEF\xBB\xBF;\xEF\xBB\xBF\xEF\xBB\xBF \r\nC;D\r\n")
            << QStringList{"A|B||||||||||", "C|D||||||||||"} << QList<int>{};
        // The literal is broken after each mark because a and C are hexadecimal digits and would
        // otherwise be read as part of the escape \xBF.
        QTest::newRow("byte-order mark before a row")
            << QByteArray("\xEF\xBB\xBF"
                          "ad;soyad\r\nA;B\r\n\xEF\xBB\xBF"
                          "C;D\r\n")
            << QStringList{"A|B||||||||||", "C|D||||||||||"} << QList<int>{};
    }
    void csvReadLeniently()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, contacts);
        QFETCH(QList<int>, skippedLines);
        const ImportedContacts imported = importCsv(bytes);
        QStringList lines;
        for (const ContactValues &contact : imported.contacts)
            lines << lineOf(contact);
        QCOMPARE(lines, contacts);
        QList<int> skipped;
        for (const SkippedContact &row : imported.summary.skipped)
            skipped << row.line;
        QCOMPARE(skipped, skippedLines);
        // Rows must add up: with empty ones taken off, each row read is either a contact or a
        // skipped line. For the unclosed quote that is 4 = 3 + 1.
        QCOMPARE(imported.summary.read - imported.summary.skippedEmpty,
                 contacts.size() + skippedLines.size());
    }

    // A row of a company alone, or of an accounting program's account, is
    // named by the company, as a vCard of a company is.
    void csvRowOfACompanyIsNamedByIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("contact");
        // The company is used twice: in capitals as the name, and as written in the note under the
        // column's own heading.
        QTest::newRow("Outlook's Company")
            << QByteArray(
                   "First Name;Last Name;Company;Business Phone\r\n;;Acme Ltd;0212 444 55 66\r\n")
            << "ACME LTD|||||||0212|4445566|||Company: Acme Ltd";
        QTest::newRow("accounting program's Ünvan")
            << QByteArray("Ünvan;Vergi No;Telefon\r\nDemir Ticaret;1234567890;0232 418 18 18\r\n")
            << "DEMİR TİCARET|||||||0232|4181818|||Ünvan: Demir Ticaret\nVergi No: 1234567890";
        // The company only fills in for a missing name; here it goes to the note alone.
        QTest::newRow("a person's name wins")
            << QByteArray("Ad;Soyad;Firma\r\nAli;Kaya;Acme Ltd\r\n")
            << "ALİ|KAYA||||||||||Firma: Acme Ltd";
    }
    void csvRowOfACompanyIsNamedByIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, contact);
        QCOMPARE(lineOf(onlyContact(importCsv(bytes))), contact);
    }

    void csvColumnsByNameOrLabel()
    {
        // The columns stand in another order than the fields and mix capitals, labels and plain
        // names, so they are found by their headings. E-posta has no field and goes to the note
        // under its heading.
        const ImportedContacts imported = importCsv(
            "Soyad;AD;Şehir;E-posta;postakodu\r\nkaya;ıŞıl;izmir;isil@example.org;35000\r\n");
        const ContactValues c = onlyContact(imported);
        QCOMPARE(c[Ad], QStringLiteral("IŞIL"));
        QCOMPARE(c[Soyad], QStringLiteral("KAYA"));
        QCOMPARE(c[Sehir], QStringLiteral("İZMİR"));
        QCOMPARE(c[Postakodu], QStringLiteral("35000"));
        QCOMPARE(c[Memo1], QStringLiteral("E-posta: isil@example.org"));
        QCOMPARE(c.sourceLine, 2);
    }

    void csvSeparatorsAndEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvOptions>("options");
        QTest::addColumn<QString>("address");
        // '#' stands for the separator; the address cell holds one, quotes and a line break.
        const QByteArray rows = "ad#soyad#adres\r\nçağrı#güneş#\"a#b \"\"c\"\"\r\nd\"\r\n";
        const auto with = [&rows](char separator) {
            // Replaces in a copy, since replace() changes the array it is called on and rows is
            // used again for each separator.
            return QByteArray(rows).replace('#', separator);
        };
        QTest::newRow("semicolon") << with(';') << CsvOptions{} << "a;b \"c\"\nd";
        QTest::newRow("comma, byte-order mark")
            << "\xEF\xBB\xBF" + with(',') << CsvOptions{} << "a,b \"c\"\nd";
        QTest::newRow("tab") << with('\t') << CsvOptions{} << "a\tb \"c\"\nd";
        QTest::newRow("Windows-1254, detected")
            << with(';').replace("çağrı", "\xE7\x61\xF0r\xFD").replace("güneş", "g\xFCne\xFE")
            << CsvOptions{} << "a;b \"c\"\nd";
        // The encoder writes no byte-order mark by default, so the first row puts the two bytes in
        // front by hand and the second shows that UTF-16 is recognised without them.
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        QTest::newRow("UTF-16 with its byte-order mark")
            << "\xFF\xFE" + QByteArray(utf16.encode(QString::fromUtf8(with(';')))) << CsvOptions{}
            << "a;b \"c\"\nd";
        QTest::newRow("UTF-16 without a byte-order mark")
            << QByteArray(utf16.encode(QString::fromUtf8(with(';')))) << CsvOptions{}
            << "a;b \"c\"\nd";
        // The header has three commas and three semicolons, so counting cannot decide; the sep=
        // line does, and it must not be taken for the header itself.
        QTest::newRow("Excel's separator line")
            << "sep=,\r\n" + with(',').replace("adres", "adres,x;y;z;w") << CsvOptions{}
            << "a,b \"c\"\nd";
        // The first line has as many ';' as ',': the option decides.
        QTest::newRow("separator given") << with(',').replace("adres", "adres,x;y;z;w")
                                         << CsvOptions{',', std::nullopt, {}} << "a,b \"c\"\nd";
    }
    void csvSeparatorsAndEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvOptions, options);
        QFETCH(QString, address);
        const ContactValues c = onlyContact(importCsv(bytes, options));
        QCOMPARE(c[Ad], QStringLiteral("ÇAĞRI"));
        QCOMPARE(c[Soyad], QStringLiteral("GÜNEŞ"));
        QCOMPARE(c[Adres], address);
    }

    void csvInAnEncodingGiven()
    {
        // "Иван;Петров" in KOI8-R, as an old Russian spreadsheet writes it.
        const ContactValues c =
            onlyContact(importCsv("ad;soyad\r\n\xE9\xD7\xC1\xCE;\xF0\xC5\xD4\xD2\xCF\xD7\r\n",
                                  {std::nullopt, encodingNamed(u"KOI8-R"), {}}));
        QCOMPARE(c[Ad], QStringLiteral("ИВАН"));
        QCOMPARE(c[Soyad], QStringLiteral("ПЕТРОВ"));
    }

    void brokenCsvNamesTheLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("quote never closed") << QByteArray("ad;soyad\r\nA;B\r\nC;\"D\r\nE\r\n") << 3;
        QTest::newRow("no known column") << QByteArray("kod;hesap no\r\nA;1\r\n") << 1;
        // The size of 16 is needed because the array would otherwise end at the zero byte: 10 for
        // the first line, then A, the semicolon, the zero, B and the line break.
        QTest::newRow("binary") << QByteArray("ad;soyad\r\nA;\0B\r\n", 16) << 2;
        QTest::newRow("UTF-8 forced on Windows-1254") << QByteArray("ad\r\n\xFE\r\n") << 0;
    }
    void brokenCsvNamesTheLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        try {
            importCsv(bytes,
                      QTest::currentDataTag() == QByteArray("UTF-8 forced on Windows-1254")
                          ? CsvOptions{std::nullopt, TextEncoding::Utf8, {}}
                          : CsvOptions{},
                      true);
            // Reached only when nothing was thrown. QFAIL ends the function at once, so the test
            // cannot pass without an error.
            QFAIL("accepted");
        } catch (const ExchangeError &error) {
            QCOMPARE(error.line, line);
        }
    }

    // A file with nothing to store is an error, not an import of nothing.
    void nothingToStoreIsAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("message");
        // Two messages are told apart: a file without any rows has no contacts, while one with
        // rows or cards that hold nothing has contacts without anything to store.
        QTest::newRow("CSV of its header alone")
            << QByteArray("ad;soyad\r\n") << int(ContactFormat::Csv) << "dosyada kişi yok";
        QTest::newRow("CSV of empty rows")
            << QByteArray("ad;soyad\r\n;\r\n") << int(ContactFormat::Csv)
            << "dosyadaki kişilerin saklanacak bilgisi yok";
        QTest::newRow("a card with nothing to store")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:1\r\nEND:VCARD\r\n")
            << int(ContactFormat::VCard) << "dosyadaki kişilerin saklanacak bilgisi yok";
    }
    void nothingToStoreIsAnError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QString, message);
        // The file is read twice. This first reading makes sure that an error is thrown at all,
        // since the second would pass silently if none came; the second looks at its message.
        QVERIFY_THROWS_EXCEPTION(ExchangeError, readContacts(bytes, {ContactFormat(format), {}}));
        try {
            readContacts(bytes, {ContactFormat(format), {}});
        } catch (const ExchangeError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    void emptyRowsAndTrailingEmptyCellsAreFine()
    {
        // The two extra cells of the first row are empty and cause no error. The row of a lone
        // semicolon is counted as empty and yields no contact, which does no harm while other rows
        // have something to store.
        const ImportedContacts imported = importCsv("ad;soyad\r\nA;B;;\r\n;\r\nC;D\r\n");
        QCOMPARE(imported.contacts.size(), std::size_t(2));
        QCOMPARE(imported.summary.skippedEmpty, 1);
    }
};

QTEST_APPLESS_MAIN(TestContactMapping)
#include "test_contact_mapping.moc"
