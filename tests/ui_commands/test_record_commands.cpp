/*
 * Drives the main window as a user does, with clicks, keys, wheel turns and menu items, and checks
 * the editors, the list, the data set's state, the edit lock, the message boxes and the stored
 * contacts. A test first writes the contacts file, then creates the windows, which load it, and
 * reads the file back once they are destroyed. Form1 must not be used after that. SpeedButton1 to
 * SpeedButton9 are first, prior, next, last, insert, delete, edit, post and cancel, as the rows of
 * commandTable_data() show.
 */
#include "app/application.h"
#include "app/error_box.h"
#include "store/contact_table.h"
#include "tests/support/desktop_language.h"
#include "tests/support/main_window_fixture.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Every stored contact's first name, "-" for an empty one, read back from
// the file after the windows are gone.
QStringList storedNames()
{
    // A second table is opened on the file, so the names come from the disk and not from the
    // window's own data set.
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, contactFilePath());
    QStringList names;
    const int ad = table.fieldIndex(QStringLiteral("ad"));
    for (int row = 0; row < table.recordCount(); ++row) {
        const QVariant value = table.value(row, ad);
        // The dash stands for a null value. A stored empty string would come out as "" and so be
        // told apart from it.
        names << (value.isNull() ? QStringLiteral("-") : value.toString());
    }
    return names;
}

// One field of one stored contact, read back from the file once the windows
// are gone (which writes it).
QVariant storedValue(int row, const QString &field)
{
    // This ends the test's use of the windows: Form1 and widget pointers taken from it are gone
    // afterwards. The fixture's end() calls destroyWindows() once more, so that call has to bear
    // being repeated.
    Application::destroyWindows();
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, contactFilePath());
    return table.value(row, table.fieldIndex(field));
}

// The editors that the lock covers: ten line edits and two memos. locked() has the count written
// out as 12, so an editor added here needs a change there as well.
QList<QWidget *> dataEditors()
{
    return {Form1->DBEdit1, Form1->DBEdit2,  Form1->DBEdit3, Form1->DBEdit4,
            Form1->DBEdit5, Form1->DBEdit6,  Form1->DBEdit7, Form1->DBEdit8,
            Form1->DBEdit9, Form1->DBEdit10, Form1->DBMemo1, Form1->DBMemo2};
}

// The lock's value, after checking that all twelve editors agree.
bool locked()
{
    int readOnly = 0;
    for (QWidget *editor : dataEditors()) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            readOnly += line->isReadOnly();
        else
            readOnly += qobject_cast<QPlainTextEdit *>(editor)->isReadOnly();
    }
    // A count between the two ends, say 5, means that the lock reached some editors and missed
    // others. qFatal() ends the whole run, because QVERIFY returns without a value and cannot be
    // used in a function that returns bool.
    if (readOnly != 0 && readOnly != 12)
        qFatal("the editors disagree about the lock");
    return readOnly == 12;
}

