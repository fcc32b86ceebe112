// The table engine: the record commands in every state, the filter, field
// values and the events that links receive.

#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/text_match.h"
#include "platform/exceptions.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Tests name these fields by position: 0 is the text cut at 20 characters, 1 the memo, whose size
// 0 sets no such limit, 2 the number. The steps "set:" and "kod:" write fields 0 and 2, and the
// error texts quote "kod", so a change of order or name must be carried through the tests.
const QList<FieldDef> fields = {
    {"ad", FieldType::String, 20},
    {"not", FieldType::Memo, 0},
    {"kod", FieldType::Integer, 0},
};

// A table with one record per name, in that order, on the given row.
std::unique_ptr<TClientDataSet> tableInOrder(const QString &names, int row = 0)
{
    // insert() puts a record before the current one, and the new record is then the current one.
    // Names are therefore inserted from the last to the first: for "A B C" the table grows as C,
    // then B C, then A B C.
    QStringList reversed = names.split(' ', Qt::SkipEmptyParts);
    std::reverse(reversed.begin(), reversed.end());
    auto table = std::make_unique<TClientDataSet>("ClientDataSet1");
    table->setFieldDefs(fields);
    // The switch is on while no filter is set, so each record shows. A test that later calls
    // setFilter() sees its effect at once, without switching first.
    table->setFiltered(true);
    table->createDataSet();
    for (const QString &name : reversed) {
        table->insert();
        table->setFieldText(0, name);
        table->post();
    }
    // Through a file, so that the table starts unchanged.
    static QTemporaryDir dir;
    // The directory lives until the program ends, but the file name is the same on each call, so a
    // call writes over the fixture of the one before. Tests hold one such table at a time.
    const QString path = dir.filePath("fixture.cds");
    table->saveToFile(path);
    // The table is closed and opened again on the file just written. Without this the inserts
    // above would count as changes, and changedSinceOpen() would be true before a test did
    // anything.
    table->close();
    table->setFileName(path);
    table->open();
    // With no names there is no row to go to, and recNo() stays -1; the data rows that start with
    // "" on row 0 count on that.
    table->moveTo(row);
    return table;
}

// Joins field 0 of the rows in view. An empty name becomes "_", so that a fresh insert can be
// seen: "A B _ C" has the blank record on row 2. displayText() also shows what is typed but not
// yet posted, so a pending edit of B to Z reads "A Z C".
QString viewOf(const TClientDataSet &table)
{
    QStringList names;
    for (int row = 0; row < table.recordCount(); ++row) {
        const QString name = table.displayText(row, 0);
        names << (name.isEmpty() ? QStringLiteral("_") : name);
    }
    return names.join(' ');
}

// The array is indexed by the value of DataSetState and must keep its order; a state added to the
// enumeration needs its name at the same place here.
QString stateName(const TClientDataSet &table)
{
    static const char *names[] = {"closed", "browse", "edit", "insert"};
    return names[int(table.state())];
}

// Runs blank-separated steps; the first error ends them and is returned.
QString run(TClientDataSet &table, const QString &steps)
{
    // Steps without an argument. They hold the table by reference and run later, inside the try
    // block below. "touch" assigns field 0 the value it already has, which tells an assignment
    // apart from a real difference in the value.
    const std::map<QString, std::function<void()>> plain = {
        {"first", [&] { table.first(); }},
        {"prior", [&] { table.prior(); }},
        {"next", [&] { table.next(); }},
        {"last", [&] { table.last(); }},
        {"insert", [&] { table.insert(); }},
        {"edit", [&] { table.edit(); }},
        {"post", [&] { table.post(); }},
        {"cancel", [&] { table.cancel(); }},
        {"remove", [&] { table.remove(); }},
        {"touch", [&] { table.setFieldValue(0, table.fieldValue(0)); }},
        {"on", [&] { table.setFiltered(true); }},
        {"off", [&] { table.setFiltered(false); }},
    };
    try {
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            // All that follows the first colon, so "kod:1-2" gives "1-2"; a step without a colon
            // gives an empty text. As the steps are split at blanks, an argument cannot contain
            // one.
            const QString argument = step.section(':', 1);
            if (step.startsWith("set:"))
                table.setFieldText(0, argument);
            else if (step.startsWith("kod:"))
                table.setFieldText(2, argument);
            else if (step.startsWith("goto:"))
                table.moveTo(argument.toInt());
            else if (step.startsWith("append:")) {
                // The record is handed over as views of bytes owned elsewhere. The name is held
                // outside the lambda, so its bytes still exist when appendStoredRecords() reads
                // them after the lambda has returned.
                const QByteArray name = argument.toUtf8();
                table.appendStoredRecords(
                    1, [&](std::size_t, std::span<QByteArrayView> texts) { texts[0] = name; });
            } else if (step.startsWith("filter:"))
                table.setFilter(QStringLiteral("ad='%1'").arg(argument));
            else
                plain.at(step)();
        }
    } catch (const Exception &error) {
        // The steps after the failing one do not run and nothing is undone, so the caller can
        // check the state in which the error left the table. A misspelt step is another matter:
        // at() then throws std::out_of_range instead of giving a message to compare.
        return error.message();
    }
    return {};
}

