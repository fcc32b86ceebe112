#pragma once

// LEB128 numbers: seven bits a byte, the high bit set on every byte but the
// last. Small numbers (the lengths of short texts) take one byte.

#include <cstddef>
#include <cstdint>

inline std::size_t varintSize(std::uint64_t value)
{
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

inline std::uint8_t *putVarint(std::uint8_t *out, std::uint64_t value)
{
    while (value >= 0x80) {
        *out++ = std::uint8_t(value | 0x80);
        value >>= 7;
    }
    *out++ = std::uint8_t(value);
    return out;
}

// Signed numbers as unsigned ones, small magnitudes small: 0, -1, 1, -2 ...
// become 0, 1, 2, 3 ...
inline std::uint64_t zigzag(std::int64_t value)
{
    return (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
}

inline std::int64_t unzigzag(std::uint64_t value)
{
    return std::int64_t(value >> 1) ^ -std::int64_t(value & 1);
}

inline const std::uint8_t *getVarint(const std::uint8_t *in, std::uint64_t &value)
{
    value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *in++;
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return in;
    }
}
