/*
 * Drives the main window with simulated keys and clicks and checks which contacts it lists when
 * filtered by first name or surname. A test that needs contacts writes their file before it
 * creates the windows, because they load it at creation. It then acts through Form1 and compares
 * the list, the editors and the messages that the fixture collected. What was stored is judged
 * from the file, after the windows are destroyed. The fixture is begun and ended around every
 * test, while the error box is installed once.
 */
#include "app/error_box.h"
#include "tests/data/sqlite_query.h"
#include "tests/support/main_window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// The names are picked to be confused: ALI is a whole first name, the start of two others and a
// surname; AH* would match AHMET if the asterisk were a wildcard; KAYA occurs twice. Expected
// lists follow this order, and the first entry is the one changed from outside.
const QList<Person> people = {
    {"ALI", "KAYA"},   {"ALICAN", "DEMİR"}, {"ALI VELI", "ŞAHİN"}, {"O'NEIL", "SMITH"},
    {"AH*", "YILDIZ"}, {"AHMET", "KAYA"},   {"ZEYNEP", "ALI"},
};

QStringList allFirstNames()
{
    QStringList names;
    for (const Person &person : people)
        names << person.ad;
    return names;
}

// Types the text key by key, as a user would, after emptying the box, since keys are inserted at
// the cursor. Nothing is filtered yet: the caller still has to click or press Enter.
void typeFilterText(const QString &text)
{
    Form1->Edit1->clear();
    QTest::keyClicks(Form1->Edit1, text);
}

// Goes through the menu actions. Any name other than soyad chooses the first name.
void chooseSearchField(const QString &field)
{
    if (field == QLatin1String("soyad"))
        Form1->SOYADINIA1->trigger();
    else
        Form1->SMEGREARA1->trigger();
}

// The first name of the first contact set by SQLite, as another program
// would write it.
void writeFirstNameFromOutside(const QString &name)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(contactFilePath().toUtf8().constData(), &db), SQLITE_OK);
    // The name goes into the statement as it is, so it must not contain a single quote. The
    // smallest rowid is the contact that the list shows first.
    const QByteArray sql = "UPDATE contacts SET ad = '" + name.toUtf8() +
                           "' WHERE rowid = (SELECT min(rowid) FROM contacts)";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Reads the same contact that writeFirstNameFromOutside changes, directly from the file and not
