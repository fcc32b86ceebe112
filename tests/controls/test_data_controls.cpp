/*
 * Checks the data-bound editors, the memo and the grid against a small table in memory: which
 * record they show, which input they take and what reaches the fields. Each test builds its own
 * Fixture, which joins table, source and controls, and opens the table with createDataSet() where
 * it needs one. Typing or pasting moves the table into its Insert or Edit state, and post() brings
 * the text into the record. The table's state therefore tells whether input was accepted.
 */
#include "platform/controls/db_edit.h"
#include "platform/controls/db_grid.h"
#include "platform/controls/db_memo.h"
#include "platform/data/data_source.h"
#include "platform/exceptions.h"
#include "platform/guard.h"

#include <QClipboard>
#include <QTest>

namespace {

// A small table in memory: a text of 5, an integer and a memo.
struct Fixture {
    // Members are destroyed in reverse order, so the table outlives the source and the window.
    TClientDataSet table{QStringLiteral("Table1")};
    TDataSource source;
    QWidget window;
    TDBEdit *name = new TDBEdit(&window);
    TDBEdit *code = new TDBEdit(&window);
    TDBMemo *note = new TDBMemo(&window);

    Fixture()
    {
        // The order here gives the field numbers used by the tests: 0 for name, 1 for code, 2 for
        // note.
        table.setFieldDefs({{QStringLiteral("name"), FieldType::String, 5},
                            {QStringLiteral("code"), FieldType::Integer, 0},
                            {QStringLiteral("note"), FieldType::Memo, 0}});
        source.setDataSet(&table);
        name->setCharCase(TDBEdit::CharCase::Upper);
        bind(name, QStringLiteral("name"));
        bind(code, QStringLiteral("code"));
        note->setDataSource(&source);
        note->setDataField(QStringLiteral("note"));
    }
    // The editors go while the source still has its table, and then the source lets go of it. Left
    // to their parent window, they would be deleted after this body, with the source already
    // detached.
    ~Fixture()
    {
        delete name;
        delete code;
        delete note;
        source.setDataSet(nullptr);
    }
    void bind(TDBEdit *editor, const QString &field)
    {
        editor->setDataSource(&source);
        editor->setDataField(field);
    }
    // Fills the name straight in the table and not through its editor. After post() the new record
    // is the current one, which the cases with a single record rely on.
    void add(const QString &text)
    {
        table.insert();
        table.setFieldText(0, text);
        table.post();
    }
};

// Types each character as a key press with that text (QTest::keyClicks knows
// only ASCII).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The character travels in the event's text; the key code stays unknown, since a letter
        // such as "ı" has no ASCII key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace

class TestDataControls : public QObject {
    Q_OBJECT
private slots:
    void closedTableShowsNothingAndTakesNothing()
    {
        // The table is left closed on purpose: createDataSet() is not called.
        Fixture f;
        QCOMPARE(f.name->text(), QString());
        QTest::keyClicks(f.name, "abc");
        QCOMPARE(f.name->text(), QString());
    }

    void editorsFollowTheCurrentRecord()
    {
        Fixture f;
        f.table.createDataSet();
        f.add(QStringLiteral("BEN"));
        f.add(QStringLiteral("ALİ"));
        f.table.first();
        // Compared with the table and not with a literal name, so the case does not depend on
        // which of the two records comes first.
        QCOMPARE(f.name->text(), f.table.fieldText(0));
        const QString first = f.name->text();
        f.table.last();
        QVERIFY(f.name->text() != first);
        QCOMPARE(f.name->maxLength(), 5);
    }

    void typingUpperCasesByTurkishRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // By Turkish rules "i" becomes "İ" and "ı" becomes "I". Plain QString::toUpper() would
        // give "I" for both.
        QTest::newRow("dotted i") << "ilk" << "İLK";
        QTest::newRow("dotless i") << "ırk" << "IRK";
        QTest::newRow("other letters") << "çöşüğ" << "ÇÖŞÜĞ";
        QTest::newRow("cut at the field size") << "abcdefgh" << "ABCDE";
    }
    void typingUpperCasesByTurkishRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        f.table.createDataSet();
        typeText(f.name, typed); // starts a new record: the view is empty
        QCOMPARE(f.name->text(), shown);
        QCOMPARE(f.table.state(), DataSetState::Insert);
        f.table.post();
        QCOMPARE(f.table.fieldText(0), shown);
    }

    void memoKeepsCase()
    {
        Fixture f;
        f.table.createDataSet();
        typeText(f.note, QStringLiteral("ilk satır"));
        f.table.post();
        QCOMPARE(f.table.fieldText(2), QStringLiteral("ilk satır"));
    }

    void integerEditorRefusesOtherKeys()
    {
        Fixture f;
        f.table.createDataSet();
        f.add(QStringLiteral("A"));
        // Letters and the point are dropped, digits and signs stay, so "1a-2b+3." leaves "1-2+3".
        // The filter looks at single characters and does not ask whether they form a number.
        QTest::keyClicks(f.code, "1a-2b+3.");
        QCOMPARE(f.code->text(), QStringLiteral("1-2+3"));
        f.code->setReadOnly(true);
        QTest::keyClicks(f.code, "x");
        QCOMPARE(f.code->text(), QStringLiteral("1-2+3"));
    }

    void readOnlyEditorStartsNoEdit()
    {
        Fixture f;
        f.table.createDataSet();
        f.add(QStringLiteral("A"));
        f.name->setReadOnly(true);
        QTest::keyClicks(f.name, "b");
        QCOMPARE(f.table.state(), DataSetState::Browse);
        QCOMPARE(f.name->text(), QStringLiteral("A"));
    }

    void refusedIntegerKeepsTheRecordOpen()
    {
        Fixture f;
        f.table.createDataSet();
        f.add(QStringLiteral("A"));
        // "1-2" passes the key filter but is no integer, so the refusal comes at post(). The
        // record stays in Edit, open for correction.
        QTest::keyClicks(f.code, "1-2");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.table.post());
        QCOMPARE(f.table.state(), DataSetState::Edit);
    }

    // A paste from the context menu (no key) starts editing as a key would,
    // keeping the pasted text; with the table closed the text stays empty.
    void pasteWithoutAKeyStartsEditing()
    {
        Fixture f;
        QApplication::clipboard()->setText(QStringLiteral("b"));
        f.name->paste();
        QCOMPARE(f.name->text(), QString());
        f.table.createDataSet();
        f.add(QStringLiteral("A"));
        // Puts the caret behind the "A" without selecting it, so the paste appends. The pasted "b"
        // is upper-cased like a typed one, which gives "AB" and caret position 2.
        f.name->end(false);
        f.name->paste();
        QCOMPARE(f.table.state(), DataSetState::Edit);
        QCOMPARE(f.name->text(), QStringLiteral("AB"));
        QCOMPARE(f.name->cursorPosition(), 2);
        // The record is already being edited here, and a single post() stores both the name and
        // the note.
        f.note->insertPlainText(QStringLiteral("not"));
        f.table.post();
        QCOMPARE(f.table.fieldText(0), QStringLiteral("AB"));
        QCOMPARE(f.table.fieldText(2), QStringLiteral("not"));
    }

    void gridListsTheViewAndMovesTheRecord()
    {
        Fixture f;
        TDBGrid grid(&f.window);
        grid.setDataSource(&f.source);
        grid.setColumns({{QStringLiteral("name"), QStringLiteral("NAME"), 50}});
        QCOMPARE(grid.model()->rowCount(), 0);
        f.table.createDataSet();
        for (const char *name : {"A", "B", "C"})
            f.add(QString::fromLatin1(name));
        QCOMPARE(grid.model()->rowCount(), 3);
        // Both directions are checked: moving the table moves the grid's current row, and choosing
        // a row moves the table, which the name editor then follows. recNo() counts from 0, so the
        // third row is record 2.
        f.table.first();
        QCOMPARE(grid.currentIndex().row(), 0);
        grid.setCurrentIndex(grid.model()->index(2, 0));
        QCOMPARE(f.table.recNo(), 2);
        QCOMPARE(f.name->text(), grid.model()->index(2, 0).data().toString());
        // The current record's row header carries the marker character.
        QCOMPARE(grid.model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    }
};

QTEST_MAIN(TestDataControls)
#include "test_data_controls.moc"
