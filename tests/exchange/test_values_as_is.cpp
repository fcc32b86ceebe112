// A value that the import stores as it is (ContactBuilder::keepsAsIs) is one
// the builder itself would store unchanged; values the builder changes (and
// a few rare ones it keeps, such as characters beyond the BMP) take the
// builder's way.

#include "exchange/contact_builder.h"

#include <QTest>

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
        QTest::newRow("capitals") << Ad << "AHMET" << true;
        QTest::newRow("Turkish capitals") << Sehir << "İSTANBUL" << true;
        QTest::newRow("small letters") << Ad << "ahmet" << false;
        QTest::newRow("dotless i") << Soyad << "KILIç" << false;
        QTest::newRow("20 characters in more bytes") << Soyad << "ÇAĞLAYANGİLOĞULLARIŞ" << true;
        QTest::newRow("21 characters") << Soyad << "ÇAĞLAYANGİLOĞULLARIŞŞ" << false;
        QTest::newRow("character beyond the BMP") << Ad << "A\U0001D49C" << false;
        QTest::newRow("blank before") << Ad << " AHMET" << false;
        QTest::newRow("no-break space after") << Ulke << "TÜRKİYE\u00A0" << false;
        QTest::newRow("number in its field") << Telefon1 << "5551234" << true;
        QTest::newRow("number too long") << Telefonkod1 << "(0312) 22" << false;
        QTest::newRow("postal code") << Postakodu << "35000" << true;
        QTest::newRow("postal code 0") << Postakodu << "0" << true;
        QTest::newRow("postal code, leading zero") << Postakodu << "06100" << false;
        QTest::newRow("postal code with a sign") << Postakodu << "+5" << false;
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
        QCOMPARE(builder.keepsAsIs(field, value.toUtf8()), asIs);
        builder.setText(field, value);
        const ContactValues contact = builder.take(1);
        const bool unchanged =
            contact[field] == value && summary.cut == 0 && summary.movedToNote == 0;
        if (asIs)
            QVERIFY(unchanged);
    }
};

QTEST_GUILESS_MAIN(TestValuesAsIs)
#include "test_values_as_is.moc"
