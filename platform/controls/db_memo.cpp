#include "platform/controls/db_memo.h"

#include "platform/guard.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent), link_({[this] { showData(); }, [this] { writeData(); }, {}})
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

void TDBMemo::setReadOnly(bool on)
{
    QPlainTextEdit::setReadOnly(on);
    if (on)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// A change that came another way than a key starts editing too, keeping
// what the user put in; without a record to edit the field's value comes
// back.
void TDBMemo::userEdited()
{
    if (!link_.editing()) {
        const QString entered = toPlainText();
        const int cursor = textCursor().position();
        if (!link_.edit()) {
            link_.reset();
            return;
        }
        showing_ = true;
        setPlainText(entered);
        showing_ = false;
        QTextCursor place = textCursor();
        place.setPosition(cursor);
        setTextCursor(place);
    }
    link_.setModified();
}

void TDBMemo::showData()
{
    showing_ = true;
    setPlainText(link_.text());
    showing_ = false;
}

void TDBMemo::writeData()
{
    link_.dataSet()->setFieldText(link_.fieldIndex(), toPlainText());
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    guarded([&] { handleKey(event); });
}

void TDBMemo::handleKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && link_.dataSource()) {
        link_.reset();
        return;
    }
    if (!isReadOnly() && link_.dataSource() && keyChangesText(event, true) &&
        !startEditingInPlace())
        return;
    QPlainTextEdit::keyPressEvent(event);
}

// Starting to edit shows the field again, which would put the caret at the
// start: the key takes effect where the caret and the selection were.
bool TDBMemo::startEditingInPlace()
{
    // Plain numbers: a cursor would follow the text as it is shown again.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    const bool wasEditing = link_.editing();
    if (!link_.edit())
        return false;
    if (wasEditing)
        return true;
    QTextCursor place = textCursor();
    place.setPosition(anchor);
    place.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(place);
    return true;
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!focusMovesWithinWindow(event))
        return;
    guarded([this] { link_.updateRecord(); });
}
