// The memo with notes far longer than it can lay out at once: what it shows,
// what it stores back, and how it edits them.

#include "tests/support/note_table.h"
#include "tests/support/temp_workdir.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr qsizetype tenMegabytes = 10 * 1000 * 1000;

// The notes in a working folder of their own, with keys for the memo.
struct Notes : TempWorkDir, NoteTable {
    explicit Notes(const QStringList &notes) : NoteTable(notes) {}
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(memo, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
};

// The text of the screen line `below` lines under the top of the memo's view
// (above it when negative).
QString screenLine(const TDBMemo *memo, int below)
{
    QTextCursor line = memo->cursorForPosition(QPoint(0, memo->fontMetrics().height() / 2));
    line.movePosition(below < 0 ? QTextCursor::Up : QTextCursor::Down, QTextCursor::MoveAnchor,
                      std::abs(below));
    line.movePosition(QTextCursor::StartOfLine);
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    return line.selectedText();
}

// Full equality without printing megabytes when it fails.
#define VERIFY_SAME_TEXT(actual, expected)                                                         \
    do {                                                                                           \
        const QString actualText = (actual);                                                       \
        const QString expectedText = (expected);                                                   \
        QCOMPARE(actualText.size(), expectedText.size());                                          \
        QVERIFY2(actualText == expectedText, "same length, other characters");                     \
    } while (false)

} // namespace

class TestLongMemo : public QObject {
    Q_OBJECT
private slots:
    void tenMegabyteNotes_data()
    {
        QTest::addColumn<bool>("blanks");
        QTest::newRow("one word") << false;
        QTest::newRow("words with blanks") << true;
    }

    // Shown at start and after a move to the contact, read back unchanged,
    // and stored back whole after a letter typed at its start and its end.
    void tenMegabyteNotes()
    {
        QFETCH(bool, blanks);
        const QString note = longNote(tenMegabytes, blanks);
        Notes notes({QStringLiteral("kısa not"), note});
        notes.table.last();
        VERIFY_SAME_TEXT(notes.memo->text(), note);
        notes.table.first();
        QCOMPARE(notes.memo->text(), QStringLiteral("kısa not"));
        notes.table.last();
        VERIFY_SAME_TEXT(notes.memo->text(), note);

        QTest::keyClicks(notes.memo, "x");
        notes.key(Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes.memo, "y");
        notes.table.post();
        VERIFY_SAME_TEXT(notes.stored(), QLatin1Char('x') + note + QLatin1Char('y'));
        VERIFY_SAME_TEXT(notes.memo->text(), notes.stored());
    }

    // Far into a long note, typing goes where the caret is; Shift+Ctrl+End
    // and Delete take everything from there, undo brings all of it back
    // and redo takes it again.
    void editingFarIntoALongNote()
    {
        const QString note = longNote(200000, true);
        Notes notes({note});
        for (int page = 0; page < 300; ++page)
            notes.key(Qt::Key_PageDown);
        const qsizetype caret = notes.memo->selection().position;
        QVERIFY(caret > 20000);
        QTest::keyClicks(notes.memo, "q");
        QString expected = note;
        expected.insert(caret, u'q');
        VERIFY_SAME_TEXT(notes.memo->text(), expected);

        notes.key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        notes.key(Qt::Key_Delete);
        const QString typed = expected;
        expected.truncate(caret + 1);
        VERIFY_SAME_TEXT(notes.memo->text(), expected);
        notes.key(Qt::Key_Z, Qt::ControlModifier);
        VERIFY_SAME_TEXT(notes.memo->text(), typed);
        QCOMPARE(notes.memo->selection().position, typed.size());
        notes.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        VERIFY_SAME_TEXT(notes.memo->text(), expected);
        notes.table.post();
        VERIFY_SAME_TEXT(notes.stored(), expected);
    }

    // Scrolled far away from the caret, a letter typed goes in at the caret.
    void typingAfterScrollingAway()
    {
        const QString note = longNote(100000, true);
        Notes notes({note});
        notes.memo->setSelection({500, 500});
        QScrollBar *lines = notes.memo->verticalScrollBar();
        for (int step = 0; step < 400; ++step) {
            lines->setValue(lines->value() + 3);
            QApplication::processEvents();
        }
        QVERIFY(note.indexOf(screenLine(notes.memo, 0)) > 20000);
        QTest::keyClicks(notes.memo, "k");
        QString expected = note;
        expected.insert(500, u'k');
        VERIFY_SAME_TEXT(notes.memo->text(), expected);
        QCOMPARE(notes.memo->selection().position, 501);
    }

    void selectAllActsOnTheWholeNote()
    {
        const QString note = longNote(100000, false);
        Notes notes({note});
        notes.key(Qt::Key_PageDown);
        notes.key(Qt::Key_A, Qt::ControlModifier);
        notes.key(Qt::Key_C, Qt::ControlModifier);
        VERIFY_SAME_TEXT(QApplication::clipboard()->text(), note);
        QTest::keyClicks(notes.memo, "yeni");
        notes.table.post();
        QCOMPARE(notes.stored(), QStringLiteral("yeni"));
    }

