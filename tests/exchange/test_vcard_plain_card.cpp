// Plain cards are mapped straight from their bytes; each gives the contact
// and the counts the full mapping gives, and any other card is left to it.

#include "exchange/vcard_mapping.h"
#include "exchange/vcard_plain_card.h"

#include <QTest>

// Each card is mapped twice, by contactFromVCard() and by PlainCardMapper. The full mapping sets
// the standard: where the mapper takes a card, both must agree, and where it declines, it must
// leave no trace.
class TestVCardPlainCard : public QObject {
    Q_OBJECT
private slots:
    void sameContactAsTheFullMapping_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<bool>("plain");
        // `plain` says whether the mapper should take the card itself; false means that it has to
        // decline.
        const auto row = [](const char *name, const char *properties, bool plain) {
            QTest::newRow(name) << QByteArray(properties) << plain;
        };
        row("phone's card",
            "N:Kaya;Işıl;;;\nFN:Işıl Kaya\nTEL;TYPE=CELL:+90 532 417 10 37\n"
            "TEL;TYPE=HOME:0312 652 45 35\nEMAIL;TYPE=INTERNET:isil@example.org\n"
            "ADR;TYPE=HOME:;;İstiklal Cad. No:162;Kadıköy;İstanbul;34710;Türkiye\n"
            "NOTE:İş arkadaşı\\; doğum günü\\n12 Mart.\nBDAY:1962-02-18",
            true);
        row("given name only", "N:;ali;;;\nFN:ali", true);
        row("family name only", "N:veli;;;;\nFN:veli", true);
        row("no FN", "N:Öztürk;Çiğdem", true);
        row("empty FN", "N:Öztürk;Çiğdem;;;\nFN:", true);
        // The formatted name must repeat the name exactly for a card to be plain; a difference in
        // case alone is enough to decline.
        row("FN in other letters", "N:Kaya;Ece;;;\nFN:ECE KAYA", false);
        row("FN of its own", "N:Kaya;Ece;;;\nFN:Dr. Ece Kaya", false);
        row("two FN", "N:Kaya;Ece;;;\nFN:Ece Kaya\nFN:Ece Kaya", false);
        row("second N", "N:Kaya;Ece;;;\nN:Demir;Ece;;;", false);
        row("middle name", "N:Kaya;Ece;Nur;;", false);
        row("no name", "FN:Ece Kaya\nTEL:0532 111 22 33", false);
        row("empty name", "N:;;;;\nTEL:0532 111 22 33", false);
        // 21 letters, one more than the surname holds, so the name would have to be cut. The next
        // row has 20 and is taken.
        row("name cut", "N:Çağlayangiloğullarışş;Ece", false);
        row("name of 20 letters", "N:Çağlayangiloğullarış;Ece", true);
        row("other letters", "N:Müller;José", false);
        row("blank at the end", "N:Kaya ;Ece", false);
        row("escaped comma in a name", "N:Kaya\\, Demir;Ece", false);
        // Both pairs are taken by the first two numbers. Moving the third to the note is still
        // within what the mapper does itself.
        row("third number into the note",
            "N:Kaya;Ece\nTEL:0532 111 22 33\nTEL:0212 444 55 66\nTEL:+44 7700 900123", true);
        row("number the library does not know", "N:Kaya;Ece\nTEL:+90 558 417 10 37", true);
        row("not a number", "N:Kaya;Ece\nTEL:ofis\nTEL:0532 111 22 33", true);
        row("empty number", "N:Kaya;Ece\nTEL:\nTEL: \nTEL:0532 111 22 33", true);
        row("number abroad", "N:Kaya;Ece\nTEL:+49 30 1234567", true);
        row("4.0 number", "N:Kaya;Ece\nTEL;VALUE=uri:tel:+90-532-111-2233", true);
        row("extension", "N:Kaya;Ece\nTEL:0212 555 12 34 - 105", false);
        row("grouped number", "N:Kaya;Ece\nitem1.TEL:0532 111 22 33\nitem1.X-ABLabel:iş", false);
        // The second and third parts of ADR, extended address and street, become two lines of one
        // address field.
        row("address in two lines", "N:Kaya;Ece\nADR:;Kat 3;Lale Sok. 5;Çankaya;Ankara;06690;",
            true);
        row("extended address only", "N:Kaya;Ece\nADR:;Kat 3;;;İzmir;;", true);
        row("locality only", "N:Kaya;Ece\nADR:;;;Konak;;35000;TR", true);
        // A value in the first part of ADR, the post office box, makes the mapper decline.
        row("post office box", "N:Kaya;Ece\nADR:PK 12;;Lale Sok.;;;;", false);
        row("postal code with letters", "N:Kaya;Ece\nADR:;;;;Bursa;TR-16000;", false);
        row("postal code of zeros", "N:Kaya;Ece\nADR:;;;;Bursa;00000;", true);
        row("second address", "N:Kaya;Ece\nADR:;;;;Bursa;;\nADR:;;;;İzmir;;", false);
        // "=0D" decodes to a carriage return, which a stored address may not contain.
        row("street with a CR", "N:Kaya;Ece\nADR;ENCODING=QUOTED-PRINTABLE:;;Lale=0DSok.;;;;",
            false);
        row("notes", "N:Kaya;Ece\nNOTE:bir\nNOTE:\nNOTE:iki\\nsatır", true);
        row("note with blank ends", "N:Kaya;Ece\nNOTE:  iki boşluk  ", false);
        row("dates", "N:Kaya;Ece\nBDAY:19850412\nBDAY:--0412", true);
        row("e-mail addresses", "N:Kaya;Ece\nEMAIL:a@b.c\nEMAIL;TYPE=WORK:\nEMAIL:d@e.f", true);
        row("blank e-mail address", "N:Kaya;Ece\nEMAIL;TYPE=WORK:  ", false);
        row("organisation", "N:Kaya;Ece\nORG:Acme", false);
        row("photo", "N:Kaya;Ece\nPHOTO;ENCODING=b;TYPE=JPEG:AAAA", false);
    }
    void sameContactAsTheFullMapping()
    {
        QFETCH(QByteArray, properties);
        QFETCH(bool, plain);
        for (const char *version : {"3.0", "2.1"}) {
            const QByteArray bytes = "BEGIN:VCARD\r\nVERSION:" + QByteArray(version) + "\r\n" +
                                     properties.replace("\n", "\r\n") + "\r\nEND:VCARD\r\n";
            VCardReader reader(bytes, {std::nullopt, true});
            const VCard *card = reader.next();
            QVERIFY(card);
            // Each mapping counts into a summary of its own, so that the counts can be compared at
            // the end.
            ImportSummary fullSummary;
            const auto contact = contactFromVCard(*card, fullSummary);
            QVERIFY(contact);
            PlainCardMapper mapper;
            ImportSummary summary;
            ContactRows rows;
            QCOMPARE(mapper.append(*card, summary, rows), plain);
            if (!plain) {
                // A declined card goes on to the full mapping; a row or a count left here would
                // then be there twice.
                QCOMPARE(rows.size(), std::size_t(0));
                QCOMPARE(summary.text(), ImportSummary().text());
                continue;
            }
            QCOMPARE(rows.size(), std::size_t(1));
            // All fields are compared at once, so a value that ends up in the wrong field is
            // noticed too.
            QCOMPARE(rows.values(0).texts, contact->texts);
            QCOMPARE(rows.values(0).sourceLine, contact->sourceLine);
            QCOMPARE(summary.text(), fullSummary.text());
        }
    }

    // A card declined half-way leaves nothing behind for the next one.
    void nextCardStartsAnew()
    {
        // ORG makes the first card decline, and it stands last on purpose: by then the mapper has
        // already met a name, a note and a number that it must forget.
        const QByteArray bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kaya;Ece\r\nNOTE:not\r\n"
                                 "TEL:0532 111 22 33\r\nORG:Acme\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Demir;Ali\r\nEND:VCARD\r\n";
        VCardReader reader(bytes);
        // One mapper serves both cards, since only state kept between two calls could leak from
        // the first into the second.
        PlainCardMapper mapper;
        ImportSummary summary;
        ContactRows rows;
        // The bytes hold two cards, so both calls of next() have one to give.
        QVERIFY(!mapper.append(*reader.next(), summary, rows));
        QVERIFY(mapper.append(*reader.next(), summary, rows));
        // The first card added no row, so row 0 is the second card.
        const ContactValues contact = rows.values(0);
        QCOMPARE(contact[ContactField::Ad], u"ALİ");
        // The second card has neither number nor note; anything here would come from the first.
        QCOMPARE(contact[ContactField::Telefon1], QString());
        QCOMPARE(contact[ContactField::Memo1], QString());
    }
};

QTEST_GUILESS_MAIN(TestVCardPlainCard)
#include "test_vcard_plain_card.moc"
