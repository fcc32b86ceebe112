#include "platform/controls/long_text_edit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <initializer_list>

namespace {

// Characters the document holds around the view. A change of the document
// lays out its paragraph whole, so this bounds the time of each change: a
// window of one word of 4096 letters takes Qt about 20 ms.
constexpr qsizetype windowSize = 4096;
// The view keeps this many characters of the window before and after it;
// closer to an edge, the window moves. More than a page of the narrowest
// letters (about 520 in the address memo), so Page Up and Page Down never
// reach an edge.
constexpr int margin = int(windowSize / 4);
// Lines are found this far into a paragraph, in pieces of this many
// characters (a piece of one word takes Qt about 1 ms).
constexpr qsizetype chainReach = 256 * 1024;
constexpr qsizetype chainPiece = 1024;
// A window grown past this by typing or pasting is placed anew.
constexpr int largestWindow = int(2 * windowSize);

bool breaksLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// Line breaks of the document and of a pasted text become LF, as the memos
// keep them.
QString withLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::replace_if(text.begin(), text.end(), breaksLine, QChar(u'\n'));
    return text;
}

// The last place in (from, to] right after a character `is` takes, never
// between the CR and LF of a pair.
template <typename Predicate>
std::optional<qsizetype> placeAfter(const QString &text, qsizetype from, qsizetype to, Predicate is)
{
    for (qsizetype at = to; at > from; --at) {
        const bool insidePair =
            at < text.size() && text.at(at - 1) == u'\r' && text.at(at) == u'\n';
        if (is(text.at(at - 1)) && !insidePair)
            return at;
    }
    return std::nullopt;
}

// The start of the character (grapheme cluster) at `position`.
qsizetype characterStart(const QString &text, qsizetype position)
{
    const qsizetype from = std::max<qsizetype>(0, position - 32);
    const qsizetype to = std::min(text.size(), position + 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                               QStringView(text).sliced(from, to - from));
    finder.setPosition(position - from);
    if (finder.isAtBoundary())
        return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? position : from + previous;
}

// Word moves as QTextCursor makes them: over a run of word characters or of
// separators, then over the blanks after it, within the line; at the line's
// end or start onto the next or previous line.
bool atWordSeparator(QChar c)
{
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

bool isParagraphBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

bool isBlankInLine(QChar c)
{
    return c.isSpace() && !isParagraphBreak(c);
}

bool isWordCharacter(QChar c)
{
    return !c.isSpace() && !atWordSeparator(c);
}

qsizetype nextWordStart(const QString &text, qsizetype at)
{
    if (at >= text.size())
        return text.size();
    if (isParagraphBreak(text.at(at)))
        return at +
               (text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1);
    if (atWordSeparator(text.at(at))) {
        while (at < text.size() && atWordSeparator(text.at(at)))
            ++at;
    } else {
        while (at < text.size() && isWordCharacter(text.at(at)))
            ++at;
    }
    while (at < text.size() && isBlankInLine(text.at(at)))
        ++at;
    return at;
}

qsizetype previousWordStart(const QString &text, qsizetype at)
{
    if (at <= 0)
        return 0;
    if (isParagraphBreak(text.at(at - 1)))
        return at - (text.at(at - 1) == u'\n' && at >= 2 && text.at(at - 2) == u'\r' ? 2 : 1);
    while (at > 0 && isBlankInLine(text.at(at - 1)))
        --at;
    if (at > 0 && atWordSeparator(text.at(at - 1))) {
        while (at > 0 && atWordSeparator(text.at(at - 1)))
            --at;
    } else {
        while (at > 0 && isWordCharacter(text.at(at - 1)))
            --at;
    }
    return at;
}

bool matchesAny(const QKeyEvent *event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

// Keys that move the caret and keep the selection's other end.
bool selectsByKey(const QKeyEvent *event)
{
    return matchesAny(event,
                      {QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
                       QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
                       QKeySequence::SelectNextLine, QKeySequence::SelectPreviousLine,
                       QKeySequence::SelectNextPage, QKeySequence::SelectPreviousPage,
                       QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
                       QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
                       QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument});
}

bool isPageKey(const QKeyEvent *event)
{
    return matchesAny(event, {QKeySequence::MoveToNextPage, QKeySequence::MoveToPreviousPage,
                              QKeySequence::SelectNextPage, QKeySequence::SelectPreviousPage});
}

// Keys that move the caret from line to line, keeping its x.
bool movesByLine(const QKeyEvent *event)
{
    return isPageKey(event) ||
           matchesAny(event, {QKeySequence::MoveToNextLine, QKeySequence::MoveToPreviousLine,
                              QKeySequence::SelectNextLine, QKeySequence::SelectPreviousLine});
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

LongTextEdit::LongTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    // The document holds a window only; the history is kept on the whole text.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, &LongTextEdit::followDocument);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &LongTextEdit::followCursor);
    connect(this, &QPlainTextEdit::selectionChanged, this, &LongTextEdit::followCursor);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!adjusting_ && !rebuilding_ && !paging_)
            pageRow_.reset();
    });
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            &LongTextEdit::queueWindowCheck);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!rebuilding_)
            emit textEdited();
    });
}

