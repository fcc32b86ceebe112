#include "platform/controls/form_placement.h"

#include <QWidget>

void placeForm(QWidget *form, const QRect &design)
{
    form->setFixedSize(design.size());
    // A window's move() places its frame, where setGeometry() would place the
    // client area.
    form->move(design.topLeft());
}
