/*
 * Runs the program's windows and its error box inside the test process, and checks what a person
 * would see and what reaches data1.cds. A test of a whole run calls createWindows(), queues an
 * action on a zero timer, enters run(), which returns once that action has ended the loop, and
 * then calls destroyWindows(); contacts are read back from the file after that. The form pointers
 * and the error box's observer are global, so each test clears what it set. ModalBoxAnswerer
 * answers and records boxes that would otherwise block the test. The last test starts the built
 * program as a process of its own, because it needs an environment without a display.
 */
#include "app/application.h"
#include "app/error_box.h"
#include "build_config.h"
#include "platform/exceptions.h"
#include "platform/guard.h"
#include "store/contact_table.h"
#include "tests/support/desktop_language.h"
#include "tests/support/modal_box.h"
#include "tests/support/temp_workdir.h"
#include "ui/about/about_box.h"
#include "ui/help/help_window.h"
#include "ui/main/main_window.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Reads data1.cds back through a table of its own.
QStringList storedNames(const QString &path)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    QStringList names;
    // Rows count from 0, and the loop leaves at the last one instead of stepping past it. With two
    // rows, 0 is read, next() moves to 1, 1 is read, and 1 == 2 - 1 ends it. A negative recNo() at
    // the start gives an empty list.
    for (table.first(); table.recNo() >= 0; table.next()) {
        names << table.fieldText(0);
        if (table.recNo() == table.recordCount() - 1)
            break;
    }
    table.close();
    return names;
}

