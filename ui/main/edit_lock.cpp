#include "ui/main/main_window.h"

// Sets all twelve, in this order, to the same value; the table's state is
// not touched.
void TForm1::SetEditLock(bool on)
{
    DBEdit1->setReadOnly(on);
    DBEdit2->setReadOnly(on);
    DBEdit3->setReadOnly(on);
    DBEdit4->setReadOnly(on);
    DBEdit5->setReadOnly(on);
    DBEdit6->setReadOnly(on);
    DBEdit7->setReadOnly(on);
    DBEdit8->setReadOnly(on);
    DBEdit9->setReadOnly(on);
    DBEdit10->setReadOnly(on);
    DBMemo1->setReadOnly(on);
    DBMemo2->setReadOnly(on);
}
