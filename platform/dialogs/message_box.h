#pragma once

#include <QMessageBox>

// The platform's own message box: the message is plain text whatever it looks
// like (a file name may hold "<b>"), and the buttons read "OK" and "Cancel"
// whatever language or theme the desktop has.
class TMessageBox : public QMessageBox {
    Q_OBJECT
public:
    TMessageBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons,
                QWidget *parent = nullptr);
};
