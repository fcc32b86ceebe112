#include "exchange/text_encoding.h"

#include <QStringDecoder>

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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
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
