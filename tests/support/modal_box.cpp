#include "tests/support/modal_box.h"

#include <QAbstractButton>
#include <QApplication>

ModalBoxAnswerer::ModalBoxAnswerer()
{
    connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
    timer_.start(5);
}

QStringList ModalBoxAnswerer::texts() const
{
    QStringList result;
    for (const Box &box : boxes_)
        result << box.text;
    return result;
}

void ModalBoxAnswerer::answer()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    boxes_.append({box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())});
    QAbstractButton *button = box->escapeButton();
    if (!button)
        button = box->buttons().value(0);
    button->click();
}
