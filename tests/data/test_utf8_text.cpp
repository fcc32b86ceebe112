// UTF-8 is read strictly in one place: what the file reader refuses as text,
// the filter does not take for a letter either.

#include "platform/data/text_match.h"
#include "platform/data/utf8_text.h"

#include <QTest>

class TestUtf8Text : public QObject {
    Q_OBJECT
private slots:
    void strictDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>(
            "matchedBy"); // a filter text that must match, or must not when invalid
        QTest::newRow("ASCII") << QByteArray("ALI") << true << "ali";
        QTest::newRow("Turkish letters") << QByteArray("İĞ") << true << "iğ";
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80") << true << "😀";
        QTest::newRow("overlong A, two bytes") << QByteArray("\xC1\x81") << false << "A";
        QTest::newRow("overlong A, three bytes") << QByteArray("\xE0\x81\x81") << false << "A";
        QTest::newRow("overlong slash, four bytes")
            << QByteArray("\xF0\x80\x80\xAF") << false << "/";
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << QString(QChar(0xFFFD));
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << "";
        QTest::newRow("cut short") << QByteArray("A\xC4") << false << "A";
        QTest::newRow("lone continuation") << QByteArray("\x80") << false << "";
    }
    void strictDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, matchedBy);
        QCOMPARE(isValidUtf8(bytes), valid);
        const FoldedText constant(matchedBy);
        QCOMPARE(constant.matchesUtf8(bytes.constData(), std::size_t(bytes.size())), valid);
        // A search compares only texts with the constant's bits.
        if (valid)
            QCOMPARE(FoldedText::bitsOfUtf8(bytes.constData(), std::size_t(bytes.size())),
                     constant.bits());
    }

    // Longer texts, read eight bytes at a time: a sequence anywhere in a
    // word, across its end, or cut short by the text's end.
    void validityOfLongTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII only") << QByteArray("Kadikoy Istanbul 34710") << true;
        QTest::newRow("a letter across a word's end")
            << QByteArray("Kadikoy\xC4\xB0stanbul") << true;
        QTest::newRow("three and four bytes")
            << QByteArray("Fiyat 10\xE2\x82\xAC \xF0\x9F\x98\x80 tamam") << true;
        QTest::newRow("cut short at the end") << QByteArray("Kadikoy \xC4") << false;
        QTest::newRow("lead without continuation") << QByteArray("Kad\xC4koy Istanbul") << false;
        QTest::newRow("overlong after a long run") << QByteArray("Kadikoy Ist\xC0\x80") << false;
        QTest::newRow("surrogate inside a word")
            << QByteArray("Kadikoy \xED\xA0\x80 Istanbul") << false;
        QTest::newRow("lone continuation in the tail") << QByteArray("Kadikoy Ist\x80") << false;
    }
    void validityOfLongTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(bytes), valid);
    }
};

QTEST_APPLESS_MAIN(TestUtf8Text)
#include "test_utf8_text.moc"
