#include "platform/controls/db_edit.h"

#include "platform/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

namespace {

// Upper-cases whatever reaches the editor: typed keys, pasted text, input
// methods alike.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = turkishUpper(input);
        return Acceptable;
    }
};

bool isIntegerKey(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

constexpr int unlimitedLength = 32767; // QLineEdit's own default

} // namespace

QString turkishUpper(const QString &text)
{
    QString result = text;
    result.replace(QChar(u'i'), QChar(u'İ'));
    result.replace(QChar(u'ı'), QLatin1Char('I'));
    return result.toUpper();
}

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent), link_({[this] { showData(); }, [this] { writeData(); },
                                [this] { updateMaxLength(); }})
{
    connect(this, &QLineEdit::textEdited, this, [this] { guarded([this] { link_.setModified(); }); });
}

void TDBEdit::setCharCase(CharCase charCase)
{
    charCase_ = charCase;
    setValidator(charCase == CharCase::Upper ? new UpperCaseValidator(this) : nullptr);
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
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && isIntegerField() && !isIntegerKey(text)) {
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
    guarded([this] {
        try {
            link_.updateRecord();
        } catch (...) {
            selectAll();
            setFocus();
            throw;
        }
    });
}
