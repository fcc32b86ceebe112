/*
 * Checks the status line that Timer1 rebuilds on each tick. The tests replace the window's clock
 * with a fixed time and set the time format or the regional settings, then either call
 * Timer1Timer() for an immediate result or let the event loop run until the expected line appears.
 * These hooks are members of Form1, so createWindows() has to come before them, while contacts are
 * written before it.
 */
#include "app/error_box.h"
#include "platform/guard.h"
#include "tests/support/main_window_fixture.h"

#include <QMessageBox>
#include <QTest>

namespace {

// An afternoon hour, so the two clock styles differ: 14:03:22 against 2:03:22 PM.
const QDateTime friday(QDate(2024, 1, 5), QTime(14, 3, 22));
// A one-digit hour shows the padding: 09:05:07 in the 24-hour form, 9:05:07 AM in the 12-hour
// form.
const QDateTime sunday(QDate(2025, 3, 9), QTime(9, 5, 7));

void setClock(const QDateTime &now)
{
    // The lambda holds its own copy of the time, so the clock stands still until the next
    // setClock() and repeated ticks give the same line.
    Form1->statusClock = [now] { return now; };
}

QString statusText()
{
    return Form1->StatusBar1->simpleText();
}

} // namespace

class TestStatusTick : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    void init() { fixture_.begin(); }
    void cleanup() { fixture_.end(); }

    // Timer1 runs from the window's creation; each tick builds the line from
    // the clock, the regional format and what the two editors show.
    void lineAtTheTick_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("line");
        QTest::newRow("24-hour, typed names") << friday << "tr_TR"
                                              << "ahmet"
                                              << "YILMAZ"
                                              << "5 OCAK 2024 Cuma 14:03:22   AHMET YILMAZ";
        // Three spaces precede the first name and one parts the two names, so empty names leave
        // four spaces at the end.
        QTest::newRow("24-hour, empty table") << sunday << "tr_TR"
                                              << ""
                                              << ""
                                              << "9 MART 2025 Pazar 09:05:07    ";
        // The en_US format changes only the time: month and day stay Turkish, and "ali riza" still
        // gets the dotted capital İ.
        QTest::newRow("12-hour, typed names")
            << friday << "en_US"
            << "ali riza"
            << "de la cruz"
            << "5 OCAK 2024 Cuma 2:03:22 PM   ALİ RİZA DE LA CRUZ";
        QTest::newRow("12-hour, empty table") << sunday << "en_US"
                                              << ""
                                              << ""
                                              << "9 MART 2025 Pazar 9:05:07 AM    ";
    }
    void lineAtTheTick()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, locale);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, line);
        Application::createWindows();
        // Timer events arrive only through the event loop, so the line is still empty here and the
        // clock and format can be set before the first tick.
        QCOMPARE(statusText(), QString());
        QVERIFY(Form1->Timer1->isActive());
        QCOMPARE(Form1->Timer1->interval(), 250);
        setClock(now);
        // Set directly, so the row does not depend on the regional settings of the machine.
        Form1->statusTimeFormat = TimeFormat::fromLocale(QLocale(locale));
        if (!first.isEmpty()) {
            // A new contact, not saved: the line follows the typing.
            Form1->ClientDataSet1->insert();
            Form1->SetEditLock(false);
            QTest::keyClicks(Form1->DBEdit1, first);
            QTest::keyClicks(Form1->DBEdit2, last);
        }
        // Runs the event loop and compares again until the line matches or the wait times out,
        // which gives Timer1 time to fire.
        QTRY_COMPARE(statusText(), line);
        // The ticks must only read the editors: a record being inserted is neither posted nor
        // cancelled by them.
        QCOMPARE(Form1->ClientDataSet1->state(),
                 first.isEmpty() ? DataSetState::Browse : DataSetState::Insert);
    }

    // The names of the current contact, and of a filtered one; the line
    // changes as the user moves and types.
    void namesFollowTheEditors()
    {
        writeContacts({{"ALİ", "KAYA"}, {"AYŞE", "DEMİR"}});
        Application::createWindows();
        setClock(friday);
        Form1->statusTimeFormat = TimeFormat::fromLocale(QLocale(QStringLiteral("tr_TR")));
        // Calling the handler directly needs no waiting, so a plain QCOMPARE can follow.
        Form1->Timer1Timer();
        QCOMPARE(statusText(), QStringLiteral("5 OCAK 2024 Cuma 14:03:22   ALİ KAYA"));
        Form1->ClientDataSet1->next();
        Form1->Timer1Timer();
        QCOMPARE(statusText(), QStringLiteral("5 OCAK 2024 Cuma 14:03:22   AYŞE DEMİR"));
        Form1->ClientDataSet1->edit();
        Form1->SetEditLock(false);
        // Moves the cursor behind "DEMİR", so the typed "ci" is appended and gives "DEMİRCİ".
        QTest::keyClick(Form1->DBEdit2, Qt::Key_End);
        QTest::keyClicks(Form1->DBEdit2, "ci");
        QTRY_COMPARE(statusText(), QStringLiteral("5 OCAK 2024 Cuma 14:03:22   AYŞE DEMİRCİ"));
        // "xyz" matches neither contact, so the list is empty and the line ends in the four spaces
        // of two empty names.
        QTest::keyClicks(Form1->Edit1, "xyz");
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QTRY_COMPARE(statusText(), QStringLiteral("5 OCAK 2024 Cuma 14:03:22    "));
    }

    // A change of the regional settings shows from the next tick on.
    void localeChangeReadsTheFormatAgain()
    {
        Application::createWindows();
        setClock(friday);
        Form1->regionalSettings = [] { return QLocale(QStringLiteral("tr_TR")); };
        QEvent change(QEvent::LocaleChange);
        // The event carries no locale and goes to the application object, not the window; the new
        // format has to come from asking regionalSettings again.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QTRY_COMPARE(statusText(), QStringLiteral("5 OCAK 2024 Cuma 14:03:22    "));
        Form1->regionalSettings = [] { return QLocale(QStringLiteral("en_US")); };
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QTRY_COMPARE(statusText(), QStringLiteral("5 OCAK 2024 Cuma 2:03:22 PM    "));
    }

    // The clock goes on while an error box waits for its answer.
    void ticksWhileAnErrorBoxIsOpen()
    {
        fixture_.stopAnswering();
        Application::createWindows();
        setClock(friday);
        Form1->statusTimeFormat = TimeFormat::fromLocale(QLocale(QStringLiteral("tr_TR")));
        const QString later = QStringLiteral("5 OCAK 2024 Cuma 14:03:23    ");
        bool boxOpen = false;
        bool tickedMeanwhile = false;
        // Queued before post(), because the error box blocks there; the callback then runs inside
        // the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            boxOpen = box != nullptr;
            // One second on, from 14:03:22 to 14:03:23, so a match proves that a tick ran while
            // the box was open.
            setClock(friday.addSecs(1));
            // The result is stored and checked later: a QVERIFY here would return only from the
            // lambda and leave the box unanswered.
            tickedMeanwhile = QTest::qWaitFor([&] { return statusText() == later; }, 3000);
            if (box)
                box->accept();
        });
        guarded([] { Form1->ClientDataSet1->post(); }); // not editing: an error box
        QVERIFY(boxOpen);
        QVERIFY(tickedMeanwhile);
    }

private:
    MainWindowFixture fixture_;
};

QTEST_MAIN(TestStatusTick)
#include "test_status_tick.moc"