void LongTextEdit::setText(const QString &text)
{
    window_.setText(text);
    undo_.reset(text.size());
    detached_.reset();
    pageRow_.reset();
    showWindow(placeWindow(0, false));
}

LongTextEdit::Selection LongTextEdit::selection() const
{
    if (detached_)
        return detached_->whole;
    const QTextCursor cursor = textCursor();
    return {window_.toText(cursor.anchor()), window_.toText(cursor.position())};
}

void LongTextEdit::setSelection(Selection selection)
{
    forgetPageRowIfMoved(selection.position);
    if (window_.contains(selection.position))
        showSelection(selection);
    else
        showAround(selection.position, selection);
    keepWindowAroundView();
}

// The window for a view at `focus`: from a line start about half a window
// before it to half a window after it, ending after a blank where there is
// one.
std::pair<qsizetype, qsizetype> LongTextEdit::placeWindow(qsizetype focus, bool layoutCurrent)
{
    const QString &all = text();
    if (all.size() <= windowSize)
        return {0, all.size()};
    const qsizetype wanted =
        std::clamp(focus - windowSize / 2, qsizetype(0), all.size() - windowSize);
    const qsizetype start = wanted == 0 ? 0 : lineStartNear(wanted, layoutCurrent);
    const qsizetype end = wanted + windowSize;
    if (end >= all.size() - windowSize / 8) // the rest comes in: the window ends with the text
        return {start, all.size()};
    return {start, characterStart(
                       all, placeAfter(all, end - windowSize / 32, end, isBlank).value_or(end))};
}

// A place at or a little before `position` where a line starts: one laid out
// in the present window, after a line break, or remembered from an earlier
// window. Without one (inside a very long paragraph reached by a jump), the
// lines are broken from a word's or a character's start, and that place is
// remembered so that the next windows break their lines alike.
qsizetype LongTextEdit::lineStartNear(qsizetype position, bool layoutCurrent)
{
    const QString &all = text();
    const qsizetype from = std::max(qsizetype(0), position - windowSize / 8);
    std::optional<qsizetype> found = from == 0 ? std::optional<qsizetype>(0) : std::nullopt;
    const std::optional<qsizetype> candidates[] = {
        layoutCurrent ? laidOutLineStart(position) : std::nullopt,
        placeAfter(all, from, position, breaksLine), window_.lineStartWithin(from, position)};
    for (const std::optional<qsizetype> &candidate : candidates) {
        if (candidate && *candidate >= from && (!found || *candidate > *found))
            found = candidate;
    }
    if (!found)
        found = chainedLineStart(position);
    const qsizetype start = characterStart(
        all, found.value_or(placeAfter(all, from, position, isBlank).value_or(position)));
    window_.rememberLineStart(start);
    return start;
}

// The start of the screen line through `position` as the whole paragraph
// lays out: its lines are laid out in pieces from a place known to start a
// line (the paragraph's start or a line start found before), each piece
// giving the lines that do not depend on the text after it. Lines break
// from their start on, so the pieces break them exactly as the paragraph
// does. Too far from such a place (a jump deep into a paragraph of
// megabytes), nothing is found.
std::optional<qsizetype> LongTextEdit::chainedLineStart(qsizetype position)
{
    const QString &all = text();
    const qsizetype from = std::max(qsizetype(0), position - chainReach);
    std::optional<qsizetype> base = from == 0 ? std::optional<qsizetype>(0) : std::nullopt;
    for (const std::optional<qsizetype> &candidate :
         {placeAfter(all, from, position, breaksLine), window_.lineStartWithin(from, position)}) {
        if (candidate && (!base || *candidate > *base))
            base = candidate;
    }
    if (!base)
        return std::nullopt;

    // A paragraph of a document like this one's, laid out as its layout
    // lays out a paragraph at the viewport's width.
    QTextDocument pieces;
    pieces.setDocumentLayout(new QPlainTextDocumentLayout(&pieces));
    pieces.setDefaultFont(document()->defaultFont());
    pieces.setDefaultTextOption(document()->defaultTextOption());
    const qreal lineWidth = viewport()->width() - 2 * document()->documentMargin();

    qsizetype start = *base;
    for (;;) {
        const qsizetype pieceEnd = std::min(start + chainPiece, all.size());
        const qsizetype firstBreak = [&] {
            for (qsizetype at = start; at < pieceEnd; ++at) {
                if (breaksLine(all.at(at)))
                    return at;
            }
            return pieceEnd;
        }();
        const bool paragraphEnds = firstBreak < pieceEnd || pieceEnd == all.size();
        pieces.setPlainText(all.sliced(start, firstBreak - start));
        QTextLayout *lines = pieces.firstBlock().layout();
        lines->setTextOption(pieces.defaultTextOption());
        lines->beginLayout();
        for (QTextLine line = lines->createLine(); line.isValid(); line = lines->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
        }
        lines->endLayout();
        // Without the paragraph's end, the last line is cut and the one
        // before it may have broken otherwise; their starts still hold.
        const int exact = paragraphEnds ? lines->lineCount() : lines->lineCount() - 1;
        qsizetype last = start;
        for (int line = 0; line < exact; ++line) {
            const qsizetype lineStart = start + lines->lineAt(line).textStart();
            if (lineStart > position)
                return last;
            last = lineStart;
        }
        if (paragraphEnds || last == start)
            return last;
        window_.rememberLineStart(last);
        start = last;
    }
}

