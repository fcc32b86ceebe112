/*
 * Turns the bytes of a contact file into QString. UTF-8 goes straight through Qt; any other
 * encoding is first turned into UTF-8 by a CharsetDecoder, which each thread keeps for its next
 * call.
 */
#include "exchange/text_encoding.h"

#include "exchange/charset_decoder.h"
#include "platform/data/utf8_text.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The decoder of the last encoding decoded, kept for the next cell or value.
CharsetDecoder &decoderFor(const QByteArray &name)
{
    // The reference returned stays good only until this thread asks for another encoding, which
    // replaces the decoder.
    thread_local std::unique_ptr<CharsetDecoder> decoder;
    if (!decoder || decoder->name() != name)
        decoder = std::make_unique<CharsetDecoder>(name);
    return *decoder;
}

} // namespace

const TextEncoding TextEncoding::Utf8{QByteArrayLiteral("UTF-8")};
const TextEncoding TextEncoding::Windows1254{QByteArrayLiteral("WINDOWS-1254")};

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
    // A slash is refused because iconv takes suffixes such as "//IGNORE" after a name.
    if (key.isEmpty() || key.contains('/') || !isKnownCharset(key))
        return std::nullopt;
    // Only the comparison uses the name without its dashes: "us-ascii" becomes "USASCII" and
    // matches, while other encodings keep `key` as iconv knows it.
    const QByteArray plain = QByteArray(key).replace('-', "").replace('_', "");
    if (plain == "UTF8" || plain == "USASCII" || plain == "ASCII")
        return TextEncoding::Utf8; // ASCII is UTF-8, and read strictly as such
    return TextEncoding(key);
}

bool startsWithUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(utf8Bom, 3));
}
