#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The undo history of a text edited in a window of it, kept on the whole
// text and grouped as QTextDocument groups its own: letters typed one after
// another are one step, so are Deletes or Backspaces over characters that
// were stored next to each other; every other change (typing over a
// selection, a paste, a cut, Enter) is a step of its own, and letters typed
// right after a paste or after typing over a selection join that step. The
// caret after an undo or a redo is where QTextDocument puts it.
//
// QTextDocument decides by where each character lies in its buffer of all
// characters ever inserted; that order is kept here too: the note's
// characters first, then each insertion after the one before.
class TextUndo {
public:
    // One change of the text: `removed` at `from` gave way to `added`.
    struct Change {
        qsizetype from = 0;
        QString removed;
        QString added;
    };
    // Makes a change on the text (for undo and redo).
    using Apply =
        std::function<void(qsizetype from, qsizetype removeLength, const QString &insert)>;

    // A new text of this length without history.
    void reset(qsizetype textLength);
    // Before each change the user makes, the text as it is.
    void takeText(const QString &text);
    // A change the user made; `single` for one typed text without a
    // selection, or one Delete or Backspace without a selection, which
    // QTextDocument records outside an edit block. `pasted`: the change
    // pastes or drops a text (at the very start of the text, that also sets
    // the first paragraph's format).
    void record(const Change &change, bool single, bool pasted = false);
    // A step of its own that changes no character: the editor sets the
    // format of the empty paragraph at `position` (Enter in an empty
    // paragraph does so before it breaks the line).
    void recordParagraphFormat(qsizetype position);

    // Where the caret goes after an undo or redo: at `position`, or, after a
    // step that only set a paragraph's format, at the end of the paragraph
    // that starts there, after its break (or at the text's end).
    struct Caret {
        qsizetype position;
        bool afterParagraph = false;
    };

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < commands_.size(); }
    // The caret afterwards, or nothing when there was nothing to undo or redo.
    std::optional<Caret> undo(const Apply &apply);
    std::optional<Caret> redo(const Apply &apply);

private:
    // Characters stored next to each other in the buffer.
    struct Run {
        qsizetype length;
        qint64 stored;
    };
    // ParagraphFormat: a paragraph's format set, no character changed.
    enum class Kind { Inserted, Removed, BreakInserted, BreakRemoved, ParagraphFormat };
    struct Command {
        Kind kind;
        qsizetype position;
        QString text;
        QList<Run> runs; // where the text's characters are stored
        bool inBlock;
        bool blockEnd = false;
        qint64 stored() const { return runs.isEmpty() ? 0 : runs.first().stored; }
        bool contiguous() const;
        bool tryMerge(const Command &next);
    };

    void append(Command command);
    void recordRemoval(qsizetype from, const QString &removed, bool inBlock);
    void recordInsertion(qsizetype from, const QString &added, bool inBlock);
    QList<Run> takeRuns(qsizetype from, qsizetype length);
    void putRuns(qsizetype at, const QList<Run> &runs);
    bool continuesBlock(qsizetype index) const;
    struct Edit {
        qsizetype position = -1;
        qsizetype length = -1;
        qsizetype formatted = 0; // the paragraph whose format was set
        Caret caret() const;
    };
    void perform(Command &command, const Apply &apply, Edit &edit);

    QList<Run> runs_; // of the whole text, in its order
    // Where the next insertion is stored: after the note's paragraph breaks,
    // counted at its first change (a note of megabytes shows sooner).
    std::optional<qint64> nextStored_;
    QList<Command> commands_;
    qsizetype done_ = 0; // commands done; the rest can be redone
};