// Where the screen line through `position` starts, if the present window has
// that line laid out as the whole text would have it (not near a cut end).
std::optional<qsizetype> LongTextEdit::laidOutLineStart(qsizetype position)
{
    const bool cutEnd = window_.end() < text().size();
    if (position < window_.start() || position > window_.end() - (cutEnd ? margin : 0))
        return std::nullopt;
    const int at = window_.toDocument(position);
    const QTextBlock block = document()->findBlock(at);
    qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout())
        ->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
    if (!line.isValid())
        return std::nullopt;
    return window_.toText(block.position() + line.textStart());
}

// Fills the document with the window [first, second); caret at its start,
// view at its top.
void LongTextEdit::showWindow(std::pair<qsizetype, qsizetype> range)
{
    const QScopedValueRollback rebuilding(rebuilding_, true);
    setPlainText(window_.show(range.first, range.second));
    if (window_.lead()) {
        document()->firstBlock().setVisible(false);
        document()->markContentsDirty(0, 1);
    }
}

// The window moves on from the present one, whose line starts are kept for
// placing a later window over this part of the text again.
void LongTextEdit::moveWindow(std::pair<qsizetype, qsizetype> range)
{
    const qsizetype last = window_.end() - (window_.end() < text().size() ? margin : 0);
    for (qsizetype at = window_.start(); at < last; at += windowSize / 16) {
        if (const std::optional<qsizetype> start = laidOutLineStart(at))
            window_.rememberLineStart(*start);
    }
    keepCaretX();
    showWindow(range);
}

// Up, Down, Page Up and Page Down keep the caret's x from where the first
// of them started; a move of the window between them keeps it too.
void LongTextEdit::keepCaretX()
{
    const qsizetype caret = selection().position;
    if (movingByLine_ && window_.contains(caret)) // the document's caret stands for it
        keptCaret_ = KeptCaret{caret, textCursor().verticalMovementX()};
    else
        keptCaret_.reset();
}

void LongTextEdit::showAround(qsizetype focus, Selection selection)
{
    const std::pair<qsizetype, qsizetype> range = placeWindow(focus, true);
    if (range != std::pair(window_.start(), window_.end()))
        moveWindow(range);
    showSelection(selection);
}

