#pragma once

// UTF-8 read strictly, in one place for the whole program: no overlong
// forms, no surrogates, nothing beyond U+10FFFF, no sequence cut short. And
// facts about valid UTF-8 text that spare converting it to a QString: its
// length as QString counts it (UTF-16 code units) and where to cut it.

#include <QByteArrayView>
#include <QStringView>

#include <string>

inline constexpr char32_t replacementCharacter = 0xFFFD;

// One code point decoded from [p, end), p < end. A byte that does not start
// a valid sequence is invalid on its own: size 1, value U+FFFD.
struct DecodedUtf8 {
    char32_t value;
    int size;
    bool valid;
};

inline DecodedUtf8 decodeUtf8(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    if (lead < 0x80)
        return {lead, 1, true};
    constexpr DecodedUtf8 invalid{replacementCharacter, 1, false};
    int extra;
    char32_t value;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return invalid;
    }
    if (end - p <= extra)
        return invalid;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return invalid;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return invalid; // overlong, a surrogate, or beyond Unicode
    return {value, extra + 1, true};
}

bool isValidUtf8(QByteArrayView bytes);

// A byte inside a sequence, never the start of a character.
inline bool isUtf8ContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// QString::fromUtf8(utf8).size(), without the conversion.
qsizetype utf16Length(QByteArrayView utf8);

// The longest start of utf8 of at most `units` UTF-16 code units that does
// not split a character: the bytes of QString::left(units), a character cut
// in two (a surrogate pair) left out whole.
QByteArrayView utf16Prefix(QByteArrayView utf8, qsizetype units);

// The code point that starts at `at`, and how many bytes it takes (U+FFFD
// and 1 for a byte that starts no valid sequence).
struct CodePoint {
    char32_t value = 0;
    int size = 1;
};
CodePoint codePointAt(QByteArrayView utf8, qsizetype at);

// The last code point of a non-empty text.
char32_t lastCodePoint(QByteArrayView utf8);

// The text as UTF-8, appended to `out`; an ASCII text (a number, a date)
// without the encoder.
void appendUtf8(QStringView text, std::string &out);
