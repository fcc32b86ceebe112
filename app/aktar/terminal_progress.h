#pragma once

// A progress bar on standard error, drawn only when it is a terminal and the
// step handles many contacts; it clears its line when the step ends.

#include "exchange/progress.h"

#include <QString>

class TerminalProgress {
public:
    static constexpr long long minimumContacts = 5000;

    explicit TerminalProgress(QString label);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    ProgressCallback callback();

private:
    void show(long long done, long long total);

    QString label_;
    bool terminal_;
    bool drawn_ = false;
    int lastPercent_ = -1;
};