// from the table in memory.
QString storedFirstNameFromOutside()
{
    return sqliteRows(contactFilePath(),
                      QStringLiteral("SELECT ad FROM contacts ORDER BY rowid LIMIT 1"))
        .value(0);
}

} // namespace

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ErrorBox::install(); }
    // QTest calls this before every test and again for every data row, so no row sees the files or
    // messages of the one before.
    void init() { fixture_.begin(); }
    void cleanup() { fixture_.end(); }

    void filterByTypedText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        // Case is ignored, but the whole value has to match: ALICAN and ALI VELI are not listed.
        QTest::newRow("lower case finds the whole name only") << "ad"
                                                              << "ali" << QStringList{"ALI"};
        QTest::newRow("quote in the name") << "ad"
                                           << "O'NEIL" << QStringList{"O'NEIL"};
        QTest::newRow("asterisk is a letter") << "ad"
                                              << "AH*" << QStringList{"AH*"};
        QTest::newRow("part of a name") << "ad"
                                        << "AH" << QStringList{};
        // One letter more than the 20 that the first name holds. It must find nothing and raise no
        // error.
        QTest::newRow("longer than the field")
            << "ad" << QString(21, QLatin1Char('A')) << QStringList{};
        // The search is by surname, but the expected lists contain first names, because that is
        // what listedNames() gives.
        QTest::newRow("surname") << "soyad"
                                 << "kaya" << QStringList{"ALI", "AHMET"};
        QTest::newRow("surname, not first name") << "soyad"
                                                 << "ALI" << QStringList{"ZEYNEP"};
        QTest::newRow("lone quote") << "soyad"
                                    << "'" << QStringList{};
        QTest::newRow("empty, first names") << "ad"
                                            << "" << allFirstNames();
        QTest::newRow("empty, surnames") << "soyad"
                                         << "" << allFirstNames();
    }
    // By a click on "Filtrele" and again by Enter in the box: the same list,
    // its first contact current, no error.
    void filterByTypedText()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        writeContacts(people);
        Application::createWindows();
        chooseSearchField(field);

        typeFilterText(text);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), listed);
        // For an empty list value(0) is an empty string, so the editor must be blank when no
        // contact passes.
        QCOMPARE(Form1->DBEdit1->text(), listed.value(0));
        QCOMPARE(Form1->Edit1->text(), text);

        // Emptying the filter in between proves that the second list comes from Enter and is not
        // left over from the click.
        typeFilterText(QString());
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QCOMPARE(listedNames(), allFirstNames());
        typeFilterText(text);
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QCOMPARE(listedNames(), listed);
        QCOMPARE(Form1->DBEdit1->text(), listed.value(0));
        QVERIFY(fixture_.answerer().texts().isEmpty());
    }

    // A first name of 25 letters written by another program is shown and
    // compared as its field of 20 holds it; the file keeps it whole until
    // the contact is edited and stored.
    void nameLongerThanItsField_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("only looked at") << false;
        QTest::newRow("edited and stored") << true;
    }
    void nameLongerThanItsField()
    {
        QFETCH(bool, edited);
        const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
        // The first 20 of the 25 letters, A to T.
        const QString held = longName.left(20);
        writeContacts(people);
        writeFirstNameFromOutside(longName);
        Application::createWindows();
        QCOMPARE(listedNames().value(0), held);
        QCOMPARE(Form1->DBEdit1->text(), held);

        // The table holds only 20 letters, so the full name of 25 equals nothing in it, while the
        // shortened one finds the contact.
        typeFilterText(longName);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), QStringList{});
        typeFilterText(held.toLower());
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), QStringList{held});
        if (edited) {
            // Nothing is typed between the two buttons: storing the contact is enough to replace
            // the long name in the file with the short one.
            QTest::mouseClick(Form1->SpeedButton7, Qt::LeftButton);
            QTest::mouseClick(Form1->SpeedButton8, Qt::LeftButton);
        }
        Application::destroyWindows();
        QCOMPARE(storedFirstNameFromOutside(), edited ? held : longName);
        QVERIFY(fixture_.answerer().texts().isEmpty());
    }

    // Both Enter keys filter and still reach the box; other keys only edit.
    void enterKeysClickFiltrele()
    {
        writeContacts(people);
        Application::createWindows();
        // Both spies must exist before the first key, so that a click or return set off by plain
        // typing would be counted.
        QSignalSpy clicks(Form1->Button1, &QAbstractButton::clicked);
        QSignalSpy returns(Form1->Edit1, &QLineEdit::returnPressed);
        QTest::keyClicks(Form1->Edit1, "ali");
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("ali"));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(listedNames(), allFirstNames());
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(returns.count(), 1);
        QCOMPARE(listedNames(), QStringList{"ALI"});
        // The text stays "ali" and only the field changes, so getting ZEYNEP shows that the
        // keypad's Enter really filtered again.
        Form1->SOYADINIA1->trigger();
        QTest::keyClick(Form1->Edit1, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(returns.count(), 2);
        QCOMPARE(listedNames(), QStringList{"ZEYNEP"});
    }

    // A mouse click empties the box; Tab, a right click or a press that is
    // released elsewhere keep its text.
    void clickEmptiesTabKeeps()
    {
        Application::createWindows();
        Form1->show();
        // Keyboard focus moves only within an active window, so the Tab check below depends on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->Edit1->setText(QStringLiteral("ALI"));
        Form1->DBMemo2->setFocus();
        // Tab has to leave the memo and not be typed into it, and the search box has to come next
        // in the tab order.
        QTest::keyClick(Form1->DBMemo2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("ALI"));

        QTest::mouseClick(Form1->Edit1, Qt::RightButton);
        // The right click may open a context menu, which would catch the following mouse events if
        // it stayed open.
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("ALI"));
        QTest::mousePress(Form1->Edit1, Qt::LeftButton);
        // The point lies 20 pixels outside the upper left corner, so the press does not become a
        // click on the box.
        QTest::mouseRelease(Form1->Edit1, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("ALI"));

        QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
        QCOMPARE(Form1->Edit1->text(), QString());
    }

    // Choosing the search field applies nothing until "Filtrele".
    void searchFieldTakesEffectAtNextFiltrele()
    {
        writeContacts(people);
        Application::createWindows();
        typeFilterText("ali");
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), QStringList{"ALI"});

        Form1->SOYADINIA1->trigger();
        QVERIFY(Form1->RadioButton2->isChecked());
        QVERIFY(!Form1->RadioButton1->isChecked());
        QCOMPARE(listedNames(), QStringList{"ALI"});
        // The filter still names ad although the surname is now chosen. Comparing the list alone
        // would not show which field the table is using.
        QCOMPARE(Form1->ClientDataSet1->filter(), QStringLiteral("ad='ali'"));
        typeFilterText("kaya");
        QCOMPARE(listedNames(), QStringList{"ALI"});

        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), (QStringList{"ALI", "AHMET"}));

        Form1->SMEGREARA1->trigger();
        QVERIFY(Form1->RadioButton1->isChecked());
        QVERIFY(!Form1->RadioButton2->isChecked());
        QCOMPARE(listedNames(), (QStringList{"ALI", "AHMET"}));
    }

    // A new contact with text in it is stored first; it no longer passes the
    // new filter but stays in the table and in the file. The editors stay
    // editable.
    void pendingAddIsStoredFirst()
    {
        writeContacts(people);
        Application::createWindows();
        Form1->ClientDataSet1->insert();
        // The editors have to be unlocked before keys can be typed into them.
        Form1->SetEditLock(false);
        QTest::keyClicks(Form1->DBEdit1, "yeni");
        // The editor turns the letters into capitals the Turkish way, so i becomes İ with its dot.
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("YENİ"));

        typeFilterText("ali");
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        // Browse shows that the new contact was stored and not left pending behind the filtered
        // list.
        QCOMPARE(Form1->ClientDataSet1->state(), DataSetState::Browse);
        QCOMPARE(listedNames(), QStringList{"ALI"});
        QVERIFY(!Form1->DBEdit1->isReadOnly());
        QVERIFY(!Form1->DBMemo2->isReadOnly());
        QVERIFY(fixture_.answerer().texts().isEmpty());

        // An empty filter brings the new contact back, at the front of the list and not at its
        // end.
        typeFilterText(QString());
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), QStringList{"YENİ"} + allFirstNames());
        Application::destroyWindows();
        QCOMPARE(storedFirstNames(), QStringList{"YENİ"} + allFirstNames());
    }

    // A new contact with nothing typed into it is dropped.
    void emptyPendingAddIsDropped()
    {
        writeContacts(people);
        Application::createWindows();
        Form1->ClientDataSet1->insert();
        // Filtering has to end the insertion by itself. The full list at the end would show a
        // blank first entry if the empty contact had been stored.
        typeFilterText("ahmet");
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QCOMPARE(listedNames(), QStringList{"AHMET"});
        typeFilterText(QString());
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        QCOMPARE(listedNames(), allFirstNames());
    }

    // The postal code that cannot be stored stops "Filtrele" with its error;
    // the filter and the pending contact stay as they were.
    void refusedPostalCodeStopsTheFilter()
    {
        writeContacts(people);
        Application::createWindows();
        // Sets up a filter by surname first, so that the refused one, by first name, would differ
        // from it in both field and text.
        typeFilterText("kaya");
        Form1->SOYADINIA1->trigger();
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(listedNames(), (QStringList{"ALI", "AHMET"}));

        Form1->ClientDataSet1->insert();
        Form1->SetEditLock(false);
        QTest::keyClicks(Form1->DBEdit1, "yeni");
        // The editor accepts these keys; the value is refused only when the contact is about to be
        // stored.
        QTest::keyClicks(Form1->DBEdit7, "1-2");
        Form1->SMEGREARA1->trigger();
        typeFilterText("ali");
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(fixture_.answerer().texts(),
                 QStringList{"'1-2' is not a valid integer value for field 'postakodu'"});
        QCOMPARE(Form1->ClientDataSet1->filter(), QStringLiteral("soyad='kaya'"));
        QVERIFY(Form1->ClientDataSet1->filtered());
        QCOMPARE(Form1->ClientDataSet1->state(), DataSetState::Insert);
        QCOMPARE(Form1->DBEdit1->text(), QStringLiteral("YENİ"));
        // The pending contact is listed first although its surname does not pass the filter in
        // force.
        QCOMPARE(listedNames(), (QStringList{"YENİ", "ALI", "AHMET"}));
    }

    // With the table closed "Filtrele" only remembers. Without a search field
    // (the creation stopped before choosing one) a text does nothing and an
    // empty box switches filtering off.
    void closedTableOnlyRemembers()
    {
        // A file without any content keeps the table from opening. The one message this causes is
        // counted below, and the count must still be 1 at the end.
        QFile empty(fixture_.dir().filePath("data1.cds"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        Application::createWindows();
        QCOMPARE(fixture_.answerer().texts().size(), 1);
        QVERIFY(!Form1->RadioButton1->isChecked());
        QVERIFY(!Form1->RadioButton2->isChecked());
        TClientDataSet *table = Form1->ClientDataSet1.get();
        // Remembered and not assumed, because the next check is only that the click leaves the
        // setting alone.
        const bool filteredAtStart = table->filtered();

        typeFilterText("ali");
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(table->filter(), QString());
        QCOMPARE(table->filtered(), filteredAtStart);

        typeFilterText(QString());
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QVERIFY(!table->filtered());

        Form1->SOYADINIA1->trigger();
        typeFilterText("O'NEIL");
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
        // The quote inside the name is doubled, as the filter's text encloses the value in single
        // quotes. The filter is set although the table is closed.
        QCOMPARE(table->filter(), QStringLiteral("soyad='O''NEIL'"));
        QVERIFY(table->filtered());
        QVERIFY(!table->active());
        QCOMPARE(listedNames(), QStringList{});
        QCOMPARE(fixture_.answerer().texts().size(), 1);
        Application::destroyWindows();
        // Closing must not write an empty table over the file that could not be read, so its size
        // stays 0.
        QCOMPARE(QFileInfo(fixture_.dir().filePath("data1.cds")).size(), 0);
    }

private:
    // One object serves all tests; begin() and end() give each of them its own start and finish.
    MainWindowFixture fixture_;
};

QTEST_MAIN(TestFilter)
#include "test_filter.moc"
