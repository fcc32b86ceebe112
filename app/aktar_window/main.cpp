// velunor-aktar-pencere: velunor-aktar --pencere, the import, export,
// history and sync windows. velunor-aktar starts it in its own place with
// its command line unchanged (see app/aktar/window_program.h); installed out
// of the PATH.

#include "app/aktar/aktar_command.h"
#include "app/aktar/command_line.h"
#include "app/aktar_window/aktar_window_run.h"
#include "app/display_available.h"
#include "app/qt_translations.h"

#include <QApplication>

#include <sys/prctl.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // The process goes on under the command's name, by which a table's lock
    // holder is named to the user.
    ::prctl(PR_SET_NAME, "velunor-aktar");
    // Only the window needs a display.
    if (!displayAvailable()) {
        std::fprintf(stderr, "velunor-aktar: %s; --pencere olmadan kullanın\n", noDisplayText);
        return 1;
    }
    QApplication app(argc, argv);
    installQtTranslations();
    return runCommandLine([](const CommandLine &line) {
        if (!line.window)
            return reportUsageError(
                UsageError(QStringLiteral("bu program yalnızca --pencere ile çalışır")));
        return runAktarWindow(line);
    });
}