// Runs a command as the user gives it: a toolbar button is clicked, a menu
// item is chosen.
void run(const QString &command)
{
    // The object name decides the way: a name that belongs to a TSpeedButton is clicked, and other
    // names are looked up in the table of menu items below. A menu item used by a new test has to
    // be entered there.
    if (auto *button = Form1->findChild<TSpeedButton *>(command)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    const QHash<QString, QAction *> items = {
        {QStringLiteral("LKKAYIT1"), Form1->LKKAYIT1},
        {QStringLiteral("BRNCEK1"), Form1->BRNCEK1},
        {QStringLiteral("BRSONRAK1"), Form1->BRSONRAK1},
        {QStringLiteral("SONKAYIT1"), Form1->SONKAYIT1},
        {QStringLiteral("YENKAYITEKLE1"), Form1->YENKAYITEKLE1},
        {QStringLiteral("BUKAYIDISL1"), Form1->BUKAYIDISL1},
        {QStringLiteral("KAYIDIDZENLE1"), Form1->KAYIDIDZENLE1}};
    // On an unknown name this marks the test as failed but returns from run() alone; the calling
    // test goes on with its next line.
    QVERIFY2(items.contains(command), qPrintable(command));
    items.value(command)->trigger();
}

// Gives the state as a word, so that the tables can hold it as text and a failed comparison prints
// something readable.
QString stateName()
{
    switch (Form1->ClientDataSet1->state()) {
    case DataSetState::Inactive:
        return QStringLiteral("closed");
    case DataSetState::Browse:
        return QStringLiteral("browse");
    case DataSetState::Edit:
        return QStringLiteral("edit");
    case DataSetState::Insert:
        return QStringLiteral("insert");
    }
    return {};
}

// visualRect() answers in the coordinates of the viewport, which is why clickCell() sends its
// click there and not to the grid itself. A cell that is scrolled out of view has no place that
// can be clicked.
QPoint cellCentre(int row, int column)
{
    return Form1->DBGrid1->visualRect(Form1->DBGrid1->model()->index(row, column)).center();
}

void clickCell(int row, int column)
{
    QTest::mouseClick(Form1->DBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
}

// Shows the window with the contact of the given row current and its
// surname being changed: Düzenle, then an X typed on.
void changeSurnameOf(int row)
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // The move comes before the edit command, because moving to another row ends an open change.
    Form1->ClientDataSet1->moveTo(row);
    run(QStringLiteral("SpeedButton7"));
    // The editor turns letters into capitals, so the stored surname would end in a capital:
    // contact "B" goes from "BOĞLU" to "BOĞLUX", the value listKeys() looks for.
    QTest::keyClicks(Form1->DBEdit2, "x");
}

// Turns the mouse wheel over a widget by the given angle (120 a notch,
// positive away from the user, that is up).
void turnWheel(QWidget *widget, int angle)
{
    const QPointF place = QRectF(widget->rect()).center();
    // The pixel delta is left null, so the receiver has the angle alone to go by. The event is
    // sent straight to the widget and is handled before sendEvent() returns, so the caller can
    // check the result at once.
    QWheelEvent wheel(place, widget->mapToGlobal(place), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

QString editorText(QWidget *editor)
{
    // Both kinds of editor are read through one call. A memo gives its line breaks as "\n", which
    // the expected text "ev\n yolu" depends on.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    return qobject_cast<QPlainTextEdit *>(editor)->toPlainText();
}

// Types each character as a key with that text (keyClicks knows ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code says nothing, so the editor has to take the character from the event's
        // text. No release is sent, as text goes in on the press.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Compared letter for letter with the text of the box, so a change of wording in the program has
// to be made here too.
const QString deleteQuestion = QStringLiteral("Kayıtı Silmek İstediğinizden Eminmisiniz?");
// This text and the next one begin with the data set's name; changesReachTheFile() filters by that
// name to find errors among the recorded boxes.
const QString notEditing = QStringLiteral("ClientDataSet1: Dataset not in edit or insert mode.");
const QString emptyDataSet =
    QStringLiteral("ClientDataSet1: Cannot perform this operation on an empty dataset.");

} // namespace

// The fixture provides the folder and the box answerer but no windows. Each test calls
// createWindows() itself once its contacts file is in place, because the contacts are loaded at
// that point.
class TestRecordCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs once, ahead of the first init(), so it is in force for all the tests here. They expect
    // errors as message boxes, captioned "Velunor" in the command table.
    void initTestCase() { ErrorBox::install(); }
    void init() { fixture_.begin(); }
    // QTest calls this also after a failed check has left the test early, so windows and folder do
    // not carry over to the next row.
    void cleanup() { fixture_.end(); }

    // Start (setup) on ALİ, BEN, CAN with BEN current, then one command.
    void commandTable_data()
    {
        QTest::addColumn<QString>("setup"); // browse, edit, insert, empty, closed
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer"); // to the delete question
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("current"); // first name of the current row
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("boxes"); // captions of the boxes shown

        const QStringList three{"ALİ", "BEN", "CAN"};
        const QStringList withNew{"ALİ", "", "BEN", "CAN"};
        const QStringList none;
        // Matters only where the delete question opens. Rows for other commands fill the column
        // with either value, and nothing reads it.
        const int cancel = int(ModalBoxAnswerer::Answer::EscapeButton);
        const int ok = int(ModalBoxAnswerer::Answer::Enter);
        const QStringList confirm{"Confirm"};
        // The captions stand in the order the boxes open: first the question, then the error that
        // follows its OK.
        const QStringList confirmError{"Confirm", "Velunor"};
        const QStringList error{"Velunor"};
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        // clang-format off
        row("first") << "browse" << "SpeedButton1" << cancel << "browse" << true << "ALİ" << three << none;
        row("prior") << "browse" << "SpeedButton2" << cancel << "browse" << true << "ALİ" << three << none;
        row("next") << "browse" << "SpeedButton3" << cancel << "browse" << true << "CAN" << three << none;
        row("last") << "browse" << "SpeedButton4" << cancel << "browse" << true << "CAN" << three << none;
        // BEN is at row 1, and the new record takes that row: the blank name is listed at index 1
        // and BEN moves to index 2. The lock goes off so that the record can be filled in.
        row("insert") << "browse" << "SpeedButton5" << cancel << "insert" << false << "" << withNew << none;
        row("delete cancel") << "browse" << "SpeedButton6" << cancel << "browse" << true << "BEN" << three << confirm;
        // The contact after the deleted one becomes current, so CAN takes over row 1 from BEN.
        row("delete ok") << "browse" << "SpeedButton6" << ok << "browse" << true << "CAN" << QStringList{"ALİ", "CAN"} << confirm;
        row("edit") << "browse" << "SpeedButton7" << cancel << "edit" << false << "BEN" << three << none;
        // Saving with no open change is an error. The lock column holds false because the lock is
        // set to false beforehand, and a failing command must leave it there.
        row("post browsing") << "browse" << "SpeedButton8" << cancel << "browse" << false << "BEN" << three << error;
        row("cancel browsing") << "browse" << "SpeedButton9" << cancel << "browse" << true << "BEN" << three << none;

        row("menu first") << "browse" << "LKKAYIT1" << cancel << "browse" << true << "ALİ" << three << none;
        row("menu prior") << "browse" << "BRNCEK1" << cancel << "browse" << true << "ALİ" << three << none;
        row("menu next") << "browse" << "BRSONRAK1" << cancel << "browse" << true << "CAN" << three << none;
        row("menu last") << "browse" << "SONKAYIT1" << cancel << "browse" << true << "CAN" << three << none;
        row("menu insert") << "browse" << "YENKAYITEKLE1" << cancel << "insert" << false << "" << withNew << none;
        row("menu delete") << "browse" << "BUKAYIDISL1" << ok << "browse" << true << "CAN" << QStringList{"ALİ", "CAN"} << confirm;
        row("menu edit") << "browse" << "KAYIDIDZENLE1" << cancel << "edit" << false << "BEN" << three << none;

        row("edit twice") << "edit" << "SpeedButton7" << cancel << "edit" << false << "BEN" << three << none;
        row("next while editing") << "edit" << "SpeedButton3" << cancel << "browse" << true << "CAN" << three << none;
        row("post while editing") << "edit" << "SpeedButton8" << cancel << "browse" << true << "BEN" << three << none;
        row("delete ok while editing") << "edit" << "SpeedButton6" << ok << "browse" << true << "CAN" << QStringList{"ALİ", "CAN"} << confirm;
        // Declining the question keeps the change open, yet the lock goes on. This is the one row
        // that expects the state "edit" together with a lock that is on.
        row("delete cancel while editing") << "edit" << "SpeedButton6" << cancel << "edit" << true << "BEN" << three << confirm;
        row("cancel new") << "insert" << "SpeedButton9" << cancel << "browse" << true << "BEN" << three << none;
        // The untouched new record vanishes on the move, and the step is counted from BEN, the
        // contact it was put in front of. So next reaches CAN, and prior in the row below reaches
        // ALİ.
        row("next after new") << "insert" << "SpeedButton3" << cancel << "browse" << true << "CAN" << three << none;
        row("prior after new") << "insert" << "SpeedButton2" << cancel << "browse" << true << "ALİ" << three << none;
        // Saving keeps even a blank record, unlike moving away from it: the list has four rows
        // afterwards and the current name is empty.
        row("post new") << "insert" << "SpeedButton8" << cancel << "browse" << true << "" << withNew << none;
        // Deleting a record that was never saved takes away only that record, so all three
        // contacts remain and BEN is current again.
        row("delete ok new") << "insert" << "SpeedButton6" << ok << "browse" << true << "BEN" << three << confirm;
        row("edit on new") << "insert" << "SpeedButton7" << cancel << "insert" << false << "" << withNew << none;

        row("delete on empty: Esc") << "empty" << "SpeedButton6" << int(ModalBoxAnswerer::Answer::Esc) << "browse" << true << "" << none << confirm;
        row("delete on empty: closed") << "empty" << "SpeedButton6" << int(ModalBoxAnswerer::Answer::Close) << "browse" << true << "" << none << confirm;
        // The question is asked even when there is nothing to delete. The error comes only after
        // OK, and since the command fails, the lock stays at the value given here.
        row("delete on empty: OK") << "empty" << "SpeedButton6" << ok << "browse" << false << "" << none << confirmError;
        // The setup "empty insert" meets two conditions in commandTable(): it starts with "empty",
        // so no contacts are written, and ends with "insert", so SpeedButton5 is run before the
        // command.
        row("cancel new on empty") << "empty insert" << "SpeedButton9" << cancel << "browse" << true << "" << none << none;
        row("post new on empty") << "empty insert" << "SpeedButton8" << cancel << "browse" << true << "" << QStringList{""} << none;
        // With no record to change, the edit command opens a new one: the state is "insert" and
        // the list shows one blank row.
        row("edit on empty") << "empty" << "SpeedButton7" << cancel << "insert" << false << "" << QStringList{""} << none;
        // clang-format on

        for (const char *button : {"SpeedButton1", "SpeedButton5", "SpeedButton6", "SpeedButton7",
                                   "SpeedButton8", "SpeedButton9"}) {
            // On a closed table only insert and edit turn the lock off; the other four buttons of
            // the loop turn it on. No box is expected, not even the delete question of
            // SpeedButton6.
            const bool on =
                QByteArray(button) != "SpeedButton5" && QByteArray(button) != "SpeedButton7";
            row(qPrintable(QStringLiteral("closed %1").arg(QLatin1String(button))))
                << "closed" << button << ok << "closed" << on << "" << none << none;
        }
    }
    void commandTable()
    {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(int, answer);
        // The file must be in its final form before createWindows() reads it. For the "empty"
        // setups nothing is written, so the program starts in a fresh folder without a contacts
        // file.
        if (setup == QLatin1String("closed"))
            QFile(contactFilePath()).open(QIODevice::WriteOnly); // 0 bytes: opening fails
        else if (!setup.startsWith(QLatin1String("empty")))
            writeContactsNamed({"ALİ", "BEN", "CAN"});
        Application::createWindows();
        if (setup == QLatin1String("closed")) {
            QVERIFY(!locked()); // the creation stopped before its lock step
            // Drops whatever the failed opening showed, so that the comparison below counts the
            // boxes of the command alone.
            answerer().clear();
        } else {
            // With three contacts this is row 1, BEN. With none it is min(1, -1) = -1, which
            // stands for no current row.
            Form1->ClientDataSet1->moveTo(std::min(1, Form1->ClientDataSet1->recordCount() - 1));
        }
        if (setup == QLatin1String("edit"))
            run(QStringLiteral("SpeedButton7"));
        if (setup.endsWith(QLatin1String("insert")))
            run(QStringLiteral("SpeedButton5"));
        // A command that succeeds has to set the lock to its value; one that
        // fails leaves it as it was.
        QFETCH(bool, lock);
        QFETCH(QStringList, boxes);
        // For "next" the table expects true and no error, so the lock starts as false and
        // SpeedButton3 has to turn it on. For "post browsing" an error is expected, so the lock
        // starts as false, the expected value itself, and must not change.
        Form1->SetEditLock(boxes.contains(QLatin1String("Velunor")) ? lock : !lock);

        // The answer has to be set first: the question opens and is answered while run() is still
        // waiting for the command to finish.
        answerer().setAnswer(ModalBoxAnswerer::Answer(answer));
        run(command);

        QTEST(stateName(), "state");
        QCOMPARE(locked(), lock);
        QTEST(listedNames(), "list");
        QCOMPARE(answerer().captions(), boxes);
        QStringList texts;
        // Derives the expected texts from the captions. In these rows an error from SpeedButton8
        // is the one about the missing edit mode; the only other error comes from deleting in an
        // empty data set.
        for (const QString &caption : boxes) {
            if (caption == QLatin1String("Confirm"))
                texts << deleteQuestion;
            else
                texts << (command == QLatin1String("SpeedButton8") ? notEditing : emptyDataSet);
        }
        QCOMPARE(answerer().texts(), texts);
        QFETCH(QString, current);
        QCOMPARE(Form1->DBEdit1->text(), current);
        // Without a current row there is nothing to look up in the list. Otherwise the list, at
        // the row the data set calls current, must show the same name as the editor.
        if (Form1->ClientDataSet1->recNo() >= 0)
            QCOMPARE(listedNames().value(Form1->ClientDataSet1->recNo()), current);
    }

    // Also on a desktop in another language the buttons read "OK" and
    // "Cancel".
    void deleteQuestionLooksAsDesigned_data()
    {
        QTest::addColumn<bool>("turkishDesktop");
        QTest::newRow("English desktop") << false;
        QTest::newRow("Turkish desktop") << true;
    }
    void deleteQuestionLooksAsDesigned()
    {
        QFETCH(bool, turkishDesktop);
        // The translator must not be copied, so it is built in place, and only for the Turkish
        // row. It is installed before the windows and the question are created and stays until the
        // test returns.
        std::optional<TurkishDesktop> desktop;
        if (turkishDesktop)
            desktop.emplace();
        writeContactsNamed({"ALİ", "BEN"});
        Application::createWindows();
        answerer().setAnswer(ModalBoxAnswerer::Answer::Enter); // the default button
        run(QStringLiteral("SpeedButton6"));
        // Has to come before first(), which needs a list that is not empty; a failed comparison
        // leaves the test here.
        QCOMPARE(answerer().boxes().size(), 1);
        const ModalBoxAnswerer::Box &box = answerer().boxes().first();
        QCOMPARE(box.caption, QStringLiteral("Confirm"));
        QCOMPARE(box.text, deleteQuestion);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(box.defaultButton, QStringLiteral("OK"));
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The two distances, across and down, are added up and may come to 2 pixels, because the
        // centre of a frame with an even width or height is rounded to a whole pixel.
        QVERIFY2((box.centre - screenCentre).manhattanLength() <= 2,
                 "not in the middle of the screen");
        // Enter was the answer, so ALİ being gone shows that the default button does delete.
        QCOMPARE(listedNames(), QStringList{"BEN"});
    }

    // Steps on ALİ, BEN, CAN (ALİ current); what the file holds after the end.
    void changesReachTheFile_data()
    {
        // A step is either a command for run(), "type", an editor and a text, or "ok" or "cancel".
        // The last two press nothing; they set how a later question is answered and so stand
        // before the delete command.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("stored");
        // The record goes in front of ALİ, the current contact, and is saved although nothing was
        // typed. Its first name is null in the file, which storedNames() gives as "-".
        QTest::newRow("insert, post: an all-empty contact")
            << QStringList{"SpeedButton5", "SpeedButton8"} << QStringList{"-", "ALİ", "BEN", "CAN"};
        QTest::newRow("insert, next: nothing")
            << QStringList{"SpeedButton5", "SpeedButton3"} << QStringList{"ALİ", "BEN", "CAN"};
        QTest::newRow("edit, type, next: saved")
            << QStringList{"SpeedButton7", "type DBEdit1 x", "SpeedButton3"}
            << QStringList{"ALİX", "BEN", "CAN"};
        QTest::newRow("edit, next, nothing typed")
            << QStringList{"SpeedButton7", "SpeedButton3"} << QStringList{"ALİ", "BEN", "CAN"};
        // The new record is not yet in the file's contacts, so deleting it must not take ALİ,
        // which it stands in front of, along with it.
        QTest::newRow("insert, type, delete OK: only the new one goes")
            << QStringList{"SpeedButton5", "type DBEdit1 yeni", "ok", "SpeedButton6"}
            << QStringList{"ALİ", "BEN", "CAN"};
        QTest::newRow("edit, type, delete OK: the contact goes")
            << QStringList{"SpeedButton7", "type DBEdit1 x", "ok", "SpeedButton6"}
            << QStringList{"BEN", "CAN"};
        // The typed letter survives the declined question: the change is still open when
        // SpeedButton8 saves it.
        QTest::newRow("edit, type, delete Cancel, post: saved")
            << QStringList{"SpeedButton7", "type DBEdit1 x", "cancel", "SpeedButton6",
                           "SpeedButton8"}
            << QStringList{"ALİX", "BEN", "CAN"};
        QTest::newRow("insert, type, cancel")
            << QStringList{"SpeedButton5", "type DBEdit1 x", "SpeedButton9"}
            << QStringList{"ALİ", "BEN", "CAN"};
        QTest::newRow("insert, memo, post")
            << QStringList{"SpeedButton5", "type DBMemo1 ev", "type DBEdit1 su", "SpeedButton8"}
            << QStringList{"SU", "ALİ", "BEN", "CAN"};
        // The second insert first saves the open change and then opens a new record. The cancel
        // that follows drops only the new record, so ALİX stays.
        QTest::newRow("insert at open change ends it")
            << QStringList{"SpeedButton7", "type DBEdit1 x", "SpeedButton5", "SpeedButton9"}
            << QStringList{"ALİX", "BEN", "CAN"};
    }
    void changesReachTheFile()
    {
        QFETCH(QStringList, steps);
        writeContactsNamed({"ALİ", "BEN", "CAN"});
        Application::createWindows();
        for (const QString &step : steps) {
            // The parts are cut at blanks and only the third is typed, so the text of a "type"
            // step cannot itself contain a blank.
            const QStringList parts = step.split(QLatin1Char(' '));
            if (parts.first() == QLatin1String("type"))
                typeText(Form1->findChild<QWidget *>(parts.at(1)), parts.at(2));
            else if (parts.first() == QLatin1String("ok"))
                answerer().setAnswer(ModalBoxAnswerer::Answer::Enter);
            else if (parts.first() == QLatin1String("cancel"))
                answerer().setAnswer(ModalBoxAnswerer::Answer::EscapeButton);
            else
                run(step);
        }
        // Lets the delete questions pass and catches the errors, whose texts name the data set.
        QCOMPARE(answerer().texts().filter(QStringLiteral("ClientDataSet1")), QStringList());
        Application::destroyWindows();
        QTEST(storedNames(), "stored");
    }

    void newRecordTakesTheCurrentRow()
    {
        writeContactsNamed({"A", "B", "C", "D", "E"});
        Application::createWindows();
        // Two steps from A make C, at row 2, the current contact.
        run(QStringLiteral("SpeedButton3"));
        run(QStringLiteral("SpeedButton3"));
        run(QStringLiteral("YENKAYITEKLE1"));
        QCOMPARE(listedNames(), (QStringList{"A", "B", "", "C", "D", "E"}));
        // The header beside the rows marks the current one by its state: "*" for a new record, the
        // triangle while browsing and "I" during a change. All three are checked at row 2.
        QCOMPARE(Form1->DBGrid1->model()->headerData(2, Qt::Vertical).toString(),
                 QStringLiteral("*"));
        QCOMPARE(Form1->DBGrid1->currentIndex().row(), 2);
        run(QStringLiteral("SpeedButton9"));
        QCOMPARE(listedNames(), (QStringList{"A", "B", "C", "D", "E"}));
        // Cancelling brings back the contact that the new record had pushed down, not the first
        // one and not a neighbour.
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("C"));
        QCOMPARE(Form1->DBGrid1->model()->headerData(2, Qt::Vertical).toString(),
                 QStringLiteral("\u25B6"));
        run(QStringLiteral("SpeedButton7"));
        QCOMPARE(Form1->DBGrid1->model()->headerData(2, Qt::Vertical).toString(),
                 QStringLiteral("I"));
    }

    // After start-up the editors show, select and copy, and change nothing.
    void lockedEditorsChangeNothing()
    {
        writeContactsNamed({"ALİ"});
        Application::createWindows();
        // Gives the paste keys below something to insert; with an empty clipboard they would prove
        // nothing.
        QApplication::clipboard()->setText(QStringLiteral("yapıştır"));
        for (QWidget *editor :
             {static_cast<QWidget *>(Form1->DBEdit1), static_cast<QWidget *>(Form1->DBMemo1)}) {
            // Read from DBEdit1 in both rounds, also when the memo gets the keys: after each round
            // both editors are checked, whichever one was the target.
            const QString before = Form1->DBEdit1->text();
            QTest::keyClicks(editor, "abc");
            QTest::keyClick(editor, Qt::Key_Home);
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Return);
            // Selects the whole text first, so that the cut on the next line would have something
            // to remove.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(Form1->DBEdit1->text(), before);
            QCOMPARE(Form1->DBMemo1->toPlainText(), QString());
        }
        QCOMPARE(stateName(), QStringLiteral("browse"));
        QCOMPARE(Form1->DBEdit1->selectedText(), QStringLiteral("ALİ")); // Ctrl+A selected
        QTest::keyClick(Form1->DBEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Form1->DBEdit1, Qt::Key_C, Qt::ControlModifier);
        // The clipboard was given another text at the start, so finding "ALİ" in it shows that a
        // locked editor still lets its text be copied.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ALİ"));

        // The caret shows where the keys move it.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->DBEdit1->setFocus();
        QTRY_VERIFY(Form1->DBEdit1->hasFocus());
        QTest::keyClick(Form1->DBEdit1, Qt::Key_Home);
        // Home has also dropped the selection, so the two pictures show the same text without a
        // highlight and the caret's place is what tells them apart.
        const QImage caretAtStart = Form1->DBEdit1->grab().toImage();
        QTest::keyClick(Form1->DBEdit1, Qt::Key_End);
        QVERIFY(Form1->DBEdit1->grab().toImage() != caretAtStart);
    }

    // Lock off while browsing: the first change starts editing, then takes
    // effect at the caret and on the selection; pasted letters become
    // capitals, cut to the field's size. DBEdit1 shows "ALİ", DBMemo1 "ev yolu".
    void firstChangeStartsEditing_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("anchor"); // the selection from anchor to caret
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown"); // "" when nothing changes
        const int ctrl = int(Qt::ControlModifier);
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // clang-format off
        row("typed at the end") << "DBEdit1" << 3 << 3 << "" << int(Qt::Key_B) << 0 << "ALİB";
        // Copying changes nothing, so it must not open a change either. The empty last column
        // tells the test to expect the state "browse" and the old text.
        row("Ctrl+C starts nothing") << "DBEdit1" << 3 << 3 << "" << int(Qt::Key_C) << ctrl << "";
        row("Backspace at the end") << "DBEdit1" << 3 << 3 << "" << int(Qt::Key_Backspace) << 0 << "AL";
        row("Ctrl+V") << "DBEdit1" << 3 << 3 << "ilçe" << int(Qt::Key_V) << ctrl << "ALİİLÇE";
        // The three letters of "ALİ" leave room for 17 more in a field of 20, which are a to q.
        // The small i becomes the dotted capital İ.
        row("Shift+Insert, cut to 20") << "DBEdit1" << 3 << 3 << "abcdefghijklmnopqrstuvwxyz"
            << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "ALİABCDEFGHİJKLMNOPQ";
        row("typed at the caret") << "DBEdit1" << 1 << 1 << "" << int(Qt::Key_B) << 0 << "ABLİ";
        row("typed over a selection") << "DBEdit1" << 1 << 3 << "" << int(Qt::Key_B) << 0 << "AB";
        // The anchor is at the end and the caret at the start, so the whole name is selected and
        // the typed letter alone remains.
        row("typed over a selection made backwards") << "DBEdit1" << 3 << 0 << "" << int(Qt::Key_B) << 0 << "B";
        row("Backspace at the caret") << "DBEdit1" << 2 << 2 << "" << int(Qt::Key_Backspace) << 0 << "Aİ";
        row("Delete at the start") << "DBEdit1" << 0 << 0 << "" << int(Qt::Key_Delete) << 0 << "Lİ";
        row("memo, typed at the end") << "DBMemo1" << 7 << 7 << "" << int(Qt::Key_X) << 0 << "ev yolux";
        row("memo, typed over a selection") << "DBMemo1" << 3 << 7 << "" << int(Qt::Key_X) << 0 << "ev x";
        // The break goes in right after "ev"; the blank that followed the caret is kept and begins
        // the second line.
        row("memo, Enter at the caret") << "DBMemo1" << 2 << 2 << "" << int(Qt::Key_Return) << 0 << "ev\n yolu";
        // clang-format on
    }
    void firstChangeStartsEditing()
    {
        QFETCH(QString, editor);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, clipboard);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        writeContactsNamed({"ALİ", "BEN"});
        Application::createWindows();
        TClientDataSet *table = Form1->ClientDataSet1.get();
        const int adres = table->fieldIndex(QStringLiteral("adres"));
        // The address is put in through the data set and not through the memo, so the editor under
        // test has not been typed in before its first key.
        table->edit();
        table->setFieldText(adres, QStringLiteral("ev yolu"));
        table->post();
        // SpeedButton7 is used for the lock, which it turns off. The change it opens cannot be
        // dropped with SpeedButton9, as that command would turn the lock on again.
        run(QStringLiteral("SpeedButton7"));
        QTest::keyClick(Form1->DBGrid1, Qt::Key_Escape); // drops the change, the lock stays off
        QCOMPARE(stateName(), QStringLiteral("browse"));
        QVERIFY(!locked());
        QApplication::clipboard()->setText(clipboard);
        QWidget *target = Form1->findChild<QWidget *>(editor);
        const QString before = editorText(target);
        if (auto *line = qobject_cast<QLineEdit *>(target)) {
            // The length may be negative: anchor 3 and caret 0 give -3, a selection that runs back
            // from the end and leaves the caret at the start.
            line->setSelection(anchor, caret - anchor);
        } else {
            auto *memo = qobject_cast<QPlainTextEdit *>(target);
            QTextCursor place = memo->textCursor();
            place.setPosition(anchor);
            // KeepAnchor moves the caret alone and so selects the text between; without it the
            // second call would move both ends and leave no selection.
            place.setPosition(caret, QTextCursor::KeepAnchor);
            memo->setTextCursor(place);
        }
        // Without Shift the key carries a small letter. DBEdit1 makes it a capital and DBMemo1
        // leaves it, hence "ALİB" but "ev yolux".
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QFETCH(QString, shown);
        if (shown.isEmpty()) {
            QCOMPARE(stateName(), QStringLiteral("browse"));
            QCOMPARE(editorText(target), before);
            return;
        }
        QCOMPARE(stateName(), QStringLiteral("edit"));
        QTEST(editorText(target), "shown");
        run(QStringLiteral("SpeedButton8"));
        const QString field = editor == QLatin1String("DBMemo1") ? "adres" : "ad";
        // storedValue() destroys the windows, so target and table must not be used past this line.
        QTEST(storedValue(0, field).toString(), "shown");
    }

    void memoTakesEnterAndKeepsCase()
    {
        writeContactsNamed({"ALİ"});
        Application::createWindows();
        run(QStringLiteral("SpeedButton7"));
        QTest::keyClicks(Form1->DBMemo2, "bir");
        QTest::keyClick(Form1->DBMemo2, Qt::Key_Return);
        QTest::keyClicks(Form1->DBMemo2, "iki");
        run(QStringLiteral("SpeedButton8"));
        // Read from the saved record and not from the memo: small letters stay small, and Enter is
        // stored as a single "\n".
        QCOMPARE(Form1->ClientDataSet1->fieldText(Form1->ClientDataSet1->fieldIndex("memo1")),
                 QStringLiteral("bir\niki"));
    }

    void escPutsBackTheBufferValue()
    {
        writeContactsNamed({"ALİ"});
        Application::createWindows();
        run(QStringLiteral("SpeedButton7"));
        QTest::keyClicks(Form1->DBEdit1, "xy");
        // Esc in an editor takes back that editor's text and leaves the record's change open. Esc
        // in the list, as in listKeysEndOrDropAChange(), ends the whole change.
        QTest::keyClick(Form1->DBEdit1, Qt::Key_Escape);
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("ALİ"));
        QCOMPARE(Form1->DBEdit1->selectedText(), QStringLiteral("ALİ"));
        QCOMPARE(stateName(), QStringLiteral("edit"));
        QVERIFY(!Form1->DBEdit1->modified());
    }

    void postalCodeRefusedOnSave()
    {
        writeContactsNamed({"ALİ"});
        Application::createWindows();
        run(QStringLiteral("SpeedButton7"));
        // Of the five keys the two letters are refused, which leaves "1-2". Each character of it
        // is allowed, but together they are no whole number, and that shows only when the value is
        // saved.
        QTest::keyClicks(Form1->DBEdit7, "1a-b2");
        QCOMPARE(Form1->DBEdit7->text(), QStringLiteral("1-2")); // letters only beep
        run(QStringLiteral("SpeedButton8"));
        QCOMPARE(answerer().texts(),
                 QStringList{"'1-2' is not a valid integer value for field 'postakodu'"});
        QCOMPARE(stateName(), QStringLiteral("edit"));
        QVERIFY(!locked());
        run(QStringLiteral("SpeedButton3")); // a move that ends the change fails the same way
        // The refused move adds one box to the one from the refused save.
        QCOMPARE(answerer().texts().size(), 2);
        QCOMPARE(stateName(), QStringLiteral("edit"));
        QVERIFY(!locked());
        // The move must not have taken place: the contact with the wrong value stays current, so
        // that it can be put right.
        QCOMPARE(Form1->ClientDataSet1->recNo(), 0);
        Form1->DBEdit7->clear();
        QTest::keyClicks(Form1->DBEdit7, "06100");
        run(QStringLiteral("SpeedButton8"));
        // The field holds a whole number, so the leading zero is lost and the editor shows the
        // value as it was stored.
        QCOMPARE(Form1->DBEdit7->text(), QStringLiteral("6100"));
    }

    // Only "0" to "9", "+" and "-" enter DBEdit7, typed or pasted; a pasted
    // text with anything else is refused whole. What entered is saved.
    void postalCodeTakesOnlyDigitsAndSigns_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // A paste is taken or refused as one piece, so not even the "12" in front of the letter
        // enters.
        QTest::newRow("pasted with a letter") << true << "12a"
                                              << "";
        QTest::newRow("pasted with a sign") << true << "-34"
                                            << "-34";
        QTest::newRow("typed with a sign") << false << "+56"
                                           << "+56";
        // These characters are decimal digits in Unicode, so a check that asks for any digit would
        // let them in. The editor must accept ASCII digits alone.
        QTest::newRow("pasted Arabic-Indic digits") << true << "١٢٣"
                                                    << "";
        QTest::newRow("typed Arabic-Indic digits") << false << "١٢٣"
                                                   << "";
        // Typed characters are judged one by one: the fullwidth 1 and 3 are refused while the
        // ASCII 2 between them enters. As a paste the same text would be refused whole.
        QTest::newRow("typed fullwidth digits") << false << "１2３"
                                                << "2";
        QTest::newRow("pasted Devanagari digits") << true << "४५"
                                                  << "";
    }
    void postalCodeTakesOnlyDigitsAndSigns()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        writeContactsNamed({"ALİ"});
        Application::createWindows();
        run(QStringLiteral("SpeedButton7"));
        if (pasted) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(Form1->DBEdit7, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(Form1->DBEdit7, text);
        }
        QCOMPARE(Form1->DBEdit7->text(), shown);
        run(QStringLiteral("SpeedButton8"));
        // Also holds for the rows where nothing entered: an editor left empty is saved without
        // complaint.
        QCOMPARE(answerer().texts(), QStringList());
        QCOMPARE(stateName(), QStringLiteral("browse"));
        const QVariant stored = storedValue(0, QStringLiteral("postakodu"));
        // An empty postal code is stored as null and not as 0. For the others the numbers are
        // compared, so "+56" matches a stored 56.
        QCOMPARE(stored.isNull(), shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(stored.toInt(), shown.toInt());
    }

    void postalCodeRefusedOnLeaving()
    {
        writeContactsNamed({"ALİ", "BEN"});
        Application::createWindows();
        Form1->show();
        // Leaving an editor is a matter of keyboard focus, which only an active window gives to
        // its widgets.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        run(QStringLiteral("SpeedButton7"));
        Form1->DBEdit7->setFocus();
        QTest::keyClicks(Form1->DBEdit7, "1-2");
        clickCell(1, 0); // the list would move: the editor keeps the focus instead
        QCOMPARE(answerer().texts(),
                 QStringList{"'1-2' is not a valid integer value for field 'postakodu'"});
        // Waits, because the focus may come back to the editor only after the click itself has
        // been handled.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->DBEdit7));
        // The refused text is selected as a whole, so the next key typed replaces it.
        QCOMPARE(Form1->DBEdit7->selectedText(), QStringLiteral("1-2"));
        QCOMPARE(stateName(), QStringLiteral("edit"));
        QCOMPARE(Form1->ClientDataSet1->recNo(), 0);
        QVERIFY(!locked());
    }

    void listClicks()
    {
        writeContactsNamed({"ALİ", "BEN", "CAN"});
        Application::createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        TDBGrid *grid = Form1->DBGrid1;
        // The lock is turned off ahead of the clicks whose effect on it is looked at; a lock
        // already on would hide whether the click had set it.
        Form1->SetEditLock(false);

        clickCell(0, 0); // the current cell: a read-only text box, no cell click
        // A click on the current cell opens a text box inside the viewport, so it is searched for
        // there. The check for null has to stand before the box is used.
        auto *box = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(box && box->isReadOnly());
        QCOMPARE(box->text(), QStringLiteral("ALİ"));
        QVERIFY(!locked());

        clickCell(0, 1); // the other cell of the current row: no move, lock on
        QCOMPARE(Form1->ClientDataSet1->recNo(), 0);
        QVERIFY(locked());

        Form1->SetEditLock(false);
        clickCell(2, 1); // another row
        QCOMPARE(Form1->ClientDataSet1->recNo(), 2);
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("CAN"));
        QVERIFY(locked());

        Form1->SetEditLock(false);
        QHeaderView *indicator = grid->verticalHeader();
        // Aims 5 pixels below the top edge of row 1 in the indicator column. Such a click moves to
        // the contact, but it is no click on a cell and so leaves the lock off.
        QTest::mouseClick(
            indicator->viewport(), Qt::LeftButton, {},
            QPoint(indicator->width() / 2, indicator->sectionViewportPosition(1) + 5));
        QCOMPARE(Form1->ClientDataSet1->recNo(), 1);
        QVERIFY(!locked());

        QHeaderView *titles = grid->horizontalHeader();
        // The point at x = 20 lies on the column titles. A click there must neither move the
        // record, nor set the lock, nor change the order of the list.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(20, titles->height() / 2));
        QCOMPARE(Form1->ClientDataSet1->recNo(), 1);
        QVERIFY(!locked());
        QCOMPARE(listedNames(), (QStringList{"ALİ", "BEN", "CAN"})); // no sorting

        // A click on a row below an empty new record drops the record, moves
        // to the contact clicked and still sets the lock on.
        run(QStringLiteral("SpeedButton1"));
        run(QStringLiteral("SpeedButton5"));
        QCOMPARE(listedNames(), (QStringList{"", "ALİ", "BEN", "CAN"}));
        // CAN is at row 3 only as long as the blank record stands above it, and at row 2 once that
        // is dropped. The click must reach the contact seen under the mouse, whatever its row is
        // afterwards.
        clickCell(3, 0);
        QCOMPARE(listedNames(), (QStringList{"ALİ", "BEN", "CAN"}));
        QCOMPARE(stateName(), QStringLiteral("browse"));
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("CAN"));
        QVERIFY(locked());
        Application::destroyWindows();
        // The dropped record must not turn up in the file either.
        QCOMPARE(storedNames(), (QStringList{"ALİ", "BEN", "CAN"}));
    }

    void listClickEndsAPendingChange()
    {
        writeContactsNamed({"ALİ", "BEN"});
        Application::createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        run(QStringLiteral("SpeedButton7"));
        QTest::keyClicks(Form1->DBEdit2, "x");
        clickCell(0, 1); // current row, other cell: the change stays open, locked
        QCOMPARE(stateName(), QStringLiteral("edit"));
        QVERIFY(locked());
        // Another row ends the change by saving it, even though the click before had turned the
        // lock on.
        clickCell(1, 0);
        QCOMPARE(stateName(), QStringLiteral("browse"));
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("BEN"));
        // "ALİ" was written with the surname "ALİOĞLU", and the typed letter follows it as a
        // capital.
        QCOMPARE(storedValue(0, QStringLiteral("soyad")).toString(), QStringLiteral("ALİOĞLUX"));
    }

    // On A to E, from a start cell, one key in the focused list: the row that
    // is current then. A move ends a change pending on the start row (the
    // surname typed on is saved); a key that moves nothing leaves it open.
    // The focus stays in the list.
    void listKeys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The row expected after the key. Where it equals the start, listKeys() also expects the
        // change to be open still and its text not to be in the file.
        QTest::addColumn<int>("row");
        const int shift = int(Qt::ShiftModifier);
        const int ctrl = int(Qt::ControlModifier);
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // clang-format off
        row("Down") << 0 << 0 << int(Qt::Key_Down) << 0 << 1;
        row("Up") << 2 << 0 << int(Qt::Key_Up) << 0 << 1;
        row("Down on the last row") << 4 << 0 << int(Qt::Key_Down) << 0 << 4;
        // Five contacts fit into one page, so Page Down goes straight to the last row, and Page Up
        // below goes to the first.
        row("Page Down") << 0 << 0 << int(Qt::Key_PageDown) << 0 << 4;
        row("Page Up") << 4 << 0 << int(Qt::Key_PageUp) << 0 << 0;
        row("Ctrl+End") << 0 << 0 << int(Qt::Key_End) << ctrl << 4;
        row("Ctrl+Home") << 3 << 0 << int(Qt::Key_Home) << ctrl << 0;
        // The list has two columns, so Tab on column 1 goes on to the next row. That is a move of
        // the record and saves the change.
        row("Tab past the last column") << 0 << 1 << int(Qt::Key_Tab) << 0 << 1;
        row("Shift+Tab before the first column") << 1 << 0 << int(Qt::Key_Backtab) << shift << 0;
        // There is no next cell here. The key must neither add a record nor hand the focus to
        // another widget, both of which listKeys() checks.
        row("Tab on the last cell of the last row") << 4 << 1 << int(Qt::Key_Tab) << 0 << 4;
        row("Shift+Tab on the first cell of the first row") << 0 << 0 << int(Qt::Key_Backtab) << shift << 0;
        // In the list, Insert opens no new record and Ctrl+Delete below removes none: five
        // contacts must remain and the change must stay open.
        row("Insert") << 2 << 0 << int(Qt::Key_Insert) << 0 << 2;
        row("Ctrl+Delete") << 2 << 0 << int(Qt::Key_Delete) << ctrl << 2;
        // Qt's item views jump to an entry that begins with a typed letter. C is the name of a
        // contact here, so such a search would show as a move to row 2.
        row("a letter: no search") << 0 << 0 << int(Qt::Key_C) << 0 << 0;
        row("a capital letter: no search") << 0 << 0 << int(Qt::Key_D) << shift << 0;
        row("a digit") << 0 << 0 << int(Qt::Key_1) << 0 << 0;
        row("Space") << 0 << 0 << int(Qt::Key_Space) << 0 << 0;
        row("Left on the first column") << 2 << 0 << int(Qt::Key_Left) << 0 << 2;
        row("Right on the last column") << 2 << 1 << int(Qt::Key_Right) << 0 << 2;
        // Without Ctrl, Home and End stay within the row, so the record does not move and the
        // change stays open.
        row("Home") << 2 << 1 << int(Qt::Key_Home) << 0 << 2;
        row("End") << 2 << 0 << int(Qt::Key_End) << 0 << 2;
        // clang-format on
    }
    void listKeys()
    {
        QFETCH(int, start);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, row);
        writeContactsNamed({"A", "B", "C", "D", "E"});
        Application::createWindows();
        changeSurnameOf(start);
        TDBGrid *grid = Form1->DBGrid1;
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        // The row is already the current one, so this only chooses the column and does not end the
        // open change.
        grid->setCurrentIndex(grid->model()->index(start, column));
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Form1->ClientDataSet1->recNo(), row);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(listedNames().size(), 5);
        QCOMPARE(stateName(), row == start ? QStringLiteral("edit") : QStringLiteral("browse"));
        // Keys move the record without touching the lock, unlike a click on a cell.
        QVERIFY(!locked());
        const QString saved = QStringLiteral("%1OĞLUX").arg(QChar(u'A' + start));
        // Compares two truths: the file holds the new surname exactly when the record moved. For
        // start 1 that is "BOĞLUX"; without a move the change is still open when the windows go,
        // and "BOĞLU" stays in the file.
        QCOMPARE(storedValue(start, QStringLiteral("soyad")).toString() == saved, row != start);
    }

    // The wheel over the list, with the surname of the start row being
    // changed: each notch moves one contact up or down, as a step of the
    // scroll bar, and a move saves the change; the lock is left alone.
    void listWheel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("over");
        QTest::addColumn<int>("angle"); // 120 a notch, positive up
        QTest::addColumn<int>("row");
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // clang-format off
        row("short list, a notch down") << 3 << 1 << "cells" << -120 << 2;
        row("short list, a notch up") << 3 << 1 << "cells" << 120 << 0;
        row("up on the first") << 3 << 0 << "cells" << 120 << 0;
        row("down on the last") << 3 << 2 << "cells" << -120 << 2;
        // The start lies in the middle of 60 contacts, far from both ends, so the step cannot be
        // cut short. It must be one contact and not a page or several lines.
        row("long list, a notch down") << 60 << 30 << "cells" << -120 << 31;
        row("long list, a notch up") << 60 << 30 << "cells" << 120 << 29;
        // Two notches in one event count as two steps, from row 1 to row 3.
        row("two notches at once") << 5 << 1 << "cells" << -240 << 3;
        // Half a notch must not move the record, so the change on row 1 stays open.
        row("half a notch") << 5 << 1 << "cells" << -60 << 1;
        row("over the scroll bar") << 60 << 30 << "scroll bar" << -120 << 31;
        row("over the indicator column") << 5 << 1 << "indicator" << -120 << 2;
        // clang-format on
    }
    void listWheel()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(QString, over);
        QFETCH(int, angle);
        QFETCH(int, row);
        // The numbers are padded to two digits, so the names run from N00 to N59 at the most and
        // the name at a row gives its number.
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'));
        writeContactsNamed(names);
        Application::createWindows();
        changeSurnameOf(start);
        TDBGrid *grid = Form1->DBGrid1;
        QWidget *target = grid->viewport();
        if (over == QLatin1String("scroll bar"))
            target = grid->verticalScrollBar();
        else if (over == QLatin1String("indicator"))
            target = grid->verticalHeader()->viewport();
        // The scroll bar shows only when the list is longer than the grid, so a row that aims at
        // it needs a large count; a hidden target would make the turn meaningless.
        QVERIFY(target->isVisible());
        turnWheel(target, angle);
        QCOMPARE(Form1->ClientDataSet1->recNo(), row);
        QCOMPARE(Form1->DBEdit1->text(), names.at(row));
        QCOMPARE(stateName(), row == start ? QStringLiteral("edit") : QStringLiteral("browse"));
        QVERIFY(!locked());
        // As in listKeys(), the new surname is in the file exactly when the wheel moved the
        // record. For start 30 it is "N30OĞLUX".
        QCOMPARE(storedValue(start, QStringLiteral("soyad")).toString() ==
                     names.at(start) + "OĞLUX",
                 row != start);
    }

    void listKeysEndOrDropAChange()
    {
        writeContactsNamed({"A", "B"});
        Application::createWindows();
        run(QStringLiteral("SpeedButton7"));
        QTest::keyClicks(Form1->DBEdit1, "x");
        // The key goes to the list although the text was typed in an editor: the whole change is
        // dropped, and "A" is back.
        QTest::keyClick(Form1->DBGrid1, Qt::Key_Escape);
        QCOMPARE(stateName(), QStringLiteral("browse"));
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("A"));
        run(QStringLiteral("SpeedButton7"));
        QTest::keyClicks(Form1->DBEdit1, "y");
        QTest::keyClick(Form1->DBGrid1, Qt::Key_Down);
        // Down saved the second change before it moved. The "x" from the first is not in the name,
        // so the Esc had really taken it back.
        QCOMPARE(listedNames(), (QStringList{"AY", "B"}));
        QVERIFY(!locked());
    }

    void scrollBarMovesTheRecord()
    {
        QStringList names;
        for (int i = 0; i < 60; ++i)
            names << QStringLiteral("N%1").arg(i);
        writeContactsNamed(names);
        Application::createWindows();
        Form1->show();
        // The window only has to be on the screen, not active, as no keyboard focus is involved.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QScrollBar *bar = Form1->DBGrid1->verticalScrollBar();
        // triggerAction() behaves like the user's step on the bar, where setValue() would only
        // change the number. The bar counts contacts: one step reaches row 1, and its maximum is
        // row 59 of 60.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(Form1->ClientDataSet1->recNo(), 1);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(Form1->ClientDataSet1->recNo(), 59);
        // The lock has been on since the start, and scrolling must not turn it off.
        QVERIFY(locked());
    }

private:
    // Valid from init() to cleanup(); the fixture makes a new answerer for each test, so a
    // reference must not be kept from one to the next.
    ModalBoxAnswerer &answerer() { return fixture_.answerer(); }

    // One object serves all the tests: begin() and end() renew what it holds.
    MainWindowFixture fixture_;
};

QTEST_MAIN(TestRecordCommands)
#include "test_record_commands.moc"
