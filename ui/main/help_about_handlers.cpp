// The help window and the about box, opened from the toolbar and the menu.

#include "ui/main/main_window.h"

#include "ui/about/about_box.h"
#include "ui/help/help_window.h"

void TForm1::SpeedButton14Click()
{
    Form3->showAndRaise();
}

void TForm1::YARDIM1Click()
{
    SpeedButton14->click();
}

// Modal; what the box answers is of no use here.
void TForm1::SpeedButton10Click()
{
    Form2->exec();
}

void TForm1::HAKKIMIZDA1Click()
{
    SpeedButton10->click();
}
