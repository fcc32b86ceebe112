// What a screen reader speaks for each control of the main window. Controls
// with a caption of their own (buttons, radio buttons, the check box, menu
// items) speak it already; the others are named here after what the window
// shows beside them.

#include "ui/main/main_window.h"

void TForm1::nameForScreenReaders()
{
    const auto byLabel = [](QWidget *control, const TLabel *label, const QString &detail = {}) {
        control->setAccessibleName(label->text().trimmed() + detail);
    };
    byLabel(DBEdit1, Label7);
    byLabel(DBEdit2, Label8);
    byLabel(DBMemo1, Label9);
    byLabel(DBEdit5, Label1);
    byLabel(DBEdit6, Label2);
    byLabel(DBEdit10, Label3);
    byLabel(DBEdit7, Label10);
    // Each telephone label stands before two editors: the area code and the number.
    const QString areaCode = QStringLiteral(" alan kodu");
    byLabel(DBEdit4, Label4, areaCode);
    byLabel(DBEdit8, Label4);
    byLabel(DBEdit3, Label5, areaCode);
    byLabel(DBEdit9, Label5);
    byLabel(DBMemo2, Label6);
    // A drop-down speaks its chosen item as its name; its label reaches the
    // screen reader as the label of it.
    Label11->setBuddy(ColorBox1);
    Label12->setBuddy(ColorBox2);

    // The toolbar shows pictures only: each button speaks its hint, or its
    // command where it has no hint.
    for (TSpeedButton *button : ToolBar1->findChildren<TSpeedButton *>())
        button->setAccessibleName(button->toolTip());
    SpeedButton14->setAccessibleName(QStringLiteral("Yardım"));
    SpeedButton10->setAccessibleName(QStringLiteral("Hakkımızda"));

    DBGrid1->setAccessibleName(QStringLiteral("Liste"));
    // The filter box is captioned by the button beside it; its hint tells how to use it.
    Edit1->setAccessibleName(Button1->text());
    Edit1->setAccessibleDescription(Edit1->toolTip());
}
