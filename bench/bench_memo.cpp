// The note editor with very long notes: moving to a contact whose note is
// 1, 10 or 50 MiB, one word of digits or words with blanks, until it is
// painted; paging through such a note; and typing into it and storing it
// back. Beside it, a plain QPlainTextEdit showing such a note whole.

#include "tests/support/note_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype mebibyte = qsizetype(1) << 20;

// The contact with a short note first, then the one with the long note.
struct LongNoteTable : NoteTable {
    explicit LongNoteTable(const benchmark::State &state)
        : NoteTable({QStringLiteral("kısa not"),
                     longNote(state.range(0) * mebibyte, state.range(1) != 0)})
    {
        QApplication::processEvents();
    }
};

void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

// From the contact with a short note to the one with the long note, painted.
void moveToLongNote(benchmark::State &state)
{
    LongNoteTable notes(state);
    for (auto _ : state) {
        state.PauseTiming();
        notes.table.first();
        QApplication::processEvents();
        state.ResumeTiming();
        notes.table.last();
        notes.memo->viewport()->repaint();
    }
}

// Page Down through the long note, painted after each page.
void pageThroughLongNote(benchmark::State &state)
{
    LongNoteTable notes(state);
    notes.table.last();
    notes.memo->setFocus();
    for (auto _ : state) {
        pressKey(notes.memo, Qt::Key_PageDown);
        notes.memo->viewport()->repaint();
    }
}

// Letters typed one after another far into the long note, each painted;
// the first letter, which starts editing the contact, is not timed.
void typeInLongNote(benchmark::State &state)
{
    LongNoteTable notes(state);
    notes.table.last();
    notes.memo->setFocus();
    for (int page = 0; page < 100; ++page)
        pressKey(notes.memo, Qt::Key_PageDown);
    pressKey(notes.memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    for (auto _ : state) {
        pressKey(notes.memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        notes.memo->viewport()->repaint();
    }
    notes.table.cancel();
}

// A letter typed at the start of the long note, and the whole note stored.
void typeIntoLongNoteAndPost(benchmark::State &state)
{
    LongNoteTable notes(state);
    for (auto _ : state) {
        state.PauseTiming();
        notes.table.last();
        QApplication::processEvents();
        state.ResumeTiming();
        pressKey(notes.memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        notes.table.post();
    }
}

// For comparison: a plain QPlainTextEdit of the memo's size given the whole
// note, until painted. A note in lines of twelve words (lines:1), or words
// with blanks in one paragraph (lines:0); a note of one word is left out, as
// Qt lays out such a paragraph in time that grows with the square of its
// length (100,000 letters: 1.6 s).
void showInPlainEditor(benchmark::State &state)
{
    const bool lines = state.range(1) != 0;
    QString note = longNote(state.range(0) * mebibyte, true);
    for (qsizetype at = 0, words = 0; lines && at < note.size(); ++at) {
        if (note.at(at) == u' ' && ++words % 12 == 0)
            note[at] = u'\n';
    }
    QWidget window;
    auto *plain = new QPlainTextEdit(&window);
    plain->setGeometry(120, 312, 177, 81);
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        plain->setPlainText(note);
        plain->viewport()->repaint();
    }
}

void noteSizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"MiB", "blanks"});
    for (int blanks : {0, 1})
        for (int size : {1, 10, 50})
            bench->Args({size, blanks});
    bench->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(moveToLongNote)->Apply(noteSizes);
BENCHMARK(pageThroughLongNote)->Apply(noteSizes);
BENCHMARK(typeInLongNote)->Apply(noteSizes);
BENCHMARK(typeIntoLongNoteAndPost)->Apply(noteSizes);
BENCHMARK(showInPlainEditor)
    ->ArgNames({"MiB", "lines"})
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
