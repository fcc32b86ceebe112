#include "exchange/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace {

// Windows-1254 at 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t windows1254High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

char16_t windows1254(unsigned char byte)
{
    switch (byte) {
    case 0xD0:
        return u'Ğ';
    case 0xDD:
        return u'İ';
    case 0xDE:
        return u'Ş';
    case 0xF0:
        return u'ğ';
    case 0xFD:
        return u'ı';
    case 0xFE:
        return u'ş';
    default:
        break;
    }
    if (byte >= 0x80 && byte < 0xA0)
        return windows1254High[byte - 0x80] ? windows1254High[byte - 0x80] : byte;
    return byte; // the rest is Latin-1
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
        const unsigned lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t code;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (end - p < extra + 1)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false; // overlong, a surrogate, or beyond Unicode
        p += extra + 1;
    }
    return true;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case TextEncoding::Windows1254:
        break;
    }
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = windows1254(static_cast<unsigned char>(byte));
    return text;
}

QString decodeGuessing(QByteArrayView bytes)
{
    return decodeText(bytes, isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1254);
}

std::optional<TextEncoding> encodingNamed(QStringView name)
{
    const QString key = name.trimmed().toString().toUpper().remove(u'-').remove(u'_');
    if (key == u"UTF8" || key == u"USASCII" || key == u"ASCII")
        return TextEncoding::Utf8;
    if (key == u"WINDOWS1254" || key == u"CP1254" || key == u"ISO88599" || key == u"LATIN5")
        return TextEncoding::Windows1254;
    if (key == u"ISO88591" || key == u"LATIN1")
        return TextEncoding::Latin1;
    return std::nullopt;
}

bool startsWithUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(utf8Bom, 3));
}
