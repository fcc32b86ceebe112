#include "platform/controls/db_edit.h"

#include "platform/guard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QValidator>

namespace {

bool isIntegerKey(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return false;
    }
    return true;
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
    if (!isReadOnly() && link_.dataSource() && keyChangesText(event, false) && !link_.edit())
        return;
    QLineEdit::keyPressEvent(event);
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
