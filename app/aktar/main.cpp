// velunor-aktar: exchanges contacts between Velunor's table file and vCard or
// CSV files. See `velunor-aktar --help`.

#include "app/aktar/aktar_command.h"
#include "app/aktar/command_line.h"
#include "app/aktar_window/aktar_window_run.h"
#include "app/display_available.h"
#include "app/qt_translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    CommandLine line;
    {
        // The terminal's application object; the command line is read with it
        // in place, so that the parser's messages come in our words.
        QCoreApplication app(argc, argv);
        installQtTranslations();
        try {
            line = parseCommandLine(QCoreApplication::arguments().mid(1));
        } catch (const UsageError &error) {
            return reportUsageError(error);
        }
        if (!line.window)
            return runAktar(line);
    }
    // The window needs a QApplication, made once the terminal's one is gone;
    // only it needs a display.
    if (!displayAvailable()) {
        std::fprintf(stderr, "velunor-aktar: %s; --pencere olmadan kullanın\n", noDisplayText);
        return 1;
    }
    QApplication app(argc, argv);
    installQtTranslations();
    return runAktarWindow(line);
}