    // A selection reaching beyond the laid-out part, ended by Left or Right:
    // the next letter goes in at that end and nothing else changes.
    void endingASelectionKeepsTheNote_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("end");
        QTest::newRow("Ctrl+A, Left") << 0 << int(Qt::Key_Left);
        QTest::newRow("Ctrl+A, Right") << 0 << int(Qt::Key_Right);
        QTest::newRow("Shift+Ctrl+End, Left") << 1 << int(Qt::Key_Left);
        QTest::newRow("Shift+PageDown, Left") << 2 << int(Qt::Key_Left);
        QTest::newRow("Shift+PageDown, Right") << 2 << int(Qt::Key_Right);
    }
    void endingASelectionKeepsTheNote()
    {
        QFETCH(int, select);
        QFETCH(int, end);
        const QString note = longNote(100000, true);
        Notes notes({note});
        notes.memo->setSelection({300, 300});
        if (select == 0)
            notes.key(Qt::Key_A, Qt::ControlModifier);
        else if (select == 1)
            notes.key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
        for (int page = 0; select == 2 && page < 400; ++page)
            notes.key(Qt::Key_PageDown, Qt::ShiftModifier);
        const LongTextEdit::Selection chosen = notes.memo->selection();
        QVERIFY(std::abs(chosen.position - chosen.anchor) > 8192);
        notes.key(end);
        const qsizetype at = end == Qt::Key_Left ? std::min(chosen.anchor, chosen.position)
                                                 : std::max(chosen.anchor, chosen.position);
        QCOMPARE(notes.memo->selection().position, at);
        QTest::keyClicks(notes.memo, "k");
        notes.table.post();
        QString expected = note;
        expected.insert(at, u'k');
        VERIFY_SAME_TEXT(notes.stored(), expected);
    }

    // The editor's own menu undoes, redoes and selects on the whole note.
    void contextMenuActsOnTheWholeNote()
    {
        const QString note = longNote(100000, true);
        Notes notes({note});
        notes.table.edit();
        notes.key(Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes.memo, "son");
        const auto choose = [&](const char *name) {
            QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(10, 10),
                                   notes.memo->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(notes.memo->viewport(), &open);
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *action = menu->findChild<QAction *>(QLatin1String(name));
            QVERIFY(action && action->isEnabled());
            action->trigger();
            menu->close();
        };
        choose("edit-undo");
        VERIFY_SAME_TEXT(notes.memo->text(), note);
        choose("edit-redo");
        VERIFY_SAME_TEXT(notes.memo->text(), note + QStringLiteral("son"));
        choose("select-all");
        QCOMPARE(notes.memo->selection().anchor, 0);
        QCOMPARE(notes.memo->selection().position, note.size() + 3);
    }

    void pastingALongText()
    {
        Notes notes({QStringLiteral("başsonu")});
        const QString pasted = longNote(3000000, false);
        QApplication::clipboard()->setText(pasted);
        notes.memo->setSelection({3, 3});
        notes.key(Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(notes.memo, "!");
        notes.table.post();
        VERIFY_SAME_TEXT(notes.stored(), QStringLiteral("baş") + pasted + QStringLiteral("!sonu"));
    }

    void droppingALongText()
    {
        Notes notes({QStringLiteral("başsonu")});
        const QString dropped = longNote(200000, true);
        const QPoint at =
            notes.memo->cursorRect(notes.memo->textCursor()).center() +
            QPoint(notes.memo->fontMetrics().horizontalAdvance(QStringLiteral("baş")), 0);
        QMimeData data;
        data.setText(dropped);
        // Qt delivers a drop to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(notes.memo->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(notes.memo->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(notes.memo->selection().position, 3 + dropped.size());
        notes.table.post();
        VERIFY_SAME_TEXT(notes.stored(), QStringLiteral("baş") + dropped + QStringLiteral("sonu"));
    }

    // Line by line down through a note several windows long and back up:
    // each line comes up exactly as it stood next to the top, also where the
    // window moves on.
    void scrollingKeepsTheLines_data() { tenMegabyteNotes_data(); }
    void scrollingKeepsTheLines()
    {
        QFETCH(bool, blanks);
        const QString note = longNote(30000, blanks);
        Notes notes({note});
        QScrollBar *lines = notes.memo->verticalScrollBar();
        for (const int step : {1, -1}) {
            for (int times = 0; times < 600; ++times) {
                const QString next = screenLine(notes.memo, step);
                lines->setValue(lines->value() + step);
                QApplication::processEvents();
                QCOMPARE(screenLine(notes.memo, 0), next);
            }
        }
        VERIFY_SAME_TEXT(notes.memo->text(), note);
    }

    // CR LF pairs, no-break spaces and line separators where the user
    // changed nothing go back as they were, short note or long.
    void untouchedCharactersStay_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("short note") << 3;
        QTest::newRow("long note") << 20000;
    }
    void untouchedCharactersStay()
    {
        QFETCH(int, lines);
        QString note;
        for (int line = 0; line < lines; ++line)
            note += QStringLiteral("satır\u00A0%1\u2028devam\r\n").arg(line);
        Notes notes({note});
        notes.key(Qt::Key_End, Qt::ControlModifier);
        notes.key(Qt::Key_Up); // to "devam"
        notes.key(Qt::Key_Up); // to the last "satır"
        const qsizetype caret = note.lastIndexOf(QStringLiteral("satır"));
        QCOMPARE(notes.memo->selection().position, caret);
        QTest::keyClicks(notes.memo, "x");
        notes.table.post();
        QString expected = note;
        expected.insert(caret, u'x');
        VERIFY_SAME_TEXT(notes.stored(), expected);
    }

    // A paste at the very start reports its whole paragraph as changed:
    // the rest of the paragraph stays as it was, and undo takes back the
    // paste alone.
    void pasteAtTheStartKeepsItsParagraph()
    {
        const QString note = QStringLiteral("bir\r\niki\r\nüç");
        Notes notes({note});
        notes.table.edit();
        QApplication::clipboard()->setText(QStringLiteral("sıfır "));
        notes.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(notes.memo->text(), QStringLiteral("sıfır ") + note);
        notes.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(notes.memo->text(), note);
        notes.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        notes.table.post();
        QCOMPARE(notes.stored(), QStringLiteral("sıfır ") + note);
    }
};

QTEST_MAIN(TestLongMemo)
#include "test_long_memo.moc"
