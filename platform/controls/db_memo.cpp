/*
 * Ties a text editor that holds long notes to one field of the current record. Each key passes two
 * checks in handleKey, and a key that either one claims never reaches the editor. Changes made by
 * the user come back through textEdited to userEdited, while showData fills the editor from the
 * link. Losing the focus to another control of the window writes the text back through the link.
 */
#include "platform/controls/db_memo.h"

#include "platform/guard.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *parent) : LongTextEdit(parent), DataFieldEditor(true)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &LongTextEdit::textEdited, this, [this] { guarded([this] { userEdited(); }); });
}

// QPlainTextEdit's read-only mode selects by mouse only; this one by keys too.
void TDBMemo::changeEvent(QEvent *event)
{
    LongTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && isReadOnly())
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TDBMemo::showData()
{
    // setText() rebuilds the document without emitting textEdited, so showing a field does not
    // count as an edit by the user.
    setText(link().text());
}

void TDBMemo::restoreText(const QString &text, int position)
{
    setText(text);
    setSelection({position, position});
}

// Plain numbers: a cursor would follow the text as it is shown again.
TDBMemo::Caret TDBMemo::caret() const
{
    const Selection chosen = selection();
    return {int(chosen.anchor), int(chosen.position)};
}

void TDBMemo::restoreCaret(Caret caret)
{
    setSelection({caret.anchor, caret.position});
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    guarded([&] { handleKey(event); });
}

void TDBMemo::handleKey(QKeyEvent *event)
{
    if (escapeShowsField(event) || keyMustNotChangeText(event, isReadOnly()))
        return;
    LongTextEdit::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    LongTextEdit::focusOutEvent(event);
    if (!focusMovesWithinWindow(event))
        return;
    guarded([this] { link().updateRecord(); });
}