// Sets the document's caret and selection to `selection`, cut at the
// window's edges.
void LongTextEdit::showSelection(Selection selection)
{
    const int anchor = window_.toDocument(selection.anchor);
    const int position = window_.toDocument(selection.position);
    QTextCursor cursor(document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    if (keptCaret_ && keptCaret_->position == selection.position)
        cursor.setVerticalMovementX(keptCaret_->x);
    keptCaret_.reset();
    {
        const QScopedValueRollback adjusting(adjusting_, true);
        setTextCursor(cursor);
    }
    if (window_.contains(selection.anchor) && window_.contains(selection.position))
        detached_.reset();
    else
        detached_ = Detached{selection, anchor, position};
}

// Scrolls the screen line through `position` to the top of the view. The
// lines of the window are laid out up to it so that lines count exactly.
void LongTextEdit::scrollToTop(qsizetype position)
{
    verticalScrollBar()->setValue(lineNumberOf(position));
}

// The number of the window's screen line through `position`.
int LongTextEdit::lineNumberOf(qsizetype position) const
{
    const int at = window_.toDocument(position);
    const QTextBlock target = document()->findBlock(at);
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        if (block == target)
            break;
    }
    const QTextLine line = target.layout()->lineForTextPosition(at - target.position());
    return target.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

// After a scroll, a move of the caret or a change: moves the window when the
// view came near one of its edges (and there is more text beyond), or when
// the window grew too large. The view stays where it is on the screen.
void LongTextEdit::keepWindowAroundView()
{
    checkQueued_ = false;
    dropLeftLead();
    if (rebuilding_ || (window_.holdsAll() && window_.documentLength() <= largestWindow))
        return;
    // Half a line down: the top edge itself counts to the line above.
    const int top = cursorForPosition(QPoint(0, fontMetrics().height() / 2)).position();
    const int bottom = cursorForPosition(viewport()->rect().bottomRight()).position();
    const int last = window_.documentEnd();
    const bool nearStart = window_.start() > 0 && top < margin;
    const bool nearEnd = window_.end() < text().size() && last - bottom < margin;
    if (!nearStart && !nearEnd && last <= largestWindow)
        return;
    const qsizetype focus = window_.toText(top);
    const std::pair<qsizetype, qsizetype> range = placeWindow(focus, true);
    if (range == std::pair(window_.start(), window_.end()))
        return;
    const Selection kept = selection();
    const qreal topRow = rowOf(cursorForPosition(QPoint(0, fontMetrics().height() / 2)));
    moveWindow(range);
    showSelection(kept);
    scrollToTop(focus);
    // The same line is at the top, but Qt keeps another fraction of a pixel
    // above it in the new document: the row of the page keys moves alike.
    if (pageRow_)
        *pageRow_ += rowOf(cursorForPosition(QPoint(0, fontMetrics().height() / 2))) - topRow;
}

// A change from before the window (typing over a selection reaching before
// it) took the window to the text's first paragraph: the lead goes.
void LongTextEdit::dropLeftLead()
{
    if (rebuilding_ || !window_.leadLeft())
        return;
    const Selection kept = selection();
    const qsizetype top = firstShown();
    keepCaretX();
    showWindow({window_.start(), window_.end()});
    showSelection(kept);
    scrollToTop(top);
}

// Scrolling comes from many places (the wheel, dragging a selection, the
// caret kept visible): the window is checked once they are done.
void LongTextEdit::queueWindowCheck()
{
    if (checkQueued_ || rebuilding_ || window_.holdsAll())
        return;
    checkQueued_ = true;
    QMetaObject::invokeMethod(this, &LongTextEdit::keepWindowAroundView, Qt::QueuedConnection);
}

// A key acts at the caret: a caret beyond the window (the view was scrolled
// away from it) comes back into it first. The start and end of the document
// are the start and end of the whole text.
void LongTextEdit::bringCaretIntoWindow(const QKeyEvent *event)
{
    if (window_.holdsAll())
        return;
    const Selection kept = selection();
    if (event->matches(QKeySequence::MoveToStartOfDocument) ||
        event->matches(QKeySequence::SelectStartOfDocument))
        bringIntoWindowKeepingView(kept, 0);
    else if (event->matches(QKeySequence::MoveToEndOfDocument) ||
             event->matches(QKeySequence::SelectEndOfDocument))
        bringIntoWindowKeepingView(kept, text().size());
    else if ((!window_.contains(kept.position) || nearCutEdge(kept.position)) &&
             !isModifierKey(event->key()) && !event->matches(QKeySequence::Copy))
        bringIntoWindowKeepingView(kept);
}

// Places the window around `focus` (the caret when not given) with the
// selection shown, and the view where the editor holding the whole text
// would have it before it brings the caret into sight: where it was when
// that part is in the new window; otherwise above a caret that was below
// the view, or below one that was above it.
void LongTextEdit::bringIntoWindowKeepingView(Selection selection, std::optional<qsizetype> focus)
{
    const qsizetype top = firstShown();
    const qsizetype at = focus.value_or(selection.position);
    const std::pair<qsizetype, qsizetype> range = placeWindow(at, true);
    if (range != std::pair(window_.start(), window_.end()))
        moveWindow(range);
    showSelection(selection);
    placeView(top, at);
}

// The view at `top` when the window holds it; otherwise below `at` when that
// lies above `top`, else above it.
void LongTextEdit::placeView(qsizetype top, qsizetype at)
{
    if (window_.contains(top) && !nearCutEdge(top)) {
        scrollToTop(top);
        return;
    }
    const QScopedValueRollback rebuilding(rebuilding_, true); // no window check meanwhile
    if (at < top)
        scrollToTop(std::min(window_.end(), at + margin / 4));
    else
        verticalScrollBar()->setValue(0);
}

void LongTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectWholeText();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (!(textInteractionFlags() & Qt::TextEditable)) {
            event->ignore();
            return;
        }
        undoOrRedo(event->matches(QKeySequence::Undo));
        return;
    }
    if (!window_.holdsAll() && moveByKeyOverText(event))
        return;
    const QScopedValueRollback byLine(movingByLine_, movesByLine(event));
    bringCaretIntoWindow(event);
    if ((textInteractionFlags() & Qt::TextEditable) && isPageKey(event)) {
        pageByKey(event);
        keepWindowAroundView();
        return;
    }
    // Enter over a selection beyond the window: Qt would first report the
    // joined paragraph's format set as a change of all its characters,
    // which cannot be told from the selection typed over.
    if (detached_ && (textInteractionFlags() & Qt::TextEditable) &&
        event->matches(QKeySequence::InsertParagraphSeparator)) {
        replaceSelection(QStringLiteral("\n"));
        return;
    }
    if (entersEmptyParagraph(event))
        undo_.recordParagraphFormat(selection().position);
    {
        const QScopedValueRollback extending(extending_, selectsByKey(event));
        const QScopedValueRollback single(singleEdit_, editsOutsideBlock(event));
        const QScopedValueRollback bounds(editBounds_, std::optional(selection()));
        QPlainTextEdit::keyPressEvent(event);
    }
    keepWindowAroundView();
}

