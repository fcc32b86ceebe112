#pragma once

// A file that cannot be read as contacts: the line where reading stopped
// (1-based; 0 when no line is to blame) and why, in Turkish.

#include "platform/exceptions.h"

class ExchangeError : public Exception {
public:
    ExchangeError(int line, QString message) : Exception(std::move(message)), line(line) {}

    int line = 0;
};
