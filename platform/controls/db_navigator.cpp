#include "platform/controls/db_navigator.h"

#include <QMessageBox>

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

// A modal box in the middle of the screen: OK (the default) or Cancel; Esc
// and closing the box answer Cancel.
bool TDBNavigator::askDelete()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), deleteQuestion_,
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}
