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

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent), DataFieldEditor(false)
{
    setValidator(new EditorValidator(this, [this] { return isIntegerField(); }));
    connect(this, &QLineEdit::textEdited, this, [this] { guarded([this] { userEdited(); }); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (isReadOnly())
            update(); // the caret drawn here moved
    });
}

void TDBEdit::setCharCase(CharCase charCase)
{
    charCase_ = charCase;
    showData();
}

void TDBEdit::showData()
{
    const QString text = link().text();
    setText(charCase_ == CharCase::Upper ? turkishUpper(text) : text);
}

void TDBEdit::restoreText(const QString &text, int position)
{
    setText(text);
    setCursorPosition(position);
}

TDBEdit::Caret TDBEdit::caret() const
{
    const int cursor = cursorPosition();
    const int anchor = hasSelectedText()
                           ? (selectionStart() == cursor ? selectionEnd() : selectionStart())
                           : cursor;
    return {anchor, cursor};
}

void TDBEdit::restoreCaret(Caret caret)
{
    setSelection(caret.anchor, caret.position - caret.anchor);
}

void TDBEdit::activeChange()
{
    const FieldDef *field = link().field();
    const bool sized = field && field->type == FieldType::String && field->size > 0;
    setMaxLength(sized ? field->size : unlimitedLength);
}

bool TDBEdit::isIntegerField() const
{
    const FieldDef *field = link().field();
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
    if (escapeShowsField(event)) {
        selectAll();
        return;
    }
    if (keyMustNotChangeText(event, isReadOnly()))
        return;
    QLineEdit::keyPressEvent(event);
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
            link().updateRecord();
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
