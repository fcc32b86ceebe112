/*
 * Ends with exit code 1 when no display is available; otherwise prepares the application object,
 * translations and error box, then hands over to execute().
 */
#include "app/application.h"
#include "app/display_available.h"
#include "app/error_box.h"
#include "app/qt_translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("velunor: no display to show the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    installQtTranslations();
    ErrorBox::install();
    return Application::execute();
}