// post() is what makes the row a stored one; a test that wants a pending contact stops after
// setFieldText(). Field 0 is the one storedNames() reads back.
void storeContact(TClientDataSet &table, const QString &name)
{
    table.insert();
    table.setFieldText(0, name);
    table.post();
}

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }

    void errorBoxShowsTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rows fix when a full stop is added: after a closing letter, but not after a full
        // stop that is already there or a closing parenthesis.
        QTest::newRow("letter") << "ClientDataSet1: Dataset not in edit or insert mode"
                                << "ClientDataSet1: Dataset not in edit or insert mode.";
        QTest::newRow("full stop") << "Cannot open file \"x\". Gone."
                                   << "Cannot open file \"x\". Gone.";
        QTest::newRow("parenthesis") << "Unknown picture file extension (.gif)"
                                     << "Unknown picture file extension (.gif)";
        // The tags must stay visible as characters of the path, and the closing stop is still
        // added.
        QTest::newRow("markup in a file name")
            << "Cannot open file \"/home/<b>x</b>/data1.cds\". Gone"
            << "Cannot open file \"/home/<b>x</b>/data1.cds\". Gone.";
    }
    // Plain text with an "OK" button, also on a desktop in another language.
    void errorBoxShowsTheMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TurkishDesktop desktop;
        // Has to exist before the throw: the box is modal, and guarded() comes back only when it
        // has been answered, so the list is complete on the next line.
        ModalBoxAnswerer answerer;
        guarded([&] { throw EDatabaseError(message); });
        QCOMPARE(answerer.boxes().size(), 1);
        const ModalBoxAnswerer::Box box = answerer.boxes().first();
        QCOMPARE(box.text, shown);
        QCOMPARE(box.caption, QStringLiteral("Velunor"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QVERIFY(box.plainText);
    }

    void silentAbortShowsNothing()
    {
        ModalBoxAnswerer answerer;
        QStringList seen;
        ErrorBox::setObserver([&](const QString &text) { seen << text; });
        guarded([] { throw EAbort(); });
        // The observer holds a reference to the local list, so it is removed before the checks: a
        // failing QVERIFY returns from the function at once and would leave it dangling for later
        // tests.
        ErrorBox::setObserver({});
        QVERIFY(seen.isEmpty());
        QVERIFY(answerer.boxes().isEmpty());
    }

    void observerSeesEachText()
    {
        ModalBoxAnswerer answerer;
        QStringList seen;
        ErrorBox::setObserver([&](const QString &text) { seen << text; });
        guarded([] { throw EFCreateError(QStringLiteral("Cannot create file \"a\". Denied")); });
        ErrorBox::setObserver({});
        // The observer gets the text as shown, with the full stop added, not the exception's bare
        // message.
        QCOMPARE(seen, QStringList{QStringLiteral("Cannot create file \"a\". Denied.")});
    }

    // The contact being added when KAPAT is chosen is lost; the ones stored
    // before reach the file.
    void kapatDropsTheContactBeingAdded()
    {
        TempWorkDir dir;
        ModalBoxAnswerer answerer;
        Application::createWindows();
        TClientDataSet &table = *Form1->ClientDataSet1;
        storeContact(table, QStringLiteral("STORED"));
        // Left without post(), so this row is still being inserted when the program ends.
        table.insert();
        table.setFieldText(0, QStringLiteral("PENDING"));
        // The zero timer fires only once run() has started the loop, so KAPAT acts on a running
        // program.
        QTimer::singleShot(0, Form1, [] { Form1->KAPAT1->trigger(); });
        QCOMPARE(Application::run(), 0);
        QVERIFY(Form1->ClientDataSet1->active()); // the loop ended; nothing destroyed yet
        Application::destroyWindows();
        QVERIFY(!Form1);
        // The pending contact is dropped without a question or an error.
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(storedNames(dir.filePath("data1.cds")), QStringList{QStringLiteral("STORED")});
    }

    void speedButton12AndClosingEndTheLoop_data()
    {
        QTest::addColumn<bool>("viaButton");
        QTest::newRow("SpeedButton12") << true;
        QTest::newRow("close the window") << false;
    }
    void speedButton12AndClosingEndTheLoop()
    {
        QFETCH(bool, viaButton);
        TempWorkDir dir;
        Application::createWindows();
        Form3->show(); // an open help window does not keep the program running
        // Both ways out are queued before the loop starts, and run() must return 0 for either.
        QTimer::singleShot(0, Form1, [viaButton] {
            if (viaButton)
                QTest::mouseClick(Form1->SpeedButton12, Qt::LeftButton);
            else
                Form1->close();
        });
        QCOMPARE(Application::run(), 0);
        Application::destroyWindows();
        QVERIFY(!Form1 && !Form2 && !Form3);
    }

    // A failed final write shows its box, then one of the rescue copy that
    // took the contacts, both as error boxes; the ending goes on.
    void failedFinalWriteIsShown()
    {
        TempWorkDir dir;
        ModalBoxAnswerer answerer;
        Application::createWindows();
        storeContact(*Form1->ClientDataSet1, QStringLiteral("LOST"));
        // A folder in the file's place cannot be written over.
        QFile::remove(dir.filePath("data1.cds"));
        // With a folder under the file's name the write fails whatever the user's rights are, root
        // included.
        QVERIFY(QDir(dir.path()).mkdir("data1.cds"));
        QTimer::singleShot(0, Form1, [] { Form1->KAPAT1->trigger(); });
        QCOMPARE(Application::run(), 0);
        Application::destroyWindows();
        // The order matters: the failed write is reported first, the rescue copy second. Only the
        // beginning of each text is compared, so the rest of the rescue file's name is left open.
        QCOMPARE(answerer.boxes().size(), 2);
        QVERIFY2(answerer.texts().first().startsWith(QStringLiteral("Cannot create file")),
                 qPrintable(answerer.texts().first()));
        QVERIFY2(answerer.texts().last().startsWith(QStringLiteral("Kişiler \"") +
                                                    dir.filePath("data1-kurtarma-")),
                 qPrintable(answerer.texts().last()));
        for (const ModalBoxAnswerer::Box &box : answerer.boxes()) {
            QCOMPARE(box.caption, QStringLiteral("Velunor"));
            QCOMPARE(box.icon, QMessageBox::Critical);
        }
    }

    void everyWindowShowsTheProgramsIcon()
    {
        TempWorkDir dir;
        Application::createWindows();
        const QIcon icon = QApplication::windowIcon();
        // Without this check the comparison below could pass with no icon at all, since null icons
        // share the same key.
        QVERIFY(!icon.isNull());
        for (QWidget *window : QList<QWidget *>{Form2, Form3})
            QCOMPARE(window->windowIcon().cacheKey(), icon.cacheKey());
        // Wayland desktops use this name to find the program's desktop entry, and with it the
        // icon.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(VELUNOR_APP_ID));
        Application::destroyWindows();
    }

    // A second start tells where the window is when the compositor will not
    // bring it to the front: on Wayland without the launch's token.
    void secondStartSaysWhenItCannotRaise_data()
    {
        // The platform name and the token are passed in as plain values, so all the cases run
        // without a compositor. Only a Wayland name together with an empty token gives true.
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<bool>("says");
        QTest::newRow("Wayland, no token") << "wayland" << QByteArray() << true;
        QTest::newRow("Wayland with EGL, no token") << "wayland-egl" << QByteArray() << true;
        QTest::newRow("Wayland, a launch's token") << "wayland" << QByteArray("t0k3n") << false;
        QTest::newRow("X11") << "xcb" << QByteArray() << false;
    }
    void secondStartSaysWhenItCannotRaise()
    {
        QFETCH(QString, platform);
        QFETCH(QByteArray, token);
        QTEST(Application::raiseNeedsToken(platform, token), "says");
    }

    void noDisplayGivesOneClearLine()
    {
        QProcess program;
        // An empty environment takes away DISPLAY and WAYLAND_DISPLAY, and also a QT_QPA_PLATFORM
        // set for the test itself, which would let the program start.
        program.setProcessEnvironment(QProcessEnvironment());
        program.start(QStringLiteral(VELUNOR_BINARY), {});
        QVERIFY(program.waitForFinished(10000));
        // The program must end by itself with a failure code; an abort inside Qt would count as a
        // crash here.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        // The whole of standard error is compared, so a further line from Qt would fail the test
        // too.
        QCOMPARE(error, QStringLiteral("velunor: pencereyi gösterecek ekran yok (ne DISPLAY ne "
                                       "WAYLAND_DISPLAY tanımlı); ekransız çalıştırmak için: "
                                       "QT_QPA_PLATFORM=offscreen velunor\n"));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
};

QTEST_MAIN(TestApplication)
#include "test_application.moc"
