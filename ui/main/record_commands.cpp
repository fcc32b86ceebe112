// The record commands of the toolbar and the pop-up menu, and the list's
// cell click. Each command is the navigator's action on the Contact table,
// then the edit lock; an error in the action ends the handler before the
// lock step, so the lock keeps its value. A menu item runs its button's
// click, so the two always do the same.

#include "ui/main/main_window.h"

void TForm1::SpeedButton1Click()
{
    DBNavigator1->first();
    SetEditLock(true);
}

void TForm1::SpeedButton2Click()
{
    DBNavigator1->prior();
    SetEditLock(true);
}

void TForm1::SpeedButton3Click()
{
    DBNavigator1->next();
    SetEditLock(true);
}

void TForm1::SpeedButton4Click()
{
    DBNavigator1->last();
    SetEditLock(true);
}

void TForm1::SpeedButton5Click()
{
    DBNavigator1->insert();
    SetEditLock(false);
}

// Cancel in the delete question is no error: the lock goes on all the same.
void TForm1::SpeedButton6Click()
{
    DBNavigator1->remove();
    SetEditLock(true);
}

void TForm1::SpeedButton7Click()
{
    DBNavigator1->edit();
    SetEditLock(false);
}

void TForm1::SpeedButton8Click()
{
    DBNavigator1->post();
    SetEditLock(true);
}

void TForm1::SpeedButton9Click()
{
    DBNavigator1->cancel();
    SetEditLock(true);
}

void TForm1::LKKAYIT1Click()
{
    SpeedButton1->click();
}

void TForm1::BRNCEK1Click()
{
    SpeedButton2->click();
}

void TForm1::BRSONRAK1Click()
{
    SpeedButton3->click();
}

void TForm1::SONKAYIT1Click()
{
    SpeedButton4->click();
}

void TForm1::YENKAYITEKLE1Click()
{
    SpeedButton5->click();
}

void TForm1::BUKAYIDISL1Click()
{
    SpeedButton6->click();
}

void TForm1::KAYIDIDZENLE1Click()
{
    SpeedButton7->click();
}

// The list has already made the clicked row current.
void TForm1::DBGrid1CellClick()
{
    SetEditLock(true);
}
