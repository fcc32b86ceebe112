#include "platform/controls/long_text_edit.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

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

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

LongTextEdit::LongTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &LongTextEdit::followDocument);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &LongTextEdit::followCursor);
    connect(this, &QPlainTextEdit::selectionChanged, this, &LongTextEdit::followCursor);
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
    detached_.reset();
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
    const qsizetype start = characterStart(
        all, found.value_or(placeAfter(all, from, position, isBlank).value_or(position)));
    window_.rememberLineStart(start);
    return start;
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
    showWindow(range);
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
    const int at = window_.toDocument(position);
    const QTextBlock target = document()->findBlock(at);
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        if (block == target)
            break;
    }
    const QTextLine line = target.layout()->lineForTextPosition(at - target.position());
    verticalScrollBar()->setValue(target.firstLineNumber() +
                                  (line.isValid() ? line.lineNumber() : 0));
}

// After a scroll, a move of the caret or a change: moves the window when the
// view came near one of its edges (and there is more text beyond), or when
// the window grew too large. The view stays where it is on the screen.
void LongTextEdit::keepWindowAroundView()
{
    checkQueued_ = false;
    if (rebuilding_ || (window_.holdsAll() && window_.documentLength() <= largestWindow))
        return;
    // Half a line down: the top edge itself counts to the line above.
    const int top = cursorForPosition(QPoint(0, fontMetrics().height() / 2)).position();
    const int bottom = cursorForPosition(viewport()->rect().bottomRight()).position();
    const int last = window_.documentLength();
    const bool nearStart = window_.start() > 0 && top < margin;
    const bool nearEnd = window_.end() < text().size() && last - bottom < margin;
    if (!nearStart && !nearEnd && last <= largestWindow)
        return;
    const qsizetype focus = window_.toText(top);
    const std::pair<qsizetype, qsizetype> range = placeWindow(focus, true);
    if (range == std::pair(window_.start(), window_.end()))
        return;
    const Selection kept = selection();
    moveWindow(range);
    showSelection(kept);
    scrollToTop(focus);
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
        showAround(0, kept);
    else if (event->matches(QKeySequence::MoveToEndOfDocument) ||
             event->matches(QKeySequence::SelectEndOfDocument))
        showAround(text().size(), kept);
    else if (!window_.contains(kept.position) && !isModifierKey(event->key()) &&
             !event->matches(QKeySequence::Copy))
        showAround(kept.position, kept);
}

void LongTextEdit::keyPressEvent(QKeyEvent *event)
{
    bringCaretIntoWindow(event);
    QPlainTextEdit::keyPressEvent(event);
    keepWindowAroundView();
}

void LongTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const Selection kept = selection();
    if (!window_.contains(kept.position))
        showAround(kept.position, kept);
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
// beyond the window keeps that end while the user moves the other one.
void LongTextEdit::followCursor()
{
    if (adjusting_ || rebuilding_)
        return;
    const QTextCursor cursor = textCursor();
    if (detached_ && cursor.anchor() == detached_->shownAnchor) {
        if (cursor.position() != detached_->shownPosition) {
            detached_->whole.position = window_.toText(cursor.position());
            detached_->shownPosition = cursor.position();
            if (window_.contains(detached_->whole.anchor))
                detached_.reset();
        }
        return;
    }
    detached_.reset();
    // The window's ends lie beyond the view's margins, so all of the window
    // selected comes from Select All: it stands for all of the text.
    const int last = window_.documentLength();
    if (!window_.holdsAll() && cursor.anchor() == 0 && cursor.position() == last)
        detached_ = Detached{{0, text().size()}, 0, last};
}

// The document changed (the user typed, cut, pasted or undid): the text
// changes alike. Where the document's selection stood for a selection beyond
// the window, that whole selection gave way.
void LongTextEdit::followDocument(int from, int removed, int added)
{
    if (rebuilding_)
        return;
    const int newLength = document()->characterCount() - 1;
    // Qt counts the closing paragraph break in some changes.
    removed = std::max(0, std::min(removed, window_.documentLength() - from));
    added = std::max(0, std::min(added, newLength - from));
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
    window_.replace(first, last, documentText(from, added));
    if (window_.documentLength() != newLength) // a change reported otherwise than made
        window_.replace(window_.start(), window_.end(), documentText(0, newLength));
    if (beyondWindow) // undoing it would bring back only the window's part
        document()->clearUndoRedoStacks();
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
    const Selection chosen = selection();
    const qsizetype from = std::min(chosen.anchor, chosen.position);
    window_.replace(from, std::max(chosen.anchor, chosen.position), with);
    const qsizetype caret = from + with.size();
    showWindow(placeWindow(caret, false));
    showSelection({caret, caret});
    keepWindowAroundView();
    emit textEdited();
}
