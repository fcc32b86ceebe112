// The names a screen reader speaks for the main window's controls, read
// through the accessibility interface as an assistive tool reads them.

#include "app/application.h"
#include "app/error_box.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/spoken_name.h"
#include "ui/main/main_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

namespace {

// The window's own controls (those it names) that take the focus or a click.
QList<QWidget *> operableControls()
{
    QList<QWidget *> controls;
    // findChildren() searches the whole tree, so controls nested inside panels are found too.
    for (QWidget *widget : Form1->findChildren<QWidget *>()) {
        // A button counts even when its policy is Qt::NoFocus, because it can still be clicked.
        const bool operable =
            widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget);
        // A control without an object name is left out; that name is also what a failing check
        // prints.
        if (!widget->objectName().isEmpty() && operable)
            controls << widget;
    }
    return controls;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each row
// gets its own createWindows() call.
class TestScreenReaderNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    void init()
    {
        fixture.begin();
        Application::createWindows();
    }
    void cleanup() { fixture.end(); }

    void everyOperableControlHasAName()
    {
        const QList<QWidget *> controls = operableControls();
        // Guards the loop below: with an empty list it would check nothing and still pass.
        QVERIFY(controls.size() >= 30);
        for (QWidget *control : controls)
            QVERIFY2(!spokenName(control).isEmpty(), qPrintable(control->objectName()));
    }

    // Pairs a control's object name with the exact text expected from spokenName(); the column
    // titles must match the QFETCH names in the test.
    void namesFollowWhatTheWindowShows_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("toolbar button by its hint") << "SpeedButton5"
                                                    << "Yeni Kayıt Ekle";
        QTest::newRow("help button by its command") << "SpeedButton14"
                                                    << "Yardım";
        QTest::newRow("about button by its command") << "SpeedButton10"
                                                     << "Hakkımızda";
        QTest::newRow("editor by its label") << "DBEdit1"
                                             << "Ad";
        QTest::newRow("memo by its label") << "DBMemo2"
                                           << "Ekstra Bilgi";
        QTest::newRow("area code") << "DBEdit4"
                                   << "Telefon(1) alan kodu";
        QTest::newRow("telephone number") << "DBEdit9"
                                          << "Telefon(2)";
        QTest::newRow("colour box by its label") << "ColorBox1"
                                                 << "Arka Plan Rengi";
        QTest::newRow("text colour box by its label") << "ColorBox2"
                                                      << "Font Rengi";
        QTest::newRow("list") << "DBGrid1"
                              << "Liste";
        QTest::newRow("filter box") << "Edit1"
                                    << "Filtrele";
        QTest::newRow("radio button by its caption") << "RadioButton2"
                                                     << "Soyadına Göre Ara";
    }
    void namesFollowWhatTheWindowShows()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        // The rows carry names as text, so the control is looked up at run time; a name that finds
        // nothing ends the row at the check instead of passing null to spokenName().
        QWidget *widget = Form1->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(spokenName(widget), name);
    }

    void filterBoxDescribesItsUse()
    {
        // The box's name, "Filtrele", is covered by a row above; the longer instruction is a
        // separate text, the description, so it is asked for directly.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(Form1->Edit1);
        QCOMPARE(face->text(QAccessible::Description),
                 QStringLiteral("Tüm Listeyi Görmek İçin Boş Bırakıp Enter Tuşuna Basınız"));
    }

private:
    MainWindowFixture fixture;
};

// Supplies main() with the application object; the .moc include after it is needed because a
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestScreenReaderNames)
#include "test_screen_reader_names.moc"
