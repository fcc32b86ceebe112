#pragma once

// Little-endian numbers at given offsets of a byte array, for the header
// checks of the picture readers (callers check the length first), and
// appended to one, for headers built here.

#include <QByteArray>

#include <cstdint>

inline uint16_t readU16(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t readU32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline int32_t readI32(const QByteArray &bytes, qsizetype at)
{
    return int32_t(readU32(bytes, at));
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
