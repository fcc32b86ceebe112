#pragma once

// Little-endian numbers, the one way the picture readers read the numbers of
// a file: at a byte pointer or at an offset of a byte array (callers check
// the length first). And appended to a byte array, for headers built here.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <class Int> Int readLittleEndian(const char *p)
{
    static_assert(std::is_integral_v<Int>);
    using Unsigned = std::make_unsigned_t<Int>;
    Unsigned value = 0;
    for (size_t i = 0; i < sizeof(Int); ++i)
        value = Unsigned(value | (Unsigned(uint8_t(p[i])) << (8 * i)));
    return Int(value);
}

inline uint16_t readU16(const char *p)
{
    return readLittleEndian<uint16_t>(p);
}

inline int16_t readI16(const char *p)
{
    return readLittleEndian<int16_t>(p);
}

inline uint32_t readU32(const char *p)
{
    return readLittleEndian<uint32_t>(p);
}

inline int32_t readI32(const char *p)
{
    return readLittleEndian<int32_t>(p);
}

inline uint16_t readU16(const QByteArray &bytes, qsizetype at)
{
    return readU16(bytes.constData() + at);
}

inline uint32_t readU32(const QByteArray &bytes, qsizetype at)
{
    return readU32(bytes.constData() + at);
}

inline int32_t readI32(const QByteArray &bytes, qsizetype at)
{
    return readI32(bytes.constData() + at);
}

inline void appendU16(QByteArray &bytes, uint16_t v)
{
    bytes.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void appendU32(QByteArray &bytes, uint32_t v)
{
    appendU16(bytes, uint16_t(v & 0xFFFF));
    appendU16(bytes, uint16_t(v >> 16));
}
