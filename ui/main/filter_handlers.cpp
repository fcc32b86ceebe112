// The name and surname filter under the list: "Filtrele", the filter box and
// the choice of the search field.

#include "ui/main/main_window.h"

#include "store/filter_text.h"
#include "ui/main/event_hook.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

const QChar enterKey(13);

// The character a key press types, as the box sees it; Return and the
// keypad's Enter both give 13.
QChar typedCharacter(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return enterKey;
    return event.text().isEmpty() ? QChar() : event.text().front();
}

// Tells a mouse click on a widget: a left press on it, then the release of
// that button over it.
class ClickDetector {
public:
    bool clicked(const QEvent &event, const QWidget &widget)
    {
        if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonRelease)
            return false;
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        if (mouse.button() != Qt::LeftButton)
            return false;
        if (event.type() == QEvent::MouseButtonPress) {
            pressed_ = true;
            return false;
        }
        const bool click = pressed_ && widget.rect().contains(mouse.position().toPoint());
        pressed_ = false;
        return click;
    }

private:
    bool pressed_ = false;
};

} // namespace

// Each radio button is asked for itself; an empty box then switches the
// filter off, after the empty comparison was set.
void TForm1::Button1Click()
{
    if (RadioButton1->isChecked()) {
        ClientDataSet1->setFilter(filterExpression(SearchField::FirstName, Edit1->text()));
        ClientDataSet1->setFiltered(true);
    }
    if (RadioButton2->isChecked()) {
        ClientDataSet1->setFilter(filterExpression(SearchField::Surname, Edit1->text()));
        ClientDataSet1->setFiltered(true);
    }
    if (Edit1->text().isEmpty())
        ClientDataSet1->setFiltered(false);
}

// Enter filters; the key itself still reaches the box.
void TForm1::Edit1KeyPress(QChar &Key)
{
    if (Key == enterKey)
        Button1->click();
}

void TForm1::Edit1Click()
{
    Edit1->clear();
}

void TForm1::SMEGREARA1Click()
{
    RadioButton1->setChecked(true);
}

void TForm1::SOYADINIA1Click()
{
    RadioButton2->setChecked(true);
}

// Key presses are seen before the box takes them; reaching the box with Tab
// is no click.
void TForm1::hookFilterBox()
{
    auto clicks = std::make_shared<ClickDetector>();
    new EventHook(
        Edit1,
        [this, clicks](QEvent *event) {
            if (event->type() == QEvent::KeyPress) {
                QChar key = typedCharacter(*static_cast<QKeyEvent *>(event));
                Edit1KeyPress(key);
            } else if (clicks->clicked(*event, *Edit1)) {
                Edit1Click();
            }
        },
        this);
}
