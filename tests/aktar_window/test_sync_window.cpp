// velunor-aktar --pencere sync, driven as a person drives it against a real
// Radicale and Xandikos: the first time the address and the user are typed,
// "Eşitle" syncs and shows the command's summary; the next time the kept
// account fills the window and a sync has nothing to do.

#include "app/aktar/command_line.h"
#include "app/aktar_window/sync_window.h"
#include "carddav_server.h"
#include "temp_workdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The one contact on the server: the first sync must count it as 1 new, the second as 0.
const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nN:Yılmaz;Ayşe;;;\r\n"
                        "FN:Ayşe Yılmaz\r\nTEL:+90 312 418 18 18\r\nEND:VCARD\r\n";

// Compares whole captions and returns the first match. A caption that is missing ends the run
// through qFatal(), so callers use the result without a null check.
QPushButton *button(const QWidget &window, const QString &text)
{
    for (QPushButton *candidate : window.findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    qFatal("no button %s", qPrintable(text));
}

// Looks the object name up as a line edit, then as the report, then as a label. The name must
// belong to one of the three, because the label is used as found.
QString text(const QWidget &window, const char *name)
{
    if (auto *edit = window.findChild<QLineEdit *>(QString::fromLatin1(name)))
        return edit->text();
    if (auto *report = window.findChild<QPlainTextEdit *>(QString::fromLatin1(name)))
        return report->toPlainText();
    return window.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Clicks "Eşitle" and waits for the sync to end.
bool syncIn(SyncWindow &window)
{
    QTest::mouseClick(button(window, QStringLiteral("Eşitle")), Qt::LeftButton);
    // qWaitFor() keeps the event loop running and tests the condition first, so this relies on
    // working() being true by the time the click returns. False means that 120 s passed; true says
    // only that the sync ended, not that it succeeded.
    return QTest::qWaitFor([&] { return !window.working(); }, 120000);
}

} // namespace

class TestSyncWindow : public QObject {
    Q_OBJECT

private slots:
    // These rows are global: each test function runs once per server kind, including the one that
    // starts no server.
    void initTestCase_data() { CardDavServer::addRows(); }

    void firstSyncThenTheKeptAccount()
    {
        QFETCH_GLOBAL(CardDavServer::Kind, kind);
        CardDavServer server(kind);
        VERIFY_SERVER_RUNNING(server);
        QCOMPARE(server.put("a.vcf", card), 201);
        TempWorkDir folder;
        const CommandLine line =
            parseCommandLine({QStringLiteral("--pencere"), QStringLiteral("--file=data1.cds"),
                              QStringLiteral("sync")});
        {
            // The inner block destroys this window before the next is built, so the second can
            // know the account only from what was kept outside the first.
            SyncWindow window(line);
            window.show();
            QVERIFY(text(window, "report").contains(QStringLiteral("henüz")));
            window.findChild<QLineEdit *>(QStringLiteral("file"))
                ->setText(server.book().toString());
            QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("user")),
                             QStringLiteral("test"));
            QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("password")),
                             QStringLiteral("x"));
            QVERIFY(syncIn(window));
            QVERIFY2(text(window, "report").contains(QStringLiteral("Sunucudan gelen: 1 yeni")),
                     qPrintable(text(window, "report") + text(window, "status")));
            QVERIFY(text(window, "report").contains(QStringLiteral("İki yan aynı.")));
            QVERIFY(text(window, "password").isEmpty()); // not left in the window
        }
        SyncWindow again(line);
        again.show();
        // Nothing is typed into this window, the password included, and the sync below must still
        // succeed.
        QCOMPARE(text(again, "file"), server.book().toString());
        QCOMPARE(text(again, "user"), QStringLiteral("test"));
        QVERIFY(syncIn(again));
        QVERIFY2(text(again, "report").contains(QStringLiteral("Sunucudan gelen: 0 yeni")),
                 qPrintable(text(again, "report") + text(again, "status")));
    }

    void refusedAddressIsSaid()
    {
        TempWorkDir folder;
        SyncWindow window(
            parseCommandLine({QStringLiteral("--pencere"), QStringLiteral("--file=data1.cds"),
                              QStringLiteral("sync")}));
        window.show();
        window.findChild<QLineEdit *>(QStringLiteral("file"))
            ->setText(QStringLiteral("http://dav.example.org/"));
        QVERIFY(syncIn(window));
        QVERIFY2(text(window, "status").contains(QStringLiteral("https://")),
                 qPrintable(text(window, "status")));
    }
};

QTEST_MAIN(TestSyncWindow)
#include "test_sync_window.moc"