// Page Up or Page Down. Qt keeps the caret in the row of the screen it
// stood in at the first of them, but forgets that row when the caret is set
// anew, as the window's moves set it: the caret then goes on from that row,
// over the lines Qt's own move goes over.
void LongTextEdit::pageByKey(QKeyEvent *event)
{
    const bool down = event->matches(QKeySequence::MoveToNextPage) ||
                      event->matches(QKeySequence::SelectNextPage);
    const QTextCursor::MoveMode mode = event->matches(QKeySequence::SelectNextPage) ||
                                               event->matches(QKeySequence::SelectPreviousPage)
                                           ? QTextCursor::KeepAnchor
                                           : QTextCursor::MoveAnchor;
    ensureCursorVisible();
    const qreal row = pageRow_.value_or(rowOf(textCursor()));
    // At the text's top Page Up goes to the first line; at its end Page
    // Down to the last.
    const bool atTop = !down && window_.start() == 0 && verticalScrollBar()->value() == 0;
    const QScopedValueRollback paging(paging_, true);
    {
        const QScopedValueRollback extending(extending_, mode == QTextCursor::KeepAnchor);
        QPlainTextEdit::keyPressEvent(event);
    }
    const bool atEnd = down && window_.end() == text().size() &&
                       verticalScrollBar()->value() == verticalScrollBar()->maximum();
    if (!atTop && !atEnd) {
        QTextCursor cursor = textCursor();
        const QTextCursor::MoveOperation back = down ? QTextCursor::Up : QTextCursor::Down;
        const QTextCursor::MoveOperation on = down ? QTextCursor::Down : QTextCursor::Up;
        // Qt's move stops at the first line past the row: on from a line
        // short of it, or back while the line before is past it too.
        const auto past = [&](const QTextCursor &at) {
            return down ? rowOf(at) >= row : rowOf(at) <= row;
        };
        while (!past(cursor) && cursor.movePosition(on, mode)) {
        }
        for (QTextCursor before = cursor; before.movePosition(back, mode) && past(before);)
            cursor = before;
        if (cursor.position() != textCursor().position()) {
            const QScopedValueRollback extending(extending_, mode == QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        }
    }
    pageRow_ = row;
}

// Qt forgets the row only when the caret moves.
void LongTextEdit::forgetPageRowIfMoved(qsizetype caret)
{
    if (caret != selection().position)
        pageRow_.reset();
}

// The top of the screen line of `cursor`, in the viewport.
qreal LongTextEdit::rowOf(const QTextCursor &cursor) const
{
    const QTextBlock block = cursor.block();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    return blockBoundingGeometry(block).translated(contentOffset()).top() +
           (line.isValid() ? line.y() : 0);
}

// Typing without a selection, and Delete or Backspace without one, change
// the document outside an edit block (their history steps may merge).
bool LongTextEdit::editsOutsideBlock(const QKeyEvent *event) const
{
    const Selection chosen = selection();
    if (chosen.anchor != chosen.position)
        return false;
    if (event->matches(QKeySequence::Delete))
        return true;
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        return true;
    const QString typed = event->text();
    return !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == u'\t') &&
           !(event->modifiers() & Qt::ControlModifier);
}

