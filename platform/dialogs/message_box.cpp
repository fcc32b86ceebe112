/*
 * Changes the finished QMessageBox: plain text, and fixed labels on its buttons.
 */
#include "platform/dialogs/message_box.h"

#include <QAbstractButton>

TMessageBox::TMessageBox(Icon icon, const QString &caption, const QString &text,
                         StandardButtons buttons, QWidget *parent)
    : QMessageBox(icon, caption, text, buttons, parent)
{
    setTextFormat(Qt::PlainText);
    const std::pair<StandardButton, const char *> texts[] = {{Ok, "OK"}, {Cancel, "Cancel"}};
    for (const auto &[which, label] : texts) {
        // button() gives null for a button the caller did not ask for.
        if (QAbstractButton *shown = button(which))
            shown->setText(QLatin1String(label));
    }
}