// A link that writes down what it hears as "name:info", for example "scroll:1", so that a test can
// compare whole sequences of events. Through onUpdate a test can also act in the middle of an
// UpdateRecord event: write a field, throw, or change the list of links.
class Recorder : public DataLink {
public:
    std::function<void()> onUpdate;
    QStringList events;
    void dataEvent(DataEvent event, int info) override
    {
        // Indexed by the value of DataEvent, so the names must stand in the order of that
        // enumeration.
        static const char *names[] = {"field", "record", "change",  "scroll",
                                      "state", "update", "appended"};
        // Noted before onUpdate runs, so the event is in the list even when onUpdate throws.
        events << QStringLiteral("%1:%2").arg(names[int(event)]).arg(info);
        if (event == DataEvent::UpdateRecord && onUpdate)
            onUpdate();
    }
};

} // namespace

// Tests come in pairs where one check has many inputs: QTest runs a slot once for each row that
// its "_data" slot adds. Tables come from tableInOrder(), which starts them unchanged and in
// browse state, or are built in memory where a test needs a closed or a large one. Step strings go
// through run(), and the result is read back with viewOf(), stateName() and recNo(), so one data
// row describes a whole scenario.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    // The first three columns are the start (names, current row, steps), the other five the
    // expected end: the view, the current row with -1 for none, the state, the error message or
    // "", and whether anything was stored since the table was opened.
    void commands_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("changed");

        // Moves while browsing.
        QTest::newRow("next") << "A B C" << 0 << "next"
                              << "A B C" << 1 << "browse"
                              << "" << false;
        // A move past either end is no error; the current row just stays.
        QTest::newRow("prior on first") << "A B C" << 0 << "prior"
                                        << "A B C" << 0 << "browse"
                                        << "" << false;
        QTest::newRow("next on last") << "A B C" << 2 << "next"
                                      << "A B C" << 2 << "browse"
                                      << "" << false;
        QTest::newRow("last, first") << "A B C" << 1 << "last"
                                     << "A B C" << 2 << "browse"
                                     << "" << false;
        QTest::newRow("first") << "A B C" << 2 << "first"
                               << "A B C" << 0 << "browse"
                               << "" << false;
        QTest::newRow("moves in empty view") << "" << 0 << "next prior last first"
                                             << "" << -1 << "browse"
                                             << "" << false;
        QTest::newRow("goto") << "A B C" << 0 << "goto:2"
                              << "A B C" << 2 << "browse"
                              << "" << false;

        // Insert: before the current record; cancel and post; ending it by a move.
        QTest::newRow("insert on third") << "A B C D E" << 2 << "insert"
                                         << "A B _ C D E" << 2 << "insert"
                                         << "" << false;
        QTest::newRow("insert, cancel") << "A B C D E" << 2 << "insert cancel"
                                        << "A B C D E" << 2 << "browse"
                                        << "" << false;
        // An explicit post stores even a record in which nothing was typed. Leaving it by a move,
        // as in the next rows, drops it instead.
        QTest::newRow("insert, post empty") << "A B C D E" << 2 << "insert post"
                                            << "A B _ C D E" << 2 << "browse"
                                            << "" << true;
        // The change ends before the move is made. Dropping the blank record makes C current again
        // on row 2, and next then goes to D on row 3.
        QTest::newRow("insert, next drops it") << "A B C D E" << 2 << "insert next"
                                               << "A B C D E" << 3 << "browse"
                                               << "" << false;
        QTest::newRow("insert, prior drops it") << "A B C D E" << 2 << "insert prior"
                                                << "A B C D E" << 1 << "browse"
                                                << "" << false;
        // Also ends on row 3, but on another record: X was stored on row 2, so the row after it is
        // C, not D.
        QTest::newRow("insert typed, next stores") << "A B C D E" << 2 << "insert set:X next"
                                                   << "A B X C D E" << 3 << "browse"
                                                   << "" << true;
        QTest::newRow("insert typed, post") << "A B C" << 1 << "insert set:X post"
                                            << "A X B C" << 1 << "browse"
                                            << "" << true;
        QTest::newRow("insert on empty") << "" << 0 << "insert"
                                         << "_" << 0 << "insert"
                                         << "" << false;
        QTest::newRow("insert on empty, cancel") << "" << 0 << "insert cancel"
                                                 << "" << -1 << "browse"
                                                 << "" << false;
        // The second insert first stores X on row 1 and then opens a blank record before it, so
        // the blank takes row 1 and X moves to row 2.
        QTest::newRow("insert twice") << "A B C" << 1 << "insert set:X insert"
                                      << "A _ X B C" << 1 << "insert"
                                      << "" << true;
        // Here the first blank record was untouched and is dropped, so only one "_" remains and
        // nothing counts as changed.
        QTest::newRow("insert untouched, insert") << "A B C" << 1 << "insert insert"
                                                  << "A _ B C" << 1 << "insert"
                                                  << "" << false;
        // The target is counted in the view as it stands while the blank record is in it: in "A _
        // B C D" row 3 is C. Once the blank is dropped, C is on row 2, and the move must end
        // there. In the following row X is stored, so C keeps row 3.
        QTest::newRow("insert, goto past, dropped") << "A B C D" << 1 << "insert goto:3"
                                                    << "A B C D" << 2 << "browse"
                                                    << "" << false;
        QTest::newRow("insert, goto past, stored") << "A B C D" << 1 << "insert set:X goto:3"
                                                   << "A X B C D" << 3 << "browse"
                                                   << "" << true;
        QTest::newRow("insert, goto before") << "A B C D" << 2 << "insert goto:0"
                                             << "A B C D" << 0 << "browse"
                                             << "" << false;

        // Edit: the buffer's changed flag decides at the end of the change.
        QTest::newRow("edit") << "A B C" << 1 << "edit"
                              << "A B C" << 1 << "edit"
                              << "" << false;
        QTest::newRow("edit typed, next stores") << "A B C" << 1 << "edit set:Y next"
                                                 << "A Y C" << 2 << "browse"
                                                 << "" << true;
        QTest::newRow("edit, next drops") << "A B C" << 1 << "edit next"
                                          << "A B C" << 2 << "browse"
                                          << "" << false;
        // Assigning a value marks the buffer as changed without comparing it with the old one. The
        // view is the same afterwards, yet the record was stored and the table counts as changed.
        QTest::newRow("same value counts as change") << "A B C" << 1 << "edit touch next"
                                                     << "A B C" << 2 << "browse"
                                                     << "" << true;
        // Unlike a second insert, a second edit does not end the change: Y is still only in the
        // buffer, the state stays edit and nothing has been stored.
        QTest::newRow("edit twice") << "A B C" << 1 << "edit set:Y edit"
                                    << "A Y C" << 1 << "edit"
                                    << "" << false;
        QTest::newRow("edit, cancel") << "A B C" << 1 << "edit set:Y cancel"
                                      << "A B C" << 1 << "browse"
                                      << "" << false;
        // With no record to edit, edit opens a new one, so a user can begin typing in an empty
        // table.
        QTest::newRow("edit on empty inserts") << "" << 0 << "edit"
                                               << "_" << 0 << "insert"
                                               << "" << false;
        QTest::newRow("edit, post stays") << "A B C" << 1 << "edit set:Y post"
                                          << "A Y C" << 1 << "browse"
                                          << "" << true;
        QTest::newRow("edit, insert stores first") << "A B C" << 1 << "edit set:Y insert"
                                                   << "A _ Y C" << 1 << "insert"
                                                   << "" << true;

        // Post and cancel while browsing.
        QTest::newRow("post while browsing")
            << "A B" << 0 << "post"
            << "A B" << 0 << "browse"
            << "ClientDataSet1: Dataset not in edit or insert mode" << false;
        // Cancel with nothing pending does nothing, whereas post and an assignment in the same
        // state are errors.
        QTest::newRow("cancel while browsing") << "A B" << 1 << "cancel"
                                               << "A B" << 1 << "browse"
                                               << "" << false;
        QTest::newRow("assign while browsing")
            << "A B" << 1 << "set:Q"
            << "A B" << 1 << "browse"
            << "ClientDataSet1: Dataset not in edit or insert mode" << false;

        // Delete: neighbours, empty view, pending changes.
        QTest::newRow("remove middle") << "A B C" << 1 << "remove"
                                       << "A C" << 1 << "browse"
                                       << "" << true;
        // No record moves up into the place of the last one, so the row above becomes current.
        // After a removal in the middle the row number stays and shows the following record.
        QTest::newRow("remove last") << "A B C" << 2 << "remove"
                                     << "A B" << 1 << "browse"
                                     << "" << true;
        QTest::newRow("remove only") << "A" << 0 << "remove"
                                     << "" << -1 << "browse"
                                     << "" << true;
        QTest::newRow("remove on empty")
            << "" << 0 << "remove"
            << "" << -1 << "browse"
            << "ClientDataSet1: Cannot perform this operation on an empty dataset" << false;
        // Only the pending record goes. B, before which it was opened, is current again, and the
        // table does not count as changed.
        QTest::newRow("remove while inserting") << "A B C" << 1 << "insert set:X remove"
                                                << "A B C" << 1 << "browse"
                                                << "" << false;
        // The typed Y is discarded and the stored record B itself is removed, so this one does
        // count as a change.
        QTest::newRow("remove while editing") << "A B C" << 1 << "edit set:Y remove"
                                              << "A C" << 1 << "browse"
                                              << "" << true;

        // A refused postal code stops the command; the change stays open.
        QTest::newRow("bad integer")
            << "A B" << 0 << "edit kod:1-2 next"
            << "A B" << 0 << "edit"
            << "'1-2' is not a valid integer value for field 'kod'" << false;

        // Filter: ends the change, shows the first match, keeps stored records.
        QTest::newRow("filter") << "ALI VELI ALİ CAN" << 3 << "filter:ali"
                                << "ALI ALİ" << 0 << "browse"
                                << "" << false;
        QTest::newRow("filter, none") << "ALI VELI" << 1 << "filter:zeki"
                                      << "" << -1 << "browse"
                                      << "" << false;
        // The pending edit is stored before the filter is applied, so the record just renamed from
        // VELI to ALI is found as well.
        QTest::newRow("filter stores edit") << "ALI VELI" << 1 << "edit set:ALI filter:ali"
                                            << "ALI ALI" << 0 << "browse"
                                            << "" << true;
        // The filter is not applied again when a record is stored: ZEKI does not match but stays
        // where it was entered, so it does not vanish from under the user.
        QTest::newRow("stored stays in view")
            << "ALI VELI ALI" << 0 << "filter:ali insert set:ZEKI post"
            << "ZEKI ALI ALI" << 0 << "browse"
            << "" << true;
        QTest::newRow("edited stays in view")
            << "ALI VELI ALI" << 0 << "filter:ali edit set:ZEKI post next"
            << "ZEKI ALI" << 1 << "browse"
            << "" << true;
        // Switching the filter on again searches afresh, and ZEKI, which stayed after its post,
        // now leaves the view.
        QTest::newRow("until set again") << "ALI VELI" << 0 << "filter:ali insert set:ZEKI post on"
                                         << "ALI" << 0 << "browse"
                                         << "" << true;
        QTest::newRow("switch again moves to first") << "A B C" << 2 << "on"
                                                     << "A B C" << 0 << "browse"
                                                     << "" << false;
        // Switching does not follow the current record: VELI was current in the filtered view, and
        // afterwards the first row, ALI, is.
        QTest::newRow("switch off") << "ALI VELI" << 0 << "filter:veli off"
                                    << "ALI VELI" << 0 << "browse"
                                    << "" << false;
        QTest::newRow("filtered remove") << "ALI VELI ALI CAN" << 0 << "filter:ali remove"
                                         << "ALI" << 0 << "browse"
                                         << "" << true;
        // The view is empty but the table is not. The new record has no visible neighbour to go
        // before and is stored after the hidden VELI, as the view without the filter shows.
        QTest::newRow("filtered insert on empty view")
            << "VELI" << 0 << "filter:ali insert set:ALI post off"
            << "VELI ALI" << 0 << "browse"
            << "" << true;

        // Records that come from elsewhere (an import) while a change is
        // pending: they join the end, the change and the current row stay.
        QTest::newRow("appended while editing") << "A B C" << 1 << "edit set:Z append:X"
                                                << "A Z C X" << 1 << "edit"
                                                << "" << true;
        QTest::newRow("appended while editing, then posted")
            << "A B C" << 1 << "edit set:Z append:X post"
            << "A Z C X" << 1 << "browse"
            << "" << true;
        QTest::newRow("appended while inserting, then posted")
            << "A B" << 1 << "insert set:Z append:X post"
            << "A Z B X" << 1 << "browse"
            << "" << true;
        // The cancel takes back only the inserted Z. The appended X was stored at once, so it
        // stays, and the table counts as changed.
        QTest::newRow("appended while inserting, then cancelled")
            << "A B" << 1 << "insert set:Z append:X cancel"
            << "A B X" << 1 << "browse"
            << "" << true;
        // The appended records go behind the pending one: Z keeps row 0 through both and is posted
        // there.
        QTest::newRow("appended while inserting into an empty table")
            << "" << 0 << "insert set:Z append:X append:Y post"
            << "Z X Y" << 0 << "browse"
            << "" << true;
        // An appended record shows at the end of the view though it does not match the filter,
        // just as an inserted one does.
        QTest::newRow("appended to a filtered view") << "ALI VELI" << 0 << "filter:ali append:X"
                                                     << "ALI X" << 0 << "browse"
                                                     << "" << true;
    }
    // The error is compared first, so a step that failed unexpectedly shows its message rather
    // than a puzzling view. Rows that expect no error compare with the empty text that run()
    // returns.
    void commands()
    {
        QFETCH(QString, names);
        QFETCH(int, row);
        QFETCH(QString, steps);
        auto table = tableInOrder(names, row);
        const QString error = run(*table, steps);
        QTEST(error, "error");
        QTEST(viewOf(*table), "view");
        QTEST(table->recNo(), "current");
        QTEST(stateName(*table), "state");
        QTEST(table->changedSinceOpen(), "changed");
    }

    // The table has fields but was never created or opened. Commands then do nothing and raise no
    // error, not even post and remove, which do raise one on an open table with nothing to act on.
    void closedTableIgnoresCommands()
    {
        TClientDataSet table("ClientDataSet1");
        table.setFieldDefs(fields);
        QCOMPARE(run(table, "first next insert edit post cancel remove goto:3"), QString());
        QCOMPARE(table.state(), DataSetState::Inactive);
        QCOMPARE(table.recordCount(), 0);
        QCOMPARE(table.recNo(), -1);
    }

    // Filter and switch are set before there is any data and must hold once the table is created.
    // Both inserted records stay in view after their posts, as "B A"; the last step, "on",
    // searches again and leaves B.
    void closedTableRemembersFilter()
    {
        TClientDataSet table("ClientDataSet1");
        table.setFieldDefs(fields);
        table.setFilter("ad='B'");
        table.setFiltered(true);
        QCOMPARE(table.filter(), "ad='B'");
        QVERIFY(table.filtered());
        table.createDataSet(); // empty; the remembered filter is on
        QCOMPARE(run(table, "insert set:A post insert set:B post on"), QString());
        QCOMPARE(viewOf(table), "B");
    }

    // "stored" holds the int expected, a null variant for an empty field, or the text "refused",
    // which no stored number can equal.
    void integerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("leading zero") << "06100" << QVariant(6100);
        QTest::newRow("largest") << "2147483647" << QVariant(2147483647);
        // The LL suffix makes the literal wide enough before the minus sign applies; the cast then
        // gives the variant the type int, as in the other rows.
        QTest::newRow("smallest") << "-2147483648" << QVariant(int(-2147483648LL));
        QTest::newRow("plus") << "+5" << QVariant(5);
        QTest::newRow("empty") << "" << QVariant();
        // Among these are the numbers one past each end of the 32-bit range, blanks on either
        // side, a hexadecimal form and digits of another script: just an optional sign and the
        // digits 0 to 9 are taken.
        for (const char *bad : {"2147483648", "-2147483649", "1-2", "-", "+", " 1", "1 ", "1a",
                                "0x10", "99999999999999999999", "+-1", "١٢"})
            QTest::newRow(bad) << QString::fromUtf8(bad) << QVariant(QStringLiteral("refused"));
    }
    // Both outcomes are checked whichever one comes: a text wrongly accepted fails against
    // "refused" in the try block, and one wrongly refused fails in the handler, where the expected
    // number is compared with "refused".
    void integerText()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, stored);
        auto table = tableInOrder("A");
        table->edit();
        // A value to lose: if a refused text cleared the field or was stored in part, the 7 would
        // be gone.
        table->setFieldText(2, "7");
        try {
            table->setFieldText(2, text);
            table->post();
            QCOMPARE(table->fieldValue(2), stored);
        } catch (const EDatabaseError &error) {
            QCOMPARE(stored, QVariant(QStringLiteral("refused")));
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' is not a valid integer value for field 'kod'").arg(text));
            QCOMPARE(table->fieldValue(2), QVariant(7)); // the field keeps its value
            QCOMPARE(table->state(), DataSetState::Edit);
        }
    }

    // The size counts characters, not bytes: each Ş takes two bytes in UTF-8, so the 20 that
    // remain are 40 bytes long. The memo keeps all its 500 characters.
    void textIsCutToSize()
    {
        auto table = tableInOrder("A");
        table->edit();
        table->setFieldText(0, QString(25, u'Ş'));
        table->setFieldText(1, QString(500, u'x'));
        table->post();
        QCOMPARE(table->fieldText(0), QString(20, u'Ş'));
        QCOMPARE(table->fieldText(1).size(), 500);
    }

    void emptyTextIsNull()
    {
        auto table = tableInOrder("A");
        table->edit();
        table->setFieldText(0, "");
        table->post();
        QVERIFY(table->fieldValue(0).isNull());
    }

    void filterMatching_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::newRow("ali / ALI") << "ali"
                                   << "ALI" << true;
        QTest::newRow("ALI / ALI") << "ALI"
                                   << "ALI" << true;
        QTest::newRow("ali / ALİ") << "ali"
                                   << "ALİ" << true;
        QTest::newRow("ALİ / ALI") << "ALİ"
                                   << "ALI" << true;
        QTest::newRow("alı / ALI") << "alı"
                                   << "ALI" << true;
        QTest::newRow("ali / ALICAN") << "ali"
                                      << "ALICAN" << false;
        QTest::newRow("ali / ALI VELI") << "ali"
                                        << "ALI VELI" << false;
        QTest::newRow("ALICAN / ALI") << "ALICAN"
                                      << "ALI" << false;
        QTest::newRow("O'NEIL") << "O'NEIL"
                                << "O'NEIL" << true;
        QTest::newRow("o'neil") << "o'neil"
                                << "O'NEIL" << true;
        QTest::newRow("AH* exact") << "AH*"
                                   << "AH*" << true;
        QTest::newRow("AH* no wildcard") << "AH*"
                                         << "AHMET" << false;
        QTest::newRow("Turkish letters") << "çiğdem öz şükrü"
                                         << "ÇİĞDEM ÖZ ŞÜKRÜ" << true;
        QTest::newRow("trailing blanks typed") << "ali  "
                                               << "ALI" << true;
        QTest::newRow("trailing blanks stored") << "ali"
                                                << "ALI   " << true;
        QTest::newRow("leading blank counts") << " ali"
                                              << "ALI" << false;
        QTest::newRow("part of name") << "al"
                                      << "ALI" << false;
        // The typed text is not cut to the size of the field before the comparison; cut to 20
        // letters it would match.
        QTest::newRow("longer than field") << QString(21, u'A') << QString(20, u'A') << false;
    }
    // The record X matches none of the typed texts, so the count in view is 1 when the stored
    // value matches and 0 when it does not.
    void filterMatching()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto table = tableInOrder("X");
        table->insert();
        table->setFieldText(0, stored);
        table->post();
        QString expression = typed;
        // A quote inside the constant is written twice, as in ad='O''NEIL'. replace() changes its
        // string in place, hence the copy.
        table->setFilter("ad='" + expression.replace("'", "''") + "'");
        QTEST(table->recordCount() == 1, "matches");
    }

    // The same comparisons of a value kept in its record rather than in its
    // field's pool (a memo's values never are pooled).
    void filterMatchingKeptInRecord_data() { filterMatching_data(); }
    void filterMatchingKeptInRecord()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto table = tableInOrder("X");
        table->insert();
        table->setFieldText(1, stored);
        table->post();
        QString expression = typed;
        table->setFilter("not='" + expression.replace("'", "''") + "'");
        QTEST(table->recordCount() == 1, "matches");
    }

    // A number is compared as its text, not by its value: "012" does not find 12, while a trailing
    // blank is ignored as it is for texts. Letters find nothing and raise no error.
    void filterOfNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("visible"); // of the numbers 12, -5 and none
        QTest::newRow("12") << "12" << 1;
        QTest::newRow("trailing blank") << "12 " << 1;
        QTest::newRow("leading zero") << "012" << 0;
        QTest::newRow("negative") << "-5" << 1;
        QTest::newRow("empty: the record without a number") << "" << 1;
        QTest::newRow("letters") << "on iki" << 0;
    }
    void filterOfNumbers()
    {
        QFETCH(QString, typed);
        auto table = tableInOrder("A B C");
        // A gets 12 and B gets -5; C is left without a number and is the one record that the empty
        // constant finds.
        QCOMPARE(run(*table, "edit kod:12 post next edit kod:-5 post"), QString());
        table->setFilter("kod='" + typed + "'");
        QTEST(table->recordCount(), "visible");
    }

    // A search keeps keys of the records beside the order, and remakes them
    // only where the records changed: after each kind of change a search
    // finds what a comparison of every record finds, in a pooled field and
    // in one whose values stay in their records.
    void filterAfterChangesFindsEveryMatch_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("edit into a match") << "edit";
        QTest::newRow("edit out of a match") << "unmatch";
        QTest::newRow("insert") << "insert";
        QTest::newRow("remove") << "remove";
        QTest::newRow("append") << "append";
        QTest::newRow("inserts that split a block") << "split";
        QTest::newRow("removes that empty a block") << "empty";
    }
    // Searches once so that the keys exist, makes one kind of change, and then compares what the
    // filter shows with a plain comparison of each record. Keys left stale by the change would
    // show as a missing or an extra number in the list.
    void filterAfterChangesFindsEveryMatch()
    {
        QFETCH(QString, change);
        TClientDataSet table("ClientDataSet1");
        table.setFieldDefs(fields);
        table.createDataSet();
        // Numbers the records in field 2 in the order they are made, inserts included. The numbers
        // identify records where row numbers cannot, as inserts and removes shift the rows.
        int made = 0;
        // The name goes into both text fields, so the pooled field and the memo must find the same
        // records.
        const auto append = [&](const QByteArray &name) {
            const QByteArray code = QByteArray::number(made++);
            const QByteArrayView texts[] = {name, name, code};
            table.appendRecord(texts);
        };
        // Pooled "ALİ" and "VELİ", then names that fill the pool, then
        // matching names kept in their records after it.
        for (int i = 0; i < 6000; ++i)
            append(i < 20       ? QByteArray(i % 2 ? "ALİ" : "VELİ")
                   : i < 4200   ? "N" + QByteArray::number(i)
                   : i % 3 == 0 ? QByteArray("alı  ")
                   : i % 3 == 1 ? QByteArray("ALİ")
                                : "V" + QByteArray::number(i));
        const QString filters[] = {"ad='ali'", "not='ali'"};
        const auto visibleCodes = [&](const QString &filter) {
            table.setFilter(filter);
            table.setFiltered(true);
            QList<int> codes;
            for (int row = 0; row < table.recordCount(); ++row)
                codes << table.value(row, 2).toInt();
            // Switched off again so that the row numbers used below, and the count of the final
            // comparison, refer to the whole table and not to the matches.
            table.setFiltered(false);
            return codes;
        };
        // Of the 6000 records 1210 match: the 10 odd ones of the first 20, and two of each three
        // from 4200 on.
        for (const QString &filter : filters)
            visibleCodes(filter); // the keys made
        const auto set = [&](int row, const QString &name) {
            table.moveTo(row);
            table.edit();
            table.setFieldText(0, name);
            table.setFieldText(1, name);
            table.post();
        };
        const auto insert = [&](int row, const QString &name) {
            table.moveTo(row);
            table.insert();
            table.setFieldText(0, name);
            table.setFieldText(1, name);
            table.setFieldText(2, QString::number(made++));
            table.post();
        };
        // Edits and inserts are made once among the early records and once past row 4200, where
        // names are kept in their records. Row 100 held "N100" and row 5000 "V5000", so both
        // become matches; in the next branch rows 1 and 4201 both held "ALİ" and stop matching.
        if (change == "edit") {
            set(100, "Ali");
            set(5000, "alİ ");
        } else if (change == "unmatch") {
            set(1, "VELİ");
            set(4201, "VELİ");
        } else if (change == "insert") {
            insert(3000, "ali");
            insert(4500, "VELI");
        } else if (change == "remove") {
            // The first remove takes a match and moves the rest up by one, so row 4201 is then
            // record 4202, "V4202", which did not match.
            table.moveTo(1);
            table.remove();
            table.moveTo(4201);
            table.remove();
        } else if (change == "append") {
            append("ALI");
        } else if (change == "split") {
            // Each insert goes before row 4300, pushing the earlier ones down. Half of the 3000
            // names match; the others, such as "ALI0", only begin like a match.
            for (int i = 0; i < 3000; ++i)
                insert(4300, i % 2 ? "ALİ" : "ALI" + QString::number(i));
        } else if (change == "empty") {
            // The row number stays as the following records move up, so this removes records 1000
            // to 3099. None of them matched; what is tested is that the matches behind them are
            // still found after moving up by 2100 rows.
            table.moveTo(1000);
            for (int i = 0; i < 2100; ++i)
                table.remove();
        }
        for (const QString &filter : filters) {
            // Must be the same constant as in the filters above; if they are changed, it has to
            // change with them.
            const FoldedText constant(QStringLiteral("ali"));
            const int field = filter.startsWith("ad") ? 0 : 1;
            QList<int> expected;
            for (int row = 0; row < table.recordCount(); ++row) {
                const QByteArray name = table.displayText(row, field).toUtf8();
                if (constant.matchesUtf8(name.constData(), std::size_t(name.size())))
                    expected << table.value(row, 2).toInt();
            }
            QCOMPARE(visibleCodes(filter), expected);
        }
    }

    // A large table is searched in two halves at once, and a value kept
    // once in its field's pool is compared once: the rows found must be
    // those of a comparison of every record, in order.
    void filterOfALargeTableFindsEveryMatchInOrder()
    {
        // Each group of four records holds two matches, those with an even number. "ALI1" and its
        // like begin with the constant but are longer, and the empty names do not match either.
        TClientDataSet table("ClientDataSet1");
        table.setFieldDefs(fields);
        table.createDataSet();
        constexpr int count = 120'000;
        for (int i = 0; i < count; ++i) {
            // Pooled "ALİ", "ALI  "; names of their own, which fill the pool
            // and are kept in their records after it; an empty name.
            const QByteArray name = i % 4 == 0   ? QByteArray("ALİ")
                                    : i % 4 == 1 ? "ALI" + QByteArray::number(i)
                                    : i % 4 == 2 ? QByteArray("ALI  ")
                                                 : QByteArray();
            // The record's own number, by which the loop below tells which record a row shows.
            const QByteArray code = QByteArray::number(i);
            const QByteArrayView texts[] = {name, {}, code};
            table.appendRecord(texts);
        }
        table.setFilter("ad='ali'");
        table.setFiltered(true);
        QCOMPARE(table.recordCount(), count / 2);
        for (int row = 0; row < table.recordCount(); ++row) {
            const int i = table.value(row, 2).toInt();
            // Row / 2 is the group of four and row % 2 picks its first or third record: row 5 is
            // group 2, second match, so 2 * 4 + 2 = record 10.
            if (i != row / 2 * 4 + row % 2 * 2)
                QFAIL(qPrintable(QStringLiteral("row %1 shows record %2").arg(row).arg(i)));
        }
        table.setFilter("ad='ALI7'"); // record 7 has no name
        QCOMPARE(table.recordCount(), 0);
        table.setFilter("ad='alı99997'"); // kept in its record, past the pool
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.value(0, 2).toInt(), 99997);
    }

    // An expression is one field, "=" and one quoted constant, nothing before or after. A quote
    // within the constant that is not doubled makes the whole expression invalid, which is also
    // why the row "sql" is refused.
    void badFilterChangesNothing_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("no quotes") << "ad=ali";
        QTest::newRow("open quote") << "ad='ali";
        QTest::newRow("odd quote") << "ad='a'b'";
        QTest::newRow("or") << "ad='a' or 1=1";
        QTest::newRow("like") << "ad like 'a%'";
        QTest::newRow("unknown field") << "yas='3'";
        QTest::newRow("sql") << "ad=''; drop table x; --'";
    }
    void badFilterChangesNothing()
    {
        QFETCH(QString, expression);
        auto table = tableInOrder("A B C", 2);
        table->setFilter("ad='B'");
        table->setFilter("");
        // Setting a filter, even the empty one, makes the first row current. The table is moved
        // back to row 2 so that a refused filter that still moved it would be noticed.
        table->moveTo(2);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, table->setFilter(expression));
        QCOMPARE(table->filter(), QString());
        QCOMPARE(viewOf(*table), "A B C");
        QCOMPARE(table->recNo(), 2);
    }

    // Nothing is assigned between edit() and next(), so without the link the move would drop the
    // change. The link is asked first and writes Z, which marks the buffer as changed, and the
    // move then stores it.
    void linksWriteBeforeStoring()
    {
        auto table = tableInOrder("A B");
        Recorder editor;
        table->addLink(&editor);
        table->edit();
        editor.onUpdate = [&] { table->setFieldText(0, "Z"); };
        table->next();
        QCOMPARE(viewOf(*table), "Z B");
        QVERIFY(editor.events.contains("update:0"));
        QVERIFY(editor.events.contains("field:0"));
        // The recorder is declared after the table and so is destroyed before it; the table must
        // not keep a pointer to it.
        table->removeLink(&editor);
    }

    // Each of these commands ends a pending change first, and so asks the links to write.
    void throwingLinkAbortsTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"post", "next", "insert", "on", "goto:1", "first"})
            QTest::newRow(command) << command;
    }
    // The exception must pass through the command to its caller before anything is stored or
    // moved: the insert is still open on row 0 with its X, and the table does not count as
    // changed.
    void throwingLinkAbortsTheCommand()
    {
        QFETCH(QString, command);
        auto table = tableInOrder("A B C");
        Recorder editor;
        table->addLink(&editor);
        table->insert();
        table->setFieldText(0, "X");
        editor.onUpdate = [] {
            throw EDatabaseError("'q' is not a valid integer value for field 'kod'");
        };
        QCOMPARE(run(*table, command), "'q' is not a valid integer value for field 'kod'");
        QCOMPARE(table->state(), DataSetState::Insert);
        QCOMPARE(viewOf(*table), "X A B C");
        QCOMPARE(table->recNo(), 0);
        QVERIFY(!table->changedSinceOpen());
        table->removeLink(&editor);
    }

    // Fixes the order that links may count on. Typing sends the field event, post then asks the
    // links to write before it reports the changed rows, and the state comes last. A remove while
    // browsing reports no state, and an edit reports nothing but the state. X is appended behind
    // the three rows in view, as row 3.
    void eventsOfACycle()
    {
        auto table = tableInOrder("A B C");
        Recorder list;
        table->addLink(&list);
        table->next();
        QCOMPARE(list.events, QStringList{"scroll:1"});
        list.events.clear();
        table->insert();
        QCOMPARE(list.events, (QStringList{"change:1", "state:0"}));
        list.events.clear();
        table->setFieldText(0, "X");
        table->post();
        QCOMPARE(list.events, (QStringList{"field:0", "update:0", "change:1", "state:0"}));
        list.events.clear();
        table->remove();
        QCOMPARE(list.events, QStringList{"change:1"});
        list.events.clear();
        run(*table, "edit append:X");
        QCOMPARE(list.events, (QStringList{"state:0", "appended:3"}));
        table->removeLink(&list);
    }

    // A link may leave (itself or another one) or come while an event is
    // being sent: one that left hears nothing more, one that came hears from
    // the next event on. A link added twice hears each event once.
    void linksComingAndGoingDuringAnEvent()
    {
        // Works on the list itself, without a table. During the first event the first link removes
        // itself and the second, whose turn has not come, and adds the third. The second therefore
        // hears nothing, and the third hears just the later state event.
        DataLinkList links;
        Recorder first, second, third;
        links.add(&first);
        links.add(&first);
        links.add(&second);
        first.onUpdate = [&] {
            links.remove(&first);
            links.remove(&second);
            links.add(&third);
        };
        links.notify(DataEvent::UpdateRecord, 0);
        links.notify(DataEvent::StateChange, 0);
        QCOMPARE(first.events, QStringList{"update:0"});
        QCOMPARE(second.events, QStringList());
        QCOMPARE(third.events, QStringList{"state:0"});
    }

    // The data source tells its links when its data set is swapped, and only
    // then; it answers for its data set only while that is open. A data
    // source that goes first leaves its data set.
    void dataSourceFollowsItsDataSet()
    {
        auto table = tableInOrder("A B");
        TDataSource source;
        Recorder control;
        source.addLink(&control);
        QCOMPARE(source.activeDataSet(), nullptr);
        source.setDataSet(table.get());
        // Setting the same data set again must send no second "change:0".
        source.setDataSet(table.get());
        QCOMPARE(control.events, QStringList{"change:0"});
        QCOMPARE(source.activeDataSet(), table.get());
        table->next();
        QCOMPARE(control.events, (QStringList{"change:0", "scroll:1"}));
        // A closed data set stays attached, so dataSet() still returns it while activeDataSet()
        // gives null.
        table->close();
        QCOMPARE(source.dataSet(), table.get());
        QCOMPARE(source.activeDataSet(), nullptr);
        // Detached before the table is opened again, so the events of opening must not reach the
        // control; the list is cleared first because detaching is itself a change.
        source.setDataSet(nullptr);
        control.events.clear();
        table->open();
        QCOMPARE(control.events, QStringList());
        {
            // Lives for this block only, and attaches to the table and leaves it again. If its
            // destructor left an entry behind, the next() below would call an object that no
            // longer exists.
            const TDataSource gone(table.get());
        }
        table->next(); // no event reaches the data source that went
        QCOMPARE(table->recNo(), 1);
    }

    // A plain list of strings goes through the same inserts and removes as the table, and at the
    // end the 1000 names left must stand in the same order in both.
    void manyInsertsAndDeletesKeepOrder()
    {
        // Enough records to split and empty the blocks of the order.
        auto table = tableInOrder("");
        QStringList expected;
        for (int i = 0; i < 5000; ++i) {
            // The first insert finds no records, and a remainder by zero is undefined, so it takes
            // row 0.
            const int row = table->recordCount() ? (i * 7919) % table->recordCount() : 0;
            table->moveTo(row);
            table->insert();
            table->setFieldText(0, QString::number(i));
            table->post();
            expected.insert(row, QString::number(i));
        }
        for (int i = 0; i < 4000; ++i) {
            // Spreads the removes over the table as it shrinks: for i = 1 there are 4999 records,
            // and 104729 % 4999 is row 4749. The largest product, about 419 million, still fits an
            // int.
            const int row = (i * 104729) % table->recordCount();
            table->moveTo(row);
            table->remove();
            expected.removeAt(row);
        }
        QCOMPARE(viewOf(*table), expected.join(' '));
    }
};

// Runs without a GUI application object, so tests here cannot use widgets; the table engine needs
// none.
QTEST_GUILESS_MAIN(TestDataSet)
#include "test_dataset.moc"
