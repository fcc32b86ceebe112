#include "app/application.h"
#include "app/display_available.h"
#include "app/error_box.h"
#include "app/qt_translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("velunor: pencereyi gösterecek ekran yok (ne DISPLAY ne WAYLAND_DISPLAY "
                   "tanımlı)\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    installQtTranslations();
    ErrorBox::install();
    return Application::execute();
}
