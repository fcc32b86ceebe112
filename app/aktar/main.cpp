// velunor-aktar: exchanges contacts between Velunor's table file and vCard or
// CSV files. See `velunor-aktar --help`.

#include "app/aktar/aktar_command.h"
#include "app/aktar/command_line.h"
#include "app/aktar_window/aktar_window_run.h"
#include "app/display_available.h"
#include "app/qt_translations.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

// The command line when it asks for a window; a usage error is the
// command's to report.
std::optional<CommandLine> windowLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    try {
        CommandLine line = parseCommandLine(arguments);
        if (line.window && (line.command == CommandLine::Command::Import ||
                            line.command == CommandLine::Command::Export))
            return line;
    } catch (const UsageError &) {
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // Only the window needs a display.
    if (const std::optional<CommandLine> line = windowLine(argc, argv)) {
        if (!displayAvailable()) {
            std::fputs("velunor-aktar: pencereyi gösterecek ekran yok (ne DISPLAY ne "
                       "WAYLAND_DISPLAY tanımlı); --pencere olmadan kullanın\n",
                       stderr);
            return 1;
        }
        QApplication app(argc, argv);
        installQtTranslations();
        return runAktarWindow(*line);
    }
    QCoreApplication app(argc, argv);
    installQtTranslations();
    return runAktar(QCoreApplication::arguments().mid(1));
}
