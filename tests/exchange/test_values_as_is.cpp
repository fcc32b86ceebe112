// A value that the import stores as it is (ContactBuilder::keepsAsIs) is one
// the builder itself would store unchanged; values the builder changes (and
// a few rare ones it keeps, such as characters beyond the BMP) take the
// builder's way.

#include "exchange/contact_builder.h"

#include <QTest>

// QTest carries each row's field through a QVariant, and addColumn and QFETCH need the enum
// registered as a metatype for that.
Q_DECLARE_METATYPE(ContactField)

class TestValuesAsIs : public QObject {
    Q_OBJECT
private slots:
    void asTheBuilderStoresThem_data()
    {
        QTest::addColumn<ContactField>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("asIs");
        using enum ContactField;
        // Each row gives the answer keepsAsIs() must return. For a yes, the test function below
        // also runs the builder on the same value and demands that nothing about it changes.
        QTest::newRow("capitals") << Ad << "AHMET" << true;
        QTest::newRow("Turkish capitals") << Sehir << "İSTANBUL" << true;
        QTest::newRow("small letters") << Ad << "ahmet" << false;
        // One small letter among capitals is enough for a no: the ç at the end is the only
        // character here that is not a capital.
        QTest::newRow("dotless i") << Soyad << "KILIç" << false;
        // The length is counted in characters, not bytes: these 20 characters take 25 bytes in
        // UTF-8, since Ç, Ğ, İ, Ğ and Ş need two each. The next row adds one more Ş and is
        // declined at 21.
        QTest::newRow("20 characters in more bytes") << Soyad << "ÇAĞLAYANGİLOĞULLARIŞ" << true;
        QTest::newRow("21 characters") << Soyad << "ÇAĞLAYANGİLOĞULLARIŞŞ" << false;
        QTest::newRow("character beyond the BMP") << Ad << "A\U0001D49C" << false;
        QTest::newRow("blank before") << Ad << " AHMET" << false;
        QTest::newRow("no-break space after") << Ulke << "TÜRKİYE\u00A0" << false;
        // QString::fromUtf8() drops it: the builder's text is another.
        QTest::newRow("byte-order mark before") << Ad << QStringLiteral("\uFEFFAHMET") << false;
        QTest::newRow("byte-order mark alone") << Ad << QStringLiteral("\uFEFF") << false;
        QTest::newRow("byte-order mark after") << Ad << QStringLiteral("AHMET\uFEFF") << false;
        QTest::newRow("number in its field") << Telefon1 << "5551234" << true;
        QTest::newRow("number too long") << Telefonkod1 << "(0312) 22" << false;
        QTest::newRow("postal code") << Postakodu << "35000" << true;
        QTest::newRow("postal code 0") << Postakodu << "0" << true;
        QTest::newRow("postal code, leading zero") << Postakodu << "06100" << false;
        QTest::newRow("postal code with a sign") << Postakodu << "+5" << false;
        // Ten nines exceed even an unsigned 32-bit number, whose largest value is 4294967295, so
        // digits alone do not make a postal code storable as it is.
        QTest::newRow("postal code beyond 32 bits") << Postakodu << "9999999999" << false;
        QTest::newRow("address with a line feed") << Adres << "Lale Sok.\nNo 5" << true;
        QTest::newRow("address with CR LF") << Adres << "Lale Sok.\r\nNo 5" << false;
        QTest::newRow("note in small letters") << Memo1 << "iş arkadaşı" << true;
    }
    void asTheBuilderStoresThem()
    {
        QFETCH(ContactField, field);
        QFETCH(QString, value);
        QFETCH(bool, asIs);
        ImportSummary summary;
        ContactBuilder builder(summary);
        // keepsAsIs() is asked on the raw UTF-8 bytes, before any QString exists, while setText()
        // gets the decoded text; the test ties the two views of one value together.
        QCOMPARE(builder.keepsAsIs(field, value.toUtf8()), asIs);
        builder.setText(field, value);
        const ContactValues contact = builder.take(1);
        // Equal text is not enough: the builder counts values it cuts or moves to the note in the
        // summary it was given, and either count would mean that the value was not simply stored.
        const bool unchanged =
            contact[field] == value && summary.cut == 0 && summary.movedToNote == 0;
        // Only a yes is held against the builder. A no for a value the builder would have kept
        // merely sends it the longer way, while a wrong yes would store a text the builder would
        // have changed.
        if (asIs)
            QVERIFY(unchanged);
    }

