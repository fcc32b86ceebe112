/*
 * Checks how an exception becomes the text of an error box, without throwing it or opening a
 * window. Each exception is wrapped in an exception_ptr and handed to errorBoxText(), which
 * returns no value when no box is due.
 */
#include "app/error_text.h"
#include "platform/exceptions.h"

#include <QTest>

class TestErrorText : public QObject {
    Q_OBJECT
private slots:
    // The rows that gain a full stop end in a character with a code above its own, 46: "3" is 51
    // and "?" is 63, while "!" is 33 and "," is 44.
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "ClientDataSet1: Dataset not in edit or insert mode"
                                << "ClientDataSet1: Dataset not in edit or insert mode.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("parenthesis") << "Unknown picture file extension (.gif)"
                                     << "Unknown picture file extension (.gif)";
        QTest::newRow("quote") << "'1-2' is not a valid integer value for field 'postakodu'"
                               << "'1-2' is not a valid integer value for field 'postakodu'";
        QTest::newRow("question mark") << "Why?" << "Why?.";
        QTest::newRow("exclamation") << "Stop!" << "Stop!";
        QTest::newRow("comma") << "a," << "a,";
        QTest::newRow("digit") << "JPEG error #53" << "JPEG error #53.";
        QTest::newRow("Turkish letter") << "Dosya açılamadı ş" << "Dosya açılamadı ş.";
        // An empty text is still a value, unlike the std::nullopt of a silent abort.
        QTest::newRow("empty") << "" << "";
    }
    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(std::make_exception_ptr(EDatabaseError(message))), shown);
    }

    void silentAbortHasNoBox()
    {
        QCOMPARE(errorBoxText(std::make_exception_ptr(EAbort())), std::nullopt);
    }

    // A standard exception's what() follows the same full stop rule; a thrown int carries no
    // message and gets a fixed text.
    void foreignExceptionsStillGetAText()
    {
        QCOMPARE(errorBoxText(std::make_exception_ptr(std::runtime_error("boom"))), "boom.");
        QCOMPARE(errorBoxText(std::make_exception_ptr(42)), "Unknown error.");
    }
};

QTEST_GUILESS_MAIN(TestErrorText)
#include "test_error_text.moc"
