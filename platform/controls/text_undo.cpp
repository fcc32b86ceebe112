#include "platform/controls/text_undo.h"

namespace {

bool breaksParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// The length of the paragraph break at `at` (a CR LF pair is one), or 0.
qsizetype breakLength(const QString &text, qsizetype at)
{
    if (!breaksParagraph(text.at(at)))
        return 0;
    return text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
}

bool hasParagraphBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar::ParagraphSeparator);
}

} // namespace

bool TextUndo::Command::contiguous() const
{
    return runs.size() == 1;
}

// QTextDocument's merge of two commands: insertions one after the other,
// and removals of characters stored next to each other by Delete (at the
// same place) or by Backspace (each before the last).
bool TextUndo::Command::tryMerge(const Command &next)
{
    if (kind != next.kind || !contiguous() || !next.contiguous())
        return false;
    const qsizetype length = text.size();
    if (kind == Kind::Inserted && position + length == next.position &&
        stored() + length == next.stored()) {
        text += next.text;
        runs.first().length += next.text.size();
        return true;
    }
    if (kind != Kind::Removed)
        return false;
    if (position == next.position && stored() + length == next.stored()) {
        text += next.text;
        runs.first().length += next.text.size();
        return true;
    }
    if (next.position + next.text.size() == position &&
        next.stored() + next.text.size() == stored()) {
        const QString after = text;
        *this = next;
        text += after;
        runs.first().length += after.size();
        return true;
    }
    return false;
}

void TextUndo::reset(qsizetype textLength)
{
    runs_.clear();
    if (textLength > 0)
        runs_.append({textLength, 1});
    nextStored_.reset();
    commands_.clear();
    done_ = 0;
}

void TextUndo::takeText(const QString &text)
{
    // The document's first paragraph break comes first, then the text,
    // then a break for each of its paragraphs after the first: an insertion
    // is stored right after the text's last character only where the text
    // has no break (how far after, it does not tell).
    if (!nextStored_)
        nextStored_ = 1 + text.size() + (hasParagraphBreak(text) ? 1 : 0);
}

void TextUndo::record(const Change &change, bool single, bool pasted)
{
    if (done_ < commands_.size())
        commands_.resize(done_);
    const bool inBlock = !single;
    if (!change.removed.isEmpty())
        recordRemoval(change.from, change.removed, inBlock);
    if (pasted && change.from == 0 && !change.added.isEmpty())
        append({Kind::ParagraphFormat, 0, QString(), {}, inBlock});
    if (!change.added.isEmpty())
        recordInsertion(change.from, change.added, inBlock);
    if (inBlock && done_ > 0 && commands_[done_ - 1].inBlock)
        commands_[done_ - 1].blockEnd = true;
}

// One command for each piece stored in one place, and one for each
// paragraph break, all at `from`: the text after a removed piece moves up.
void TextUndo::recordRemoval(qsizetype from, const QString &removed, bool inBlock)
{
    const QList<Run> stored = takeRuns(from, removed.size());
    qsizetype at = 0;
    for (const Run &run : stored) {
        qsizetype inRun = 0;
        while (inRun < run.length) {
            const qsizetype pieceStart = at + inRun;
            qsizetype length = breakLength(removed, pieceStart);
            const bool isBreak = length > 0;
            if (!isBreak) {
                while (inRun + length < run.length &&
                       !breaksParagraph(removed.at(pieceStart + length)))
                    ++length;
            }
            length = std::min(length, run.length - inRun);
            append({isBreak ? Kind::BreakRemoved : Kind::Removed,
                    from,
                    removed.sliced(pieceStart, length),
                    {{length, run.stored + inRun}},
                    inBlock});
            inRun += length;
        }
        at += run.length;
    }
}

void TextUndo::recordInsertion(qsizetype from, const QString &added, bool inBlock)
{
    const qint64 stored = *nextStored_;
    putRuns(from, {{added.size(), stored}});
    qsizetype at = 0;
    while (at < added.size()) {
        qsizetype length = breakLength(added, at);
        const bool isBreak = length > 0;
        if (!isBreak) {
            while (at + length < added.size() && !breaksParagraph(added.at(at + length)))
                ++length;
        }
        append({isBreak ? Kind::BreakInserted : Kind::Inserted,
                from + at,
                added.sliced(at, length),
                {{length, stored + at}},
                inBlock});
        at += length;
    }
    nextStored_ = stored + added.size();
}

