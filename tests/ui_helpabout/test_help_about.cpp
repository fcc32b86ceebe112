/*
 * Opens the help window and the about box by their two routes, a toolbar button and a menu item,
 * and checks what the user then sees. Both tests take the order of the routes from the same pair
 * of rows, so a window opened by one is opened again by the other. The fixture brackets each test,
 * while the windows are made in the test body, which lets the help test write its page first.
 */
#include "app/error_box.h"
#include "tests/support/main_window_fixture.h"
#include "ui/about/about_box.h"
#include "ui/help/help_viewer.h"
#include "ui/help/help_window.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// The file is closed when the helper returns, so the whole page is on disk before the windows are
// created.
void writeHelpPage(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>Velunor help</p></body></html>");
}

// The button or its menu item.
void choose(const QString &how, TSpeedButton *button, TMenuItem *item)
{
    // trigger() fires the item without the popup menu having to be opened.
    if (how == QLatin1String("menu"))
        item->trigger();
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// The two ways in, one after the other.
void addOrderRows()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("button, then menu") << "button"
                                       << "menu";
    QTest::newRow("menu, then button") << "menu"
                                       << "button";
}

} // namespace

class TestHelpAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    void init() { fixture_.begin(); }
    void cleanup() { fixture_.end(); }

    // The help window comes up in front; showing it again loads nothing.
    void helpShowsAndRaises_data() { addOrderRows(); }
    void helpShowsAndRaises()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        writeHelpPage(fixture_.dir().filePath("yardim.htm"));
        Application::createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QVERIFY(!Form3->isVisible());
        const QUrl page = Form3->WebBrowser1->source();
        // The spy is attached after creation, so the count of 0 below speaks for the showings
        // alone.
        QSignalSpy loads(Form3->WebBrowser1, &QTextBrowser::sourceChanged);

        choose(first, Form1->SpeedButton14, Form1->YARDIM1);
        QVERIFY(Form3->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(Form3));

        // The help window is still visible here, so only its becoming active again shows that the
        // second choice raised it.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        choose(second, Form1->SpeedButton14, Form1->YARDIM1);
        QVERIFY(QTest::qWaitForWindowActive(Form3));

        Form3->close();
        QVERIFY(!Form3->isVisible());
        choose(first, Form1->SpeedButton14, Form1->YARDIM1);
        QVERIFY(Form3->isVisible());
        QCOMPARE(loads.count(), 0);
        QCOMPARE(Form3->WebBrowser1->source(), page);
        QVERIFY(Form3->WebBrowser1->toPlainText().contains(QStringLiteral("Velunor help")));
    }

    // The about box opens modally and closes with "KAPAT"; the status line
    // keeps its clock going meanwhile.
    void aboutIsModalAndTheClockGoesOn_data() { addOrderRows(); }
    void aboutIsModalAndTheClockGoesOn()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Application::createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        const QDateTime friday(QDate(2024, 1, 5), QTime(14, 3, 22));
        Form1->statusClock = [friday] { return friday; };
        // A named locale keeps the expected text free of the machine's own settings.
        Form1->statusTimeFormat = TimeFormat::fromLocale(QLocale(QStringLiteral("tr_TR")));

        for (const QString &how : {first, second}) {
            bool modal = false;
            bool ticked = false;
            // The choice below returns only once the modal box closes, so these checks run from
            // the box's own event loop. They are kept in flags because a failing QVERIFY here
            // would leave the lambda before the click that closes the box.
            QTimer::singleShot(0, [&] {
                modal = QApplication::activeModalWidget() == Form2 && Form2->isVisible();
                Form1->statusClock = [friday] { return friday.addSecs(1); };
                // One second past 14:03:22 gives 14:03:23. The table is empty, so blanks alone
                // follow the time.
                ticked = QTest::qWaitFor(
                    [] {
                        return Form1->StatusBar1->simpleText() ==
                               QStringLiteral("5 OCAK 2024 Cuma 14:03:23    ");
                    },
                    3000);
                Form2->BitBtn1->click();
            });
            choose(how, Form1->SpeedButton10, Form1->HAKKIMIZDA1);
            QVERIFY(modal);
            QVERIFY(ticked);
            QVERIFY(!Form2->isVisible());
            Form1->statusClock = [friday] { return friday; };
        }
        QVERIFY(fixture_.answerer().texts().isEmpty());
    }

private:
    MainWindowFixture fixture_;
};

QTEST_MAIN(TestHelpAbout)
#include "test_help_about.moc"
