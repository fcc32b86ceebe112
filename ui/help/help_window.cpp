#include "ui/help/help_window.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("YARDIM"));
}

void TForm3::showAndRaise()
{
    show();
    raise();
    activateWindow();
}
