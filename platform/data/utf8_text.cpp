#include "platform/data/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace {

// A lead byte of four bytes: a character outside the BMP, two UTF-16 units.
bool isFourByteLead(char byte)
{
    return static_cast<unsigned char>(byte) >= 0xF0;
}

int sequenceSize(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most of a contact file.
        std::uint64_t word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0))
            p += 8;
        if (p == end)
            break;
        const DecodedUtf8 decoded = decodeUtf8(p, end);
        if (!decoded.valid)
            return false;
        p += decoded.size;
    }
    return true;
}

qsizetype utf16Length(QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    qsizetype units = 0;
    // Eight ASCII bytes at a time: most contact texts.
    std::uint64_t word;
    while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
        units += 8;
        p += 8;
    }
    for (; p < end; ++p)
        units += isUtf8ContinuationByte(*p) ? 0 : isFourByteLead(*p) ? 2 : 1;
    return units;
}

QByteArrayView utf16Prefix(QByteArrayView utf8, qsizetype units)
{
    qsizetype at = 0;
    while (at < utf8.size()) {
        const int size = sequenceSize(static_cast<unsigned char>(utf8[at]));
        const int needs = size == 4 ? 2 : 1;
        if (needs > units)
            break;
        units -= needs;
        at += size;
    }
    return utf8.first(at);
}

CodePoint codePointAt(QByteArrayView utf8, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const DecodedUtf8 decoded = decodeUtf8(p + at, p + utf8.size());
    return {decoded.value, decoded.size};
}

char32_t lastCodePoint(QByteArrayView utf8)
{
    qsizetype at = utf8.size() - 1;
    while (at > 0 && isUtf8ContinuationByte(utf8[at]))
        --at;
    return codePointAt(utf8, at).value;
}
