#pragma once

// Short texts (a pooled value, a name, a city) loaded, compared, hashed and
// copied eight bytes at a time, inline: these run for nearly every text of a
// table being read. The last bytes of a text come as overlapping loads, so
// no byte is read or written past its end.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace short_text {

inline std::uint64_t load(const char *bytes, std::size_t size)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
}

// Eight bytes that stand for a text's start; for a text of at most eight
// bytes, with its size, the whole text.
inline std::uint64_t head(const char *text, std::size_t size)
{
    if (size >= 8)
        return load(text, 8);
    if (size >= 4)
        return load(text, 4) | load(text + size - 4, 4) << 32;
    if (size > 0)
        return std::uint64_t(std::uint8_t(text[0])) |
               std::uint64_t(std::uint8_t(text[size / 2])) << 8 |
               std::uint64_t(std::uint8_t(text[size - 1])) << 16;
    return 0;
}

// Of the text's head and, past eight bytes, its further words: a text of up
// to eight bytes takes one multiplication.
inline std::uint64_t hash(std::uint64_t head, const char *text, std::size_t size)
{
    constexpr std::uint64_t factor = 0x9e3779b97f4a7c15ull;
    std::uint64_t hash = (head + size) * factor;
    if (size > 8) {
        for (std::size_t at = 8; at + 8 < size; at += 8)
            hash = (hash ^ load(text + at, 8)) * factor;
        hash = (hash ^ load(text + size - 8, 8)) * factor;
    }
    return hash ^ (hash >> 32);
}

// Whether two texts of `size` bytes are equal.
inline bool same(const char *a, const char *b, std::size_t size)
{
    for (; size > 8; a += 8, b += 8, size -= 8)
        if (load(a, 8) != load(b, 8))
            return false;
    if (size >= 4)
        return load(a, 4) == load(b, 4) && load(a + size - 4, 4) == load(b + size - 4, 4);
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// memcpy of `size` bytes without the call, for the short texts of a record.
inline void copy(std::uint8_t *to, const char *from, std::size_t size)
{
    if (size > 32) {
        std::memcpy(to, from, size);
        return;
    }
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            std::memcpy(to + at, from + at, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i)
            to[i] = std::uint8_t(from[i]);
    }
}

} // namespace short_text
