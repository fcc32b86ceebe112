#pragma once

// The longest value a contact file may hold, counted in its bytes as the file
// writes them (quoted-printable and folds included): far beyond any real one,
// a note of 50 MB still goes in, yet a file of one endless value is refused
// while it is read, before its copies fill the memory. The text fields are
// short anyway; what does not fit them goes to the note.

#include "exchange/exchange_error.h"

inline constexpr qsizetype maxValueBytes = qsizetype(64) << 20;

inline QString longValueMessage()
{
    return QStringLiteral("değer çok uzun: bir değer en çok 64 MiB olabilir");
}

// Such a value, told from other errors, so that a reader can skip only its
// card or row.
class ValueTooLongError : public ExchangeError {
public:
    explicit ValueTooLongError(int line) : ExchangeError(line, longValueMessage()) {}
};

[[noreturn]] inline void refuseLongValue(int line)
{
    throw ValueTooLongError(line);
}

// Throws ExchangeError at `line`, where the value starts, beyond the limit.
inline void checkValueSize(qsizetype bytes, int line)
{
    if (bytes > maxValueBytes)
        refuseLongValue(line);
}
