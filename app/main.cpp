#include "app/application.h"
#include "app/display_available.h"
#include "app/error_box.h"
#include "app/qt_translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        // Names the headless way too (the window drawn in memory only).
        std::fprintf(stderr,
                     "velunor: %s; ekransız çalıştırmak için: QT_QPA_PLATFORM=offscreen velunor\n",
                     noDisplayText);
        return 1;
    }
    QApplication app(argc, argv);
    installQtTranslations();
    ErrorBox::install();
    return Application::execute();
}