// Undo or redo on the whole text; the caret goes where the editor puts it,
// the view stays or follows it as after any key.
void LongTextEdit::undoOrRedo(bool undo)
{
    qsizetype top = firstShown();
    bool windowLeft = false; // a change reached beyond the window
    const TextUndo::Apply apply = [&](qsizetype from, qsizetype removeLength,
                                      const QString &insert) {
        const qsizetype to = from + removeLength;
        if (windowLeft || !window_.contains(from) || !window_.contains(to)) {
            windowLeft = true;
        } else { // the document changes alike, and its view stays as the editor keeps it
            QTextCursor cursor(document());
            cursor.setPosition(window_.toDocument(from));
            cursor.setPosition(window_.toDocument(to), QTextCursor::KeepAnchor);
            const QScopedValueRollback rebuilding(rebuilding_, true);
            cursor.insertText(insert);
        }
        window_.replace(from, to, insert);
        if (top >= to)
            top += insert.size() - removeLength;
        else if (top > from)
            top = from;
    };
    const int scrolled = verticalScrollBar()->value();
    const std::optional<TextUndo::Caret> step = undo ? undo_.undo(apply) : undo_.redo(apply);
    if (!step)
        return;
    pageRow_.reset();
    const qsizetype caret = step->afterParagraph ? afterParagraph(step->position) : step->position;
    detached_.reset();
    if (windowLeft) {
        showWindow(placeWindow(caret, false));
        showSelection({caret, caret});
        placeView(top, caret);
    } else {
        // The view stays where it was, or at the end of a text that became
        // shorter, as the document's own undo leaves it: Qt bounds the
        // scroll by the lines laid out so far, fewer than the changed
        // paragraph will have.
        const QTextBlock changed = document()->findBlock(window_.toDocument(caret));
        qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout())
            ->ensureBlockLayout(changed);
        verticalScrollBar()->setValue(std::min(scrolled, verticalScrollBar()->maximum()));
        showSelection({caret, caret});
    }
    ensureCursorVisible();
    keepWindowAroundView();
    emit textEdited();
}

// The end of the paragraph that starts at `start`, after its break.
qsizetype LongTextEdit::afterParagraph(qsizetype start) const
{
    const QString &all = text();
    qsizetype at = start;
    while (at < all.size() && !breaksLine(all.at(at)))
        ++at;
    if (at == all.size())
        return at;
    return at + (all.at(at) == u'\r' && at + 1 < all.size() && all.at(at + 1) == u'\n' ? 2 : 1);
}

// Enter in an empty paragraph sets its format before it breaks the line.
bool LongTextEdit::entersEmptyParagraph(const QKeyEvent *event) const
{
    if (!event->matches(QKeySequence::InsertParagraphSeparator) ||
        !(textInteractionFlags() & Qt::TextEditable))
        return false;
    const Selection chosen = selection();
    if (chosen.anchor != chosen.position)
        return false;
    const QString &all = text();
    const qsizetype at = chosen.position;
    return (at == 0 || breaksLine(all.at(at - 1))) && (at == all.size() || breaksLine(all.at(at)));
}

qsizetype LongTextEdit::firstShown() const
{
    return window_.toText(cursorForPosition(QPoint(0, fontMetrics().height() / 2)).position());
}

// The moves whose end may lie beyond the window: from a word to the next
// (a word may be longer than the window), and Left or Right ending a
// selection whose other end lies beyond it. They are made on the whole text.
bool LongTextEdit::moveByKeyOverText(const QKeyEvent *event)
{
    const Selection kept = selection();
    const bool selecting = event->matches(QKeySequence::SelectNextWord) ||
                           event->matches(QKeySequence::SelectPreviousWord);
    if (selecting || event->matches(QKeySequence::MoveToNextWord) ||
        event->matches(QKeySequence::MoveToPreviousWord)) {
        const bool forward = event->matches(QKeySequence::MoveToNextWord) ||
                             event->matches(QKeySequence::SelectNextWord);
        const qsizetype to = forward ? nextWordStart(text(), kept.position)
                                     : previousWordStart(text(), kept.position);
        jumpTo({selecting ? kept.anchor : to, to});
        return true;
    }
    if (kept.anchor == kept.position || !detached_)
        return false;
    if (event->matches(QKeySequence::MoveToNextChar)) {
        const qsizetype to = std::max(kept.anchor, kept.position);
        jumpTo({to, to});
        return true;
    }
    if (event->matches(QKeySequence::MoveToPreviousChar)) {
        const qsizetype to = std::min(kept.anchor, kept.position);
        jumpTo({to, to});
        return true;
    }
    return false;
}

// A new selection, its caret anywhere in the text, and the view brought to
// the caret as the editor brings it after a key.
void LongTextEdit::jumpTo(Selection selection)
{
    forgetPageRowIfMoved(selection.position);
    if (!window_.contains(selection.position) || nearCutEdge(selection.position))
        bringIntoWindowKeepingView(selection);
    else
        showSelection(selection);
    ensureCursorVisible();
    keepWindowAroundView();
}

// Select All: the view stays where it is.
void LongTextEdit::selectWholeText()
{
    if (window_.holdsAll()) {
        selectAll();
        return;
    }
    const int first = window_.lead();
    const int last = window_.documentEnd();
    QTextCursor cursor(document());
    cursor.setPosition(first);
    cursor.setPosition(last, QTextCursor::KeepAnchor);
    {
        const QScopedValueRollback adjusting(adjusting_, true);
        const int top = verticalScrollBar()->value();
        setTextCursor(cursor);
        verticalScrollBar()->setValue(top);
    }
    detached_ = Detached{{0, text().size()}, first, last};
}

