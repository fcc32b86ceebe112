/*
 * Opens one dialog for the command line's command and blocks in it until it is closed. Commands
 * other than import, history and sync get the export window. The application-wide name and icon
 * are set first, before the window exists.
 */
#include "app/aktar_window/aktar_window_run.h"

#include "app/aktar_window/export_window.h"
#include "app/aktar_window/history_window.h"
#include "app/aktar_window/import_window.h"
#include "app/aktar_window/sync_window.h"
#include "build_config.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int runAktarWindow(const CommandLine &line)
{
    QApplication::setApplicationName(QStringLiteral("velunor-aktar"));
    // The address book's own envelope, installed in the icon theme too; on
    // Wayland the desktop entry names it.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("velunor"), QIcon(QStringLiteral(":/icons/velunor.svg"))));
    QApplication::setDesktopFileName(QStringLiteral(VELUNOR_APP_ID ".Aktar"));
    // Held by the base type, whose virtual destructor ends the chosen window when this returns.
    std::unique_ptr<QDialog> window;
    if (line.command == CommandLine::Command::Import)
        window = std::make_unique<ImportWindow>(line);
    else if (line.command == CommandLine::Command::History)
        window = std::make_unique<HistoryWindow>(line);
    else if (line.command == CommandLine::Command::Sync)
        window = std::make_unique<SyncWindow>(line);
    else
        window = std::make_unique<ExportWindow>(line);
    window->exec();
    return 0;
}
