#pragma once

// Facts about valid UTF-8 text that spare converting it to a QString: its
// length as QString counts it (UTF-16 code units) and where to cut it.

#include <QByteArrayView>

// QString::fromUtf8(utf8).size(), without the conversion.
qsizetype utf16Length(QByteArrayView utf8);

// The longest start of utf8 of at most `units` UTF-16 code units that does
// not split a character: the bytes of QString::left(units), a character cut
// in two (a surrogate pair) left out whole.
QByteArrayView utf16Prefix(QByteArrayView utf8, qsizetype units);

// The code point that starts at `at`, and how many bytes it takes.
struct CodePoint {
    char32_t value = 0;
    int size = 1;
};
CodePoint codePointAt(QByteArrayView utf8, qsizetype at);

// The last code point of a non-empty text.
char32_t lastCodePoint(QByteArrayView utf8);