bool LongTextEdit::nearCutEdge(qsizetype position) const
{
    return (window_.start() > 0 && position - window_.start() < margin / 2) ||
           (window_.end() < text().size() && window_.end() - position < margin / 2);
}

void LongTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const Selection kept = selection();
    if (!window_.contains(kept.position))
        showAround(kept.position, kept);
    const QScopedValueRollback bounds(editBounds_, std::optional(kept));
    QPlainTextEdit::inputMethodEvent(event);
    keepWindowAroundView();
}

void LongTextEdit::wheelEvent(QWheelEvent *event)
{
    QPlainTextEdit::wheelEvent(event);
    keepWindowAroundView();
}

void LongTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        window_.forgetLineStarts();
    queueWindowCheck();
}

void LongTextEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        window_.forgetLineStarts();
}

// The caret or selection changed in the document. A selection with an end
// beyond the window keeps that end while the user extends it with Shift or
// the mouse; any other change of the caret ends it.
void LongTextEdit::followCursor()
{
    if (adjusting_ || rebuilding_)
        return;
    const QTextCursor cursor = textCursor();
    if (detached_ && cursor.anchor() == detached_->shownAnchor &&
        cursor.position() == detached_->shownPosition)
        return; // told again, nothing changed
    if (detached_ && extending_ && cursor.anchor() == detached_->shownAnchor) {
        if (cursor.position() != detached_->shownPosition) {
            detached_->whole.position = window_.toText(cursor.position());
            detached_->shownPosition = cursor.position();
            if (window_.contains(detached_->whole.anchor))
                detached_.reset();
        }
        return;
    }
    detached_.reset();
}

