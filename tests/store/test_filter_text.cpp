// The filter's texts: the quoted form and the expression built from it.

#include "store/filter_text.h"

#include <QTest>

// The tables give the expected expression as a literal, so the quoting is checked against
// written-out text and not against a second computation.
class TestFilterText : public QObject {
    Q_OBJECT
private slots:
    void expressions_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expression");
        const int ad = int(SearchField::FirstName);
        const int soyad = int(SearchField::Surname);
        QTest::newRow("name") << ad << "Ali"
                              << "ad='Ali'";
        QTest::newRow("surname") << soyad << "YILMAZ"
                                 << "soyad='YILMAZ'";
        QTest::newRow("quote doubled") << ad << "O'NEIL"
                                       << "ad='O''NEIL'";
        // Each of the two quotes is doubled, which makes four, and the enclosing pair makes six.
        QTest::newRow("quotes only") << ad << "''"
                                     << "ad=''''''";
        // An empty text still gives a whole comparison, with an empty literal on its right side.
        QTest::newRow("empty") << soyad << ""
                               << "soyad=''";
        QTest::newRow("asterisk kept") << ad << "AH*"
                                       << "ad='AH*'";
    }
    void expressions()
    {
        // The field travels through the table as an int and is cast back to SearchField below.
        QFETCH(int, field);
        QFETCH(QString, text);
        QTEST(filterExpression(SearchField(field), text), "expression");
    }

    void quotedForm()
    {
        QCOMPARE(quotedText("O'NEIL"), "'O''NEIL'");
        QCOMPARE(quotedText(""), "''");
    }
};

QTEST_GUILESS_MAIN(TestFilterText)
#include "test_filter_text.moc"
