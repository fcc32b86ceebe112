#pragma once

// A file that cannot be read as contacts: the line where reading stopped
// (1-based; 0 when no line is to blame) and why, in Turkish.

#include <QString>

struct ExchangeError {
    int line = 0;
    QString message;
};