// Qt's own menu, its Undo, Redo and Select All acting on the whole text as
// their keys do.
void LongTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    const bool editable = textInteractionFlags() & Qt::TextEditable;
    const auto rewire = [&](const char *name, bool enabled, auto action) {
        QAction *item = menu->findChild<QAction *>(QLatin1String(name));
        if (!item)
            return;
        item->disconnect();
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, action);
    };
    rewire("edit-undo", editable && undo_.canUndo(), [this] { undoOrRedo(true); });
    rewire("edit-redo", editable && undo_.canRedo(), [this] { undoOrRedo(false); });
    rewire("select-all", !text().isEmpty(), [this] { selectWholeText(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LongTextEdit::mousePressEvent(QMouseEvent *event)
{
    const QScopedValueRollback extending(extending_, bool(event->modifiers() & Qt::ShiftModifier));
    QPlainTextEdit::mousePressEvent(event);
}

void LongTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QScopedValueRollback extending(extending_, bool(event->buttons() & Qt::LeftButton));
    QPlainTextEdit::mouseMoveEvent(event);
}

// The document changed (the user typed, cut, pasted or undid): the text
// changes alike. Where the document's selection stood for a selection beyond
// the window, that whole selection gave way.
void LongTextEdit::followDocument(int from, int removed, int added)
{
    if (rebuilding_)
        return;
    const int lead = window_.lead();
    const int newLength = document()->characterCount() - 1 - lead;
    // Qt counts the closing paragraph break in some changes.
    removed = std::max(0, std::min(removed, window_.documentEnd() - from));
    added = std::max(0, std::min(added, lead + newLength - from));
    qsizetype first = window_.toText(from);
    qsizetype last = window_.toText(from + removed);
    bool beyondWindow = false;
    if (detached_) {
        const int shownFirst = std::min(detached_->shownAnchor, detached_->shownPosition);
        const int shownLast = std::max(detached_->shownAnchor, detached_->shownPosition);
        const Selection whole = detached_->whole;
        if (shownFirst < shownLast && from == shownFirst && from + removed >= shownLast) {
            first = std::min(whole.anchor, whole.position);
            last = std::max({last, whole.anchor, whole.position});
            beyondWindow = true;
            detached_.reset();
        }
    }
    const TextUndo::Change change =
        madeChange({first, text().sliced(first, last - first), documentText(from, added)});
    const QString &addedText = change.added;
    first = change.from;
    last = change.from + change.removed.size();
    undo_.takeText(text());
    window_.replace(first, last, addedText);
    if (window_.documentLength() == newLength) {
        undo_.record(change, singleEdit_ && !beyondWindow, pasting_);
        return;
    }
    // A change reported otherwise than made: the window takes the document.
    window_.replace(first, first + addedText.size(), change.removed);
    const qsizetype start = window_.start();
    const TextUndo::Change whole{start, text().sliced(start, window_.end() - start),
                                 documentText(lead, newLength)};
    undo_.record(whole, false);
    window_.replace(start, window_.end(), whole.added);
}

// Qt may report a change over more than it changed (a paste reports its
// whole paragraph). The characters it gave back as they were stay as they
// are in the text (a CR LF pair, say, where the document has a paragraph
// break); only those around what the user acted on (the selection or the
// caret) are taken for unchanged, as the change starts and ends there.
TextUndo::Change LongTextEdit::madeChange(TextUndo::Change reported) const
{
    if (!editBounds_ || reported.removed.isEmpty() || reported.added.isEmpty())
        return reported;
    const qsizetype acted = std::min(editBounds_->anchor, editBounds_->position);
    const qsizetype actedEnd = std::max(editBounds_->anchor, editBounds_->position);
    const QString &removed = reported.removed;
    const QString &added = reported.added;
    // Characters alike as the document holds them: any line break is a LF.
    const auto unitAt = [](const QString &text, qsizetype at) {
        return breaksLine(text.at(at)) ? QChar(u'\n') : text.at(at);
    };
    qsizetype same = 0;
    qsizetype sameAdded = 0;
    while (same < removed.size() && sameAdded < added.size() && reported.from + same < acted &&
           unitAt(removed, same) == added.at(sameAdded)) {
        const bool pair =
            removed.at(same) == u'\r' && same + 1 < removed.size() && removed.at(same + 1) == u'\n';
        same += pair ? 2 : 1;
        ++sameAdded;
    }
    qsizetype end = removed.size();
    qsizetype endAdded = added.size();
    const qsizetype reportedEnd = reported.from + removed.size();
    while (end > same && endAdded > sameAdded && reportedEnd - (removed.size() - end) > actedEnd &&
           unitAt(removed, end - 1) == added.at(endAdded - 1)) {
        const bool pair =
            removed.at(end - 1) == u'\n' && end >= 2 + same && removed.at(end - 2) == u'\r';
        end -= pair ? 2 : 1;
        --endAdded;
    }
    return {reported.from + same, removed.sliced(same, end - same),
            added.sliced(sameAdded, endAdded - sameAdded)};
}

QString LongTextEdit::documentText(int from, int length) const
{
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    return withLineFeeds(cursor.selectedText());
}

QMimeData *LongTextEdit::createMimeDataFromSelection() const
{
    const Selection chosen = selection();
    auto *data = new QMimeData;
    data->setText(text().sliced(std::min(chosen.anchor, chosen.position),
                                std::abs(chosen.anchor - chosen.position)));
    return data;
}

// A long text, or one pasted over a selection beyond the window, goes into
// the text directly: the document would lay it out whole.
void LongTextEdit::insertFromMimeData(const QMimeData *source)
{
    const bool editable = textInteractionFlags() & Qt::TextEditable;
    if (!editable || !source || !source->hasText() ||
        (!detached_ && source->text().size() <= windowSize)) {
        const QScopedValueRollback bounds(editBounds_, std::optional(selection()));
        const QScopedValueRollback pasting(pasting_, true);
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    replaceSelection(withLineFeeds(source->text()));
}

// A long text dropped goes in where it falls as a long paste does. A
// selection beyond the window is not moved by dragging it (a drag from this
// memo starts on its viewport).
void LongTextEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *source = event->mimeData();
    const bool longText = source && source->hasText() && source->text().size() > windowSize;
    if (!detached_ && !longText) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    QDragLeaveEvent leave; // takes away Qt's caret that showed where the drop would go
    QPlainTextEdit::dragLeaveEvent(&leave);
    if (event->source() == viewport() || !(textInteractionFlags() & Qt::TextEditable)) {
        event->ignore();
        return;
    }
    const qsizetype at = window_.toText(cursorForPosition(event->position().toPoint()).position());
    showSelection({at, at});
    replaceSelection(withLineFeeds(source->text()));
    event->acceptProposedAction();
}

void LongTextEdit::replaceSelection(const QString &with)
{
    pageRow_.reset();
    const Selection chosen = selection();
    const qsizetype from = std::min(chosen.anchor, chosen.position);
    const qsizetype to = std::max(chosen.anchor, chosen.position);
    // Qt keeps the view at its line number: where the view stood, after
    // the lines before the change or so many lines into it (at least so
    // many where the change starts before the window).
    const qsizetype top = firstShown();
    const bool topBefore = top < from;
    const bool fromShown = window_.contains(from);
    const int linesIn = topBefore || !fromShown ? verticalScrollBar()->value()
                                                : lineNumberOf(top) - lineNumberOf(from);
    undo_.takeText(text());
    undo_.record({from, text().sliced(from, to - from), with}, false, true);
    window_.replace(from, to, with);
    const qsizetype caret = from + with.size();
    showWindow(placeWindow(caret, false));
    showSelection({caret, caret});
    if (window_.start() == 0) { // the window's lines are the text's
        const int line = topBefore ? lineNumberOf(top) : lineNumberOf(from) + linesIn;
        const int last = verticalScrollBar()->maximum();
        if (topBefore || fromShown || line >= last)
            verticalScrollBar()->setValue(std::min(line, last));
    }
    ensureCursorVisible();
    keepWindowAroundView();
    emit textEdited();
}
