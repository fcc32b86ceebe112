// The appearance panel: background picture, window colour and text colour
// for the current run. Nothing is stored; every start shows the designed look.

#include "platform/controls/palette_color.h"
#include "ui/main/main_window.h"

// Shows the panel; a second click leaves it shown, and the focus stays.
void TForm1::SpeedButton13Click()
{
    Panel1->show();
}

void TForm1::EKRANAYARLARI1Click()
{
    SpeedButton13->click();
}

// Hides the panel; the choices made on it stay in force.
void TForm1::BitBtn2Click()
{
    Panel1->hide();
}

// The preview is loaded first, so a file that cannot be read leaves both
// pictures as they were. The background's visibility is the check box's.
void TForm1::BitBtn1Click()
{
    if (!OpenPictureDialog1->execute())
        return;
    Image2->loadFromFile(OpenPictureDialog1->fileName());
    Image1->loadFromFile(OpenPictureDialog1->fileName());
}

// The picture stays loaded while hidden.
void TForm1::CheckBox1Click()
{
    Image1->setVisible(CheckBox1->isChecked());
}

// The window's colour shows behind the labels and the radio buttons, and
// around and through the background picture.
void TForm1::ColorBox1Change()
{
    setPaletteColor(this, QPalette::Window, ColorBox1->selected());
    DBGrid1->setColor(ColorBox1->selected());
}

void TForm1::ColorBox2Change()
{
    for (TLabel *label :
         {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10})
        label->setFontColor(ColorBox2->selected());
    setPaletteColor(RadioButton1, QPalette::WindowText, ColorBox2->selected());
    setPaletteColor(RadioButton2, QPalette::WindowText, ColorBox2->selected());
    DBGrid1->setFontColor(ColorBox2->selected());
}