    // The short way for a vCard's values (ContactBuilder::appendStoredForm)
    // gives what setText() stores, or declines.
    void storedFormAsTheBuilderStoresIt_data()
    {
        QTest::addColumn<ContactField>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        using enum ContactField;
        QTest::newRow("small letters") << Ad << "ahmet" << true;
        QTest::newRow("Turkish small letters") << Soyad << "kılıç işçi" << true;
        QTest::newRow("capitals") << Sehir << "İSTANBUL" << true;
        // Again 20 characters in 25 bytes; a limit applied to the bytes would wrongly decline it.
        QTest::newRow("20 small letters in more bytes") << Soyad << "çağlayangiloğullarış" << true;
        QTest::newRow("21 letters: cut") << Soyad << "çağlayangiloğullarışş" << false;
        QTest::newRow("other letters") << Ad << "josé" << false;
        QTest::newRow("character beyond the BMP") << Ad << "a\U0001D49C" << false;
        QTest::newRow("blank after") << Ilce << "konak " << false;
        QTest::newRow("no-break space before") << Ulke << "\u00A0türkiye" << false;
        QTest::newRow("byte-order mark before") << Ad << QStringLiteral("\uFEFFahmet") << false;
        QTest::newRow("empty") << Ad << "" << true;
        QTest::newRow("postal code") << Postakodu << "35000" << true;
        // keepsAsIs() declines a leading zero, but this way takes it: it may write a form other
        // than the input, as long as that is the form setPostalCode() stores.
        QTest::newRow("postal code, leading zero") << Postakodu << "06690" << true;
        QTest::newRow("postal code of zeros") << Postakodu << "000" << true;
        QTest::newRow("postal code with a sign") << Postakodu << "+5" << false;
        QTest::newRow("postal code with a letter") << Postakodu << "34a" << false;
        // Declined although 1234567890 would fit in a signed 32-bit number, whose largest value is
        // 2147483647.
        QTest::newRow("postal code of 10 digits") << Postakodu << "1234567890" << false;
        QTest::newRow("address in small letters, two lines") << Adres << "lale sok.\nno 5" << true;
        QTest::newRow("address with CR") << Adres << "lale sok.\rno 5" << false;
        QTest::newRow("note") << Memo1 << "not" << false;
    }
    void storedFormAsTheBuilderStoresIt()
    {
        QFETCH(ContactField, field);
        QFETCH(QString, value);
        QFETCH(bool, taken);
        ImportSummary summary;
        ContactBuilder builder(summary);
        // The text already there shows two things: a value that is taken is added after it, and a
        // value that is declined leaves it exactly as it was, with no half-written piece.
        std::string stored = "before";
        QCOMPARE(builder.appendStoredForm(field, value.toUtf8(), stored), taken);
        if (!taken) {
            QCOMPARE(stored, "before");
            return;
        }
        // The postal code rows are measured against setPostalCode() and not setText(), so the
        // comparison for that field holds for that setter only.
        if (field == ContactField::Postakodu)
            builder.setPostalCode(value);
        else
            builder.setText(field, value);
        const ContactValues contact = builder.take(1);
        QCOMPARE(QString::fromStdString(stored), QStringLiteral("before") + contact[field]);
        QCOMPARE(summary.cut + summary.movedToNote, 0);
    }
};

QTEST_GUILESS_MAIN(TestValuesAsIs)
#include "test_values_as_is.moc"
