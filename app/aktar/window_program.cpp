/*
 * Hands the process to the separate program for the windows with execv(), which does not return on
 * success, so the lines after it only report why the start failed.
 */
#include "app/aktar/window_program.h"

#include "build_config.h"
#include "platform/package_program.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int continueInWindowProgram(char **argv)
{
    const QString program = packageProgram(QStringLiteral("velunor-aktar-pencere"),
                                           QStringLiteral(VELUNOR_WINDOWS_FROM_AKTAR));
    // An empty path is the sign that no program was found, and execv() is then not tried.
    if (program.isEmpty()) {
        std::fprintf(stderr, "velunor-aktar: pencereler için gereken velunor-aktar-pencere "
                             "bulunamadı; Velunor'u yeniden kurun\n");
        return 1;
    }
    ::execv(QFile::encodeName(program).constData(), argv);
    // Taken before the text conversions and the print, any of which may overwrite errno.
    const int error = errno;
    std::fprintf(stderr, "velunor-aktar: pencere programı \"%s\" başlatılamadı: %s\n",
                 program.toUtf8().constData(), std::strerror(error));
    return 1;
}
