// The long-text memo against a plain QPlainTextEdit, as the differential
// test drives them: the first two bytes choose the note (its kind and
// length, from a few characters to many windows), every further eight
// bytes one key or click. After each one both editors must hold the same
// text and selection; where they differ the target stops with both. After
// a click, Page Up, Page Down or the wheel, where the views may stand a
// fraction of a pixel apart and the caret fall on the next line, both
// editors take the memo's caret instead (the differential test checks
// those steps strictly where the fraction is known to agree).

#include "tests/support/memo_twin.h"
#include "tests/support/note_table.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QString noteFor(std::uint8_t kind, std::uint8_t length)
{
    const qsizetype size = 1 + qsizetype(length) * 80; // up to about five windows
    switch (kind % 3) {
    case 0:
        return longNote(size, true);
    case 1:
        return longNote(size, false);
    default: {
        QString note = longNote(size, true);
        for (qsizetype at = 37; at < note.size(); at += 211)
            note[at] = at % 2 ? u'\n' : u'\r';
        return note;
    }
    }
}

quint32 word(const std::uint8_t *bytes)
{
    quint32 value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

// fontconfig, which Qt's fonts load, keeps a little of its memory to the
// end of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroyed among the other statics, it
    // would outlive parts of Qt it needs.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    MemoTwin twin(noteFor(data[0], data[1]));
    for (std::size_t at = 2; at + 8 <= size && at < 2 + 8 * 64; at += 8) {
        const MemoAction action = MemoAction::from(word(data + at), word(data + at + 4));
        twin.apply(action);
        const std::optional<QString> difference = twin.difference();
        if (difference && action.dependsOnSubpixelView() &&
            difference->startsWith(QLatin1String("selections"))) {
            twin.takeMemoSelection();
            continue;
        }
        if (difference) {
            std::fprintf(stderr, "after %s: %s\n", qPrintable(action.describe()),
                         qPrintable(*difference));
            std::abort();
        }
    }
    return 0;
}
