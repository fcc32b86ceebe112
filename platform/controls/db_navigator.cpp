/*
 * Passes record actions on to the data set that is open behind the data source. Each action
 * fetches the set anew through openDataSet, so one without a source or an open set ends there.
 * Deleting may first put a modal question, built by the two local classes: one fixes the button
 * order, the other the default button, the Esc answer and the place on the screen.
 */
#include "platform/controls/db_navigator.h"

#include "platform/dialogs/message_box.h"

#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QScreen>

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent) {}

TClientDataSet *TDBNavigator::openDataSet() const
{
    return source_ ? source_->activeDataSet() : nullptr;
}

void TDBNavigator::first()
{
    if (TClientDataSet *set = openDataSet())
        set->first();
}

void TDBNavigator::prior()
{
    if (TClientDataSet *set = openDataSet())
        set->prior();
}

void TDBNavigator::next()
{
    if (TClientDataSet *set = openDataSet())
        set->next();
}

void TDBNavigator::last()
{
    if (TClientDataSet *set = openDataSet())
        set->last();
}

void TDBNavigator::insert()
{
    if (TClientDataSet *set = openDataSet())
        set->insert();
}

void TDBNavigator::remove()
{
    TClientDataSet *set = openDataSet();
    // Checked before the question, so that nobody is asked about a record that is not there.
    if (!set)
        return;
    if (confirmDelete_ && !askDelete())
        return;
    set->remove();
}

void TDBNavigator::edit()
{
    TClientDataSet *set = openDataSet();
    // A record already being edited or inserted keeps its state and its pending text.
    if (set && set->state() == DataSetState::Browse)
        set->edit();
}

void TDBNavigator::post()
{
    if (TClientDataSet *set = openDataSet())
        set->post();
}

void TDBNavigator::cancel()
{
    if (TClientDataSet *set = openDataSet())
        set->cancel();
}

namespace {

// OK before Cancel, whatever order the desktop's style prefers.
class OkFirstStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// The delete question stands in the middle of the screen, not over its
// owner window.
class ScreenCentredBox : public TMessageBox {
public:
    ScreenCentredBox(const QString &text, QWidget *owner)
        : TMessageBox(Question, QStringLiteral("Confirm"), text, Ok | Cancel, owner)
    {
        auto *style = new OkFirstStyle;
        style->setParent(this); // goes after the buttons that use it
        if (auto *buttons = findChild<QDialogButtonBox *>())
            buttons->setStyle(style);
        setDefaultButton(Ok);
        setEscapeButton(Cancel);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        TMessageBox::showEvent(event);
        // The owner's screen comes first, so with several monitors the box opens where the
        // program's window is.
        const QScreen *shown = parentWidget() ? parentWidget()->screen() : screen();
        QRect place = frameGeometry();
        // The frame is measured once the base class has handled the show. A 300 by 150 frame on a
        // free area of 1920 by 1040 at the origin lands at 810, 445.
        place.moveCenter(shown->availableGeometry().center());
        move(place.topLeft());
    }
};

} // namespace

// A modal box: OK (the default) then Cancel; Esc and closing the box answer
// Cancel.
bool TDBNavigator::askDelete()
{
    ScreenCentredBox box(deleteQuestion_, window());
    return box.exec() == QMessageBox::Ok;
}
