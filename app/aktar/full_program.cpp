/*
 * Picks out the command lines that open a window or sync, and hands the process to the program for
 * them with execv(), so whatever follows that call runs only when it failed.
 */
#include "app/aktar/full_program.h"

#include "build_config.h"
#include "platform/package_program.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool needsFullProgram(const CommandLine &line)
{
    return line.window || line.command == CommandLine::Command::Sync;
}

int continueInFullProgram(char **argv)
{
    const QString program = packageProgram(QStringLiteral("velunor-aktar-tam"),
                                           QStringLiteral(VELUNOR_FULL_PROGRAM_FROM_AKTAR));
    if (program.isEmpty()) {
        std::fprintf(stderr, "velunor-aktar: pencereler ve eşitleme için gereken "
                             "velunor-aktar-tam bulunamadı; Velunor'u yeniden kurun\n");
        return 1;
    }
    ::execv(QFile::encodeName(program).constData(), argv);
    // Saved first, because the conversions and the print below may themselves change errno.
    const int error = errno;
    std::fprintf(stderr, "velunor-aktar: \"%s\" başlatılamadı: %s\n", program.toUtf8().constData(),
                 std::strerror(error));
    return 1;
}
