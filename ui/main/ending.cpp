#include "ui/main/main_window.h"

#include <QCoreApplication>

// Both end the program at once, without a question and without the window's
// close events: the message loop stops, and the application destroys the
// windows in their ending order.
void TForm1::KAPAT1Click()
{
    QCoreApplication::exit(0);
}

void TForm1::SpeedButton12Click()
{
    QCoreApplication::exit(0);
}
