// velunor-aktar-tam: velunor-aktar's windows (--pencere) and its sync.
// velunor-aktar starts it in its own place with its command line unchanged
// (see app/aktar/full_program.h); installed out of the PATH.

#include "app/aktar/aktar_command.h"
#include "app/aktar/aktar_sync.h"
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
    CommandLine line;
    {
        // The terminal's application object, for the sync and the reading of
        // the command line (as velunor-aktar reads it).
        QCoreApplication app(argc, argv);
        installQtTranslations();
        const int status = runCommandLine([&line](const CommandLine &read) {
            line = read;
            if (read.window)
                return 0; // below, once this application object is gone
            if (read.command == CommandLine::Command::Sync)
                return reportingFailures([&read] { return runSyncCommand(read); });
            return runAktar(read); // started by hand: the rest as velunor-aktar does it
        });
        if (!line.window)
            return status;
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
