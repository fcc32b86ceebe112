#include "tests/support/modal_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextDocument>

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
    QStringList buttons;
    for (const QAbstractButton *button : box->buttons())
        buttons << button->text();
    const bool plainText = box->textFormat() == Qt::PlainText ||
                           (box->textFormat() == Qt::AutoText && !Qt::mightBeRichText(box->text()));
    boxes_.append(
        {box->windowTitle(), box->text(), box->icon(), int(buttons.size()), buttons, plainText});
    QAbstractButton *button = box->escapeButton();
    if (!button)
        button = box->buttons().value(0);
    button->click();
}