void TextUndo::recordParagraphFormat(qsizetype position)
{
    if (done_ < commands_.size())
        commands_.resize(done_);
    append({Kind::ParagraphFormat, position, QString(), {}, true});
    commands_[done_ - 1].blockEnd = true;
}

// QTextDocument's rule: two commands outside edit blocks may merge, so may
// two in one block, and an insertion after a block's insertion.
void TextUndo::append(Command command)
{
    if (done_ > 0) {
        Command &last = commands_[done_ - 1];
        const bool mayMerge = (last.inBlock && command.inBlock && !last.blockEnd) ||
                              (!last.inBlock && !command.inBlock) ||
                              (command.kind == Kind::Inserted && last.kind == Kind::Inserted &&
                               last.inBlock && !command.inBlock);
        if (mayMerge && last.tryMerge(command))
            return;
    }
    commands_.append(std::move(command));
    ++done_;
}

QList<TextUndo::Run> TextUndo::takeRuns(qsizetype from, qsizetype length)
{
    QList<Run> taken;
    QList<Run> kept;
    qsizetype at = 0;
    for (const Run &run : std::as_const(runs_)) {
        const qsizetype runEnd = at + run.length;
        const qsizetype cutFrom = std::clamp(from, at, runEnd);
        const qsizetype cutTo = std::clamp(from + length, at, runEnd);
        if (cutFrom > at)
            kept.append({cutFrom - at, run.stored});
        if (cutTo > cutFrom)
            taken.append({cutTo - cutFrom, run.stored + (cutFrom - at)});
        if (runEnd > cutTo)
            kept.append({runEnd - cutTo, run.stored + (cutTo - at)});
        at = runEnd;
    }
    runs_ = kept;
    return taken;
}

void TextUndo::putRuns(qsizetype at, const QList<Run> &runs)
{
    qsizetype start = 0;
    for (qsizetype index = 0; index < runs_.size(); ++index) {
        const Run run = runs_.at(index);
        if (at <= start) {
            for (qsizetype piece = runs.size(); piece-- > 0;)
                runs_.insert(index, runs.at(piece));
            return;
        }
        if (at < start + run.length) {
            const qsizetype before = at - start;
            runs_[index].length = before;
            runs_.insert(index + 1, {run.length - before, run.stored + before});
            for (qsizetype piece = runs.size(); piece-- > 0;)
                runs_.insert(index + 1, runs.at(piece));
            return;
        }
        start += run.length;
    }
    runs_.append(runs);
}

// A command after another of the same edit block, undone and redone with it.
bool TextUndo::continuesBlock(qsizetype index) const
{
    return index > 0 && index < commands_.size() && commands_.at(index).inBlock &&
           commands_.at(index - 1).inBlock && !commands_.at(index - 1).blockEnd;
}

// Undoes or redoes one command, which then stands for the opposite.
void TextUndo::perform(Command &command, const Apply &apply, Edit &edit)
{
    const qsizetype length = command.text.size();
    switch (command.kind) {
    case Kind::ParagraphFormat:
        edit.position = -1;
        edit.formatted = command.position;
        break;
    case Kind::Inserted:
    case Kind::BreakInserted:
        apply(command.position, length, QString());
        takeRuns(command.position, length);
        command.kind = command.kind == Kind::Inserted ? Kind::Removed : Kind::BreakRemoved;
        edit.position = command.position;
        edit.length = 0;
        break;
    case Kind::Removed:
    case Kind::BreakRemoved:
        apply(command.position, 0, command.text);
        putRuns(command.position, command.runs);
        command.kind = command.kind == Kind::Removed ? Kind::Inserted : Kind::BreakInserted;
        if (edit.position != command.position)
            edit.length = 0;
        edit.position = command.position;
        edit.length += length;
        break;
    }
}

TextUndo::Caret TextUndo::Edit::caret() const
{
    if (position < 0)
        return {formatted, true};
    return {position + length};
}

std::optional<TextUndo::Caret> TextUndo::undo(const Apply &apply)
{
    if (done_ == 0)
        return std::nullopt;
    Edit edit;
    do {
        --done_;
        perform(commands_[done_], apply, edit);
    } while (continuesBlock(done_));
    return edit.caret();
}

std::optional<TextUndo::Caret> TextUndo::redo(const Apply &apply)
{
    if (done_ == commands_.size())
        return std::nullopt;
    Edit edit;
    do {
        perform(commands_[done_], apply, edit);
        ++done_;
    } while (continuesBlock(done_));
    return edit.caret();
}
