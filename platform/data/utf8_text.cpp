#include "platform/data/utf8_text.h"

#include <QStringEncoder>

#include <algorithm>
#include <bit>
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

// Which of eight bytes, in the order of memory, is the first one whose bit
// in `high` (the top bits of the word read from them) is set.
int firstHighByte(std::uint64_t high)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(high) / 8;
    else
        return std::countl_zero(high) / 8;
}

// The bits of a word read from eight bytes that belong to its bytes from
// `first` on, in the order of memory (0 < first < 8).
std::uint64_t bytesFrom(int first)
{
    if constexpr (std::endian::native == std::endian::little)
        return ~std::uint64_t(0) << (8 * first);
    else
        return ~std::uint64_t(0) >> (8 * first);
}

// Steps over the valid sequence at p (not ASCII); false when there is none.
// Two bytes, most of the letters outside ASCII in a contact file, are checked
// here; longer ones by decodeUtf8.
bool skipSequence(const unsigned char *&p, const unsigned char *end)
{
    if (p[0] >= 0xC2 && p[0] <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        p += 2;
        return true;
    }
    const DecodedUtf8 decoded = decodeUtf8(p, end);
    p += decoded.size;
    return decoded.valid;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    // Eight bytes at a time, most of them ASCII in a contact file: straight
    // on to the first byte that is not.
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t high = word & 0x8080808080808080ULL;
        if (high == 0) {
            p += 8;
            continue;
        }
        p += firstHighByte(high);
        if (!skipSequence(p, end))
            return false;
    }
    if (p < end && bytes.size() >= 8) {
        // The last few bytes as the end of the last eight, those before p left out.
        const auto *const last = end - 8;
        std::uint64_t word;
        std::memcpy(&word, last, 8);
        const std::uint64_t high = word & 0x8080808080808080ULL & bytesFrom(int(p - last));
        if (high == 0)
            return true;
        p = last + firstHighByte(high);
    }
    while (p < end)
        if (*p < 0x80)
            ++p;
        else if (!skipSequence(p, end))
            return false;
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

void appendUtf8(QStringView text, std::string &out)
{
    const std::size_t start = out.size();
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    if (std::all_of(begin, end, [](char16_t c) { return c < 0x80; })) {
        out.resize(start + std::size_t(text.size()));
        std::copy(begin, end, out.begin() + qsizetype(start));
        return;
    }
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    out.resize(start + std::size_t(encoder.requiredSpace(text.size())));
    const char *written = encoder.appendToBuffer(out.data() + start, text);
    out.resize(std::size_t(written - out.data()));
}
