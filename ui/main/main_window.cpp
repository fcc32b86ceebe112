#include "ui/main/main_window.h"

#include "platform/guard.h"
#include "store/contact_table.h"

#include <QContextMenuEvent>

TForm1 *Form1 = nullptr;
QString ScreenMode;

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    ClientDataSet1 = std::make_unique<TClientDataSet>(contactTableName());
    configureContactTable(*ClientDataSet1);
    DataSource1 = std::make_unique<TDataSource>(ClientDataSet1.get());
    createControls();
    bindHandlers();
    Timer1->start();
    guarded([this] { FormCreate(); });
}

// Opening the table comes first: a failure there skips the later steps, and
// the window opens all the same.
void TForm1::FormCreate()
{
    openContactTable(*ClientDataSet1, contactFilePath());
    RadioButton1->setChecked(true);
    SetEditLock(true);
    ScreenMode = QStringLiteral("tamekran");
}

// The controls go before the data source and the table they are linked to.
// The table is written before, in the run's ending (see closeContactTable);
// what is still open here is dropped.
TForm1::~TForm1()
{
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    DataSource1.reset();
    ClientDataSet1.reset();
}

// The window's own pop-up menu, also for every control inside it that has
// no context menu of its own (the text editors keep theirs).
void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    guarded([&] { PopupMenu1->popup(event->globalPos()); });
}
