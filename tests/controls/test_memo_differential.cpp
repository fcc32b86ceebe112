// The long-text memo against a plain QPlainTextEdit holding the whole note:
// the same random keys and clicks, on notes shorter than, near and far
// above the part of a note the memo lays out at once, must leave the same
// text and selection after every step. Seeded, so a failure repeats.

#include "tests/support/memo_twin.h"
#include "tests/support/note_table.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Lines of a few words, some ended by CR LF, one by a lone CR.
QString noteWithLines(qsizetype size)
{
    QString note;
    for (int line = 0; note.size() < size; ++line) {
        note += longNote(20 + (line * 37) % 300, true);
        note += line % 5 == 0 ? QStringLiteral("\r\n")
                              : (line % 17 == 3 ? QStringLiteral("\r") : QStringLiteral("\n"));
    }
    note.truncate(size);
    return note;
}

} // namespace

class TestMemoDifferential : public QObject {
    Q_OBJECT
private slots:
    void sameAsPlainEditor_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        struct Note {
            const char *name;
            QString text;
        };
        const Note notes[] = {
            {"short words", longNote(3000, true)},
            {"words, about one window", longNote(4500, true)},
            {"words, many windows", longNote(40000, true)},
            {"one word, about one window", longNote(4200, false)},
            {"one word, several windows", longNote(14000, false)},
            {"lines, many windows", noteWithLines(60000)},
        };
        for (const Note &note : notes) {
            for (const quint32 seed : {1u, 2u, 3u})
                QTest::addRow("%s, seed %u", note.name, seed) << note.text << seed << 250;
            for (quint32 seed = 4; seed <= 12; ++seed)
                QTest::addRow("%s, seed %u, edits", note.name, seed) << note.text << seed << 400;
        }
    }

    // Rows where the memo is still known to differ from the plain editor.
    // Qt keeps the fraction of a pixel by which a scroll moved the view
    // (the lines are a whole pixel apart, but their text a fraction less
    // high) and adds it to later scrolls; the memo's document, holding
    // another part of the text, keeps another fraction, so a click on the
    // edge between two lines may fall on the other one.
    static void expectKnownDifference()
    {
        QEXPECT_FAIL("short words, seed 6, edits", "fraction of a pixel", Abort);
        QEXPECT_FAIL("words, about one window, seed 6, edits", "fraction of a pixel", Abort);
        QEXPECT_FAIL("words, many windows, seed 6, edits", "fraction of a pixel", Abort);
        QEXPECT_FAIL("words, many windows, seed 9, edits", "fraction of a pixel", Abort);
        QEXPECT_FAIL("one word, about one window, seed 6, edits", "fraction of a pixel", Abort);
        QEXPECT_FAIL("one word, several windows, seed 6, edits", "fraction of a pixel", Abort);
        QEXPECT_FAIL("lines, many windows, seed 6, edits", "fraction of a pixel", Abort);
    }

    void sameAsPlainEditor()
    {
        QFETCH(QString, note);
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        MemoTwin twin(note);
        QRandomGenerator random(seed);
        QStringList done;
        for (int step = 0; step < steps; ++step) {
            const quint32 choice = random.generate();
            const MemoAction action = MemoAction::from(choice, random.generate());
            done << action.describe() + QStringLiteral(" [") + twin.views() + u']';
            twin.apply(action);
            const std::optional<QString> difference = twin.difference();
            if (!difference)
                continue;
            expectKnownDifference();
            QVERIFY2(false, qPrintable(QStringLiteral("step %1 (%2): %3\nactions: %4")
                                           .arg(step)
                                           .arg(action.describe(), *difference,
                                                done.mid(std::max(0, int(done.size()) - 30))
                                                    .join(QStringLiteral(", ")))));
        }
    }

    // Enter over a selection from an empty first line to beyond the
    // window, and its undo: Qt first reports the joined paragraph's format
    // set as a change of all its characters, once taken for the selection
    // typed over (the undo then brought back only the window's part).
    void enterOverSelectionBeyondWindow_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("one word") << u'\n' + longNote(4800, false);
        QTest::newRow("words") << u'\n' + longNote(20000, true);
        QTest::newRow("CR LF") << QStringLiteral("\r\n") + longNote(20000, true);
    }

    void enterOverSelectionBeyondWindow()
    {
        QFETCH(QString, note);
        MemoTwin twin(note);
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{Qt::Key_End, Qt::ControlModifier},
                    {Qt::Key_Up, {}},
                    {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier},
                    {Qt::Key_Return, {}},
                    {Qt::Key_Z, Qt::ControlModifier},
                    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                    {Qt::Key_Z, Qt::ControlModifier}};
        for (const auto &key : keys) {
            MemoAction action;
            action.key = key.key;
            action.modifiers = key.modifiers;
            twin.apply(action);
            const std::optional<QString> difference = twin.difference();
            QVERIFY2(!difference, qPrintable(action.describe() + QStringLiteral(": ") +
                                             difference.value_or(QString())));
        }
        QCOMPARE(twin.memo().text(), note);
    }

    // Down and Up keep the caret's x over short lines, also where the memo
    // moves its window on the way (the fuzz target found Up a few letters
    // off after Shift+Page Up on a note of short and long lines).
    void movesByLineKeepTheirX_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+Down")
            << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+Page Down")
            << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void movesByLineKeepTheirX()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QString note;
        for (int line = 0; note.size() < 20000; ++line)
            note += longNote(line % 3 == 0 ? 25 : 3, true) + u'\n';
        MemoTwin twin(note);
        MemoAction action;
        action.key = Qt::Key_End;
        twin.apply(action);
        const auto press = [&](int pressed, Qt::KeyboardModifiers with) {
            action.key = pressed;
            action.modifiers = with;
            twin.apply(action);
            return twin.difference();
        };
        const int back = key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_PageUp;
        for (int step = 0; step < 240; ++step) {
            const int pressed = step < 120 ? key : back;
            const std::optional<QString> difference = press(pressed, modifiers);
            QVERIFY2(
                !difference,
                qPrintable(
                    QStringLiteral("step %1: %2").arg(step).arg(difference.value_or(QString()))));
        }
    }
};

QTEST_MAIN(TestMemoDifferential)
#include "test_memo_differential.moc"
