#include "platform/controls/db_edit.h"

#include "platform/guard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include <algorithm>

namespace {

// Only the ASCII digits: other scripts' digits do not read as a number.
bool isIntegerKey(const QString &text)
{
    return std::ranges::all_of(text, [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
               c == QLatin1Char('-');
    });
}

// Checks whatever reaches the editor (typed keys, pasted text, input
// methods): an integer field takes only digits and signs; upper-case mode
// turns letters into capitals.
class EditorValidator : public QValidator {
public:
    EditorValidator(TDBEdit *editor, std::function<bool()> integerField)
        : QValidator(editor), editor_(editor), integerField_(std::move(integerField))
    {
    }
    State validate(QString &input, int &) const override
    {
        if (integerField_() && !isIntegerKey(input))
            return Invalid;
        if (editor_->charCase() == TDBEdit::CharCase::Upper)
            input = turkishUpper(input);
        return Acceptable;
    }

private:
    const TDBEdit *editor_;
    std::function<bool()> integerField_;
};

bool isPasteKey(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Paste) ||
           (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}

constexpr int unlimitedLength = 32767; // QLineEdit's own default

} // namespace

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent),
      link_({[this] { showData(); }, [this] { writeData(); }, [this] { updateMaxLength(); }})
{
    setValidator(new EditorValidator(this, [this] { return isIntegerField(); }));
    connect(this, &QLineEdit::textEdited, this, [this] { guarded([this] { userEdited(); }); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (isReadOnly())
            update(); // the caret drawn here moved
    });
}

// A change that came another way than a key (the context menu, dragging)
// starts editing too, keeping what the user put in; without a record to
// edit the field's value comes back.
void TDBEdit::userEdited()
{
    if (!link_.editing()) {
        const QString entered = text();
        const int cursor = cursorPosition();
        if (!link_.edit()) {
            link_.reset();
            return;
        }
        setText(entered);
        setCursorPosition(cursor);
    }
    link_.setModified();
}

void TDBEdit::setCharCase(CharCase charCase)
{
    charCase_ = charCase;
    showData();
}

void TDBEdit::showData()
{
    const QString text = link_.text();
    setText(charCase_ == CharCase::Upper ? turkishUpper(text) : text);
}

void TDBEdit::writeData()
{
    link_.dataSet()->setFieldText(link_.fieldIndex(), text());
}

void TDBEdit::updateMaxLength()
{
    const FieldDef *field = link_.field();
    const bool sized = field && field->type == FieldType::String && field->size > 0;
    setMaxLength(sized ? field->size : unlimitedLength);
}

bool TDBEdit::isIntegerField() const
{
    const FieldDef *field = link_.field();
    return field && field->type == FieldType::Integer;
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    guarded([&] { handleKey(event); });
}

void TDBEdit::handleKey(QKeyEvent *event)
{
    const QString text = typedText(event);
    if (!text.isEmpty() && isIntegerField() && !isIntegerKey(text)) {
        QApplication::beep();
        return;
    }
    // A pasted text with other characters is refused whole, as a typed one.
    if (!isReadOnly() && isPasteKey(event) && isIntegerField() &&
        !isIntegerKey(QGuiApplication::clipboard()->text())) {
        QApplication::beep();
        return;
    }
    if (event->key() == Qt::Key_Escape && link_.dataSource()) {
        link_.reset();
        selectAll();
        return;
    }
    if (!isReadOnly() && link_.dataSource() && keyChangesText(event, false) &&
        !startEditingInPlace())
        return;
    QLineEdit::keyPressEvent(event);
}

// Starting to edit shows the field again, which would put the caret at the
// end: the key takes effect where the caret and the selection were.
bool TDBEdit::startEditingInPlace()
{
    const int cursor = cursorPosition();
    const int anchor = hasSelectedText()
                           ? (selectionStart() == cursor ? selectionEnd() : selectionStart())
                           : cursor;
    const bool wasEditing = link_.editing();
    if (!link_.edit())
        return false;
    if (!wasEditing)
        setSelection(anchor, cursor - anchor);
    return true;
}

// A read-only line edit hides its caret; this one still shows where the
// keys move and select.
void TDBEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!isReadOnly() || !hasFocus())
        return;
    guarded([this] {
        QPainter painter(this);
        const QRect around = cursorRect(); // the caret with a margin either side
        painter.fillRect(
            QRect(around.left() + around.width() / 2, around.top(), 1, around.height()),
            palette().color(QPalette::Text));
    });
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!focusMovesWithinWindow(event))
        return;
    bool refused = false;
    guarded([&] {
        try {
            link_.updateRecord();
        } catch (...) {
            refused = true;
            setFocus(); // before the error box, so the control clicked gets nothing
            throw;
        }
    });
    if (!refused)
        return;
    // The error box took the activation: the window and this editor get it back.
    activateWindow();
    setFocus();
    selectAll();
}
