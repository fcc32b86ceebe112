/*
 * Draws one line on standard error and redraws it in place as the callback reports counts. The
 * callback holds a bare pointer to its object, so it must not be called after the object is gone.
 */
#include "app/aktar/terminal_progress.h"

#include <cstdio>
#include <unistd.h>

TerminalProgress::TerminalProgress(QString label)
    : label_(std::move(label)), terminal_(::isatty(STDERR_FILENO) == 1)
{
}

TerminalProgress::~TerminalProgress()
{
    if (drawn_)
        std::fputs("\r\033[K", stderr);
}

ProgressCallback TerminalProgress::callback()
{
    if (!terminal_)
        return {};
    return [this](long long done, long long total) { show(done, total); };
}

void TerminalProgress::show(long long done, long long total)
{
    // Leaving here on small totals also keeps a zero total away from the division below.
    if (total < minimumContacts)
        return;
    const int percent = int(done * 100 / total);
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    constexpr int width = 30;
    // Rounds down: 45 percent of 30 gives 13 '#' and 17 '.'.
    const int filled = percent * width / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(width - filled, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%% %lld/%lld", label_.toUtf8().constData(), bar.constData(),
                 percent, done, total);
    std::fflush(stderr);
    drawn_ = true;
}
