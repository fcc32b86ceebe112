#include "platform/controls/db_memo.h"

#include "platform/guard.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent), DataFieldEditor(true)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        guarded([this] {
            if (!showing_)
                userEdited();
        });
    });
}

// QPlainTextEdit's read-only mode selects by mouse only; this one by keys too.
void TDBMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && isReadOnly())
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TDBMemo::showText(const QString &text)
{
    const QScopedValueRollback showing(showing_, true);
    setPlainText(text);
}

void TDBMemo::showData()
{
    showText(link().text());
}

void TDBMemo::restoreText(const QString &text, int position)
{
    showText(text);
    QTextCursor place = textCursor();
    place.setPosition(position);
    setTextCursor(place);
}

// Plain numbers: a cursor would follow the text as it is shown again.
TDBMemo::Caret TDBMemo::caret() const
{
    return {textCursor().anchor(), textCursor().position()};
}

void TDBMemo::restoreCaret(Caret caret)
{
    QTextCursor place = textCursor();
    place.setPosition(caret.anchor);
    place.setPosition(caret.position, QTextCursor::KeepAnchor);
    setTextCursor(place);
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    guarded([&] { handleKey(event); });
}

void TDBMemo::handleKey(QKeyEvent *event)
{
    if (escapeShowsField(event) || keyMustNotChangeText(event, isReadOnly()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!focusMovesWithinWindow(event))
        return;
    guarded([this] { link().updateRecord(); });
}
