#include "platform/controls/db_navigator.h"

#include <QMessageBox>
#include <QScreen>

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent) {}

TClientDataSet *TDBNavigator::openDataSet() const
{
    return source_ && source_->active() ? source_->dataSet() : nullptr;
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
    if (!set)
        return;
    if (confirmDelete_ && !askDelete())
        return;
    set->remove();
}

void TDBNavigator::edit()
{
    TClientDataSet *set = openDataSet();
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

// The delete question stands in the middle of the screen, not over its
// owner window.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QScreen *shown = parentWidget() ? parentWidget()->screen() : screen();
        QRect place = frameGeometry();
        place.moveCenter(shown->availableGeometry().center());
        move(place.topLeft());
    }
};

} // namespace

// A modal box: OK (the default) then Cancel; Esc and closing the box answer
// Cancel.
bool TDBNavigator::askDelete()
{
    ScreenCentredBox box(QMessageBox::Question, QStringLiteral("Confirm"), deleteQuestion_,
                         QMessageBox::Ok | QMessageBox::Cancel, window());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
