#include "app/application.h"

#include "platform/controls/svg_picture.h"
#include "ui/about/about_box.h"
#include "ui/help/help_window.h"
#include "ui/main/main_window.h"

#include <QApplication>

namespace Application {

void createWindows()
{
    QApplication::setApplicationName(QStringLiteral("Velunor"));
    // Every window shows the program's icon; on Wayland it comes from the desktop entry.
    QApplication::setWindowIcon(svgIcon(QStringLiteral(":/icons/velunor.svg")));
    QApplication::setDesktopFileName(QStringLiteral(VELUNOR_APP_ID));
    new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    // Only the main window ends the loop when it is closed; the others hide.
    Form2->setAttribute(Qt::WA_QuitOnClose, false);
    Form3->setAttribute(Qt::WA_QuitOnClose, false);
}

int run()
{
    Form1->show();
    QApplication::exec();
    return 0;
}

void destroyWindows()
{
    delete std::exchange(Form3, nullptr);
    delete std::exchange(Form2, nullptr);
    delete Form1; // closes the table; clears Form1
}

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace Application
