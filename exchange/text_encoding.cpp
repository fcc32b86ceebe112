#include "exchange/text_encoding.h"

#include "exchange/charset_decoder.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The decoder of the last encoding decoded, kept for the next cell or value.
CharsetDecoder &decoderFor(const QByteArray &name)
{
    thread_local std::unique_ptr<CharsetDecoder> decoder;
    if (!decoder || decoder->name() != name)
        decoder = std::make_unique<CharsetDecoder>(name);
    return *decoder;
}

} // namespace

const TextEncoding TextEncoding::Utf8{QByteArrayLiteral("UTF-8")};
const TextEncoding TextEncoding::Windows1254{QByteArrayLiteral("WINDOWS-1254")};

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

QString decodeText(QByteArrayView bytes, const TextEncoding &encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    std::string utf8;
    decoderFor(encoding.name()).decode(bytes, utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString decodeGuessing(QByteArrayView bytes)
{
    return decodeText(bytes, isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1254);
}

std::optional<TextEncoding> encodingNamed(QStringView name)
{
    const QByteArray key = name.trimmed().toLatin1().toUpper();
    if (key.isEmpty() || key.contains('/') || !isKnownCharset(key))
        return std::nullopt;
    const QByteArray plain = QByteArray(key).replace('-', "").replace('_', "");
    if (plain == "UTF8" || plain == "USASCII" || plain == "ASCII")
        return TextEncoding::Utf8; // ASCII is UTF-8, and read strictly as such
    return TextEncoding(key);
}

bool startsWithUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(utf8Bom, 3));
}
