#include "exchange/charset_decoder.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

} // namespace

CharsetDecoder::CharsetDecoder(const QByteArray &name) : name_(name)
{
    toUtf8_ = iconv_open("UTF-8", name_.constData());
    if (!valid())
        return;
    // ASCII written in the set: the same bytes when the set keeps ASCII.
    const iconv_t fromUtf8 = iconv_open(name_.constData(), "UTF-8");
    if (fromUtf8 == invalid)
        return;
    char ascii[] = "BEGIN:VCARD\r\n";
    char written[64];
    char *in = ascii;
    std::size_t inLeft = sizeof ascii - 1;
    char *out = written;
    std::size_t outLeft = sizeof written;
    const bool converted = iconv(fromUtf8, &in, &inLeft, &out, &outLeft) != std::size_t(-1);
    keepsAscii_ = converted && std::size_t(out - written) == sizeof ascii - 1 &&
                  std::memcmp(written, ascii, sizeof ascii - 1) == 0;
    iconv_close(fromUtf8);
}

CharsetDecoder::~CharsetDecoder()
{
    if (valid())
        iconv_close(toUtf8_);
}

char *CharsetDecoder::decode(QByteArrayView bytes, char *out)
{
    iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr); // a fresh start: no shift state left
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    std::size_t outLeft = std::size_t(bound(bytes.size()));
    while (inLeft > 0) {
        if (iconv(toUtf8_, &in, &inLeft, &out, &outLeft) != std::size_t(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < 3)
            break; // E2BIG: see bound()
        // A byte that is not valid here, or a character cut off at the end.
        std::memcpy(out, replacement, 3);
        out += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    char *end = out;
    iconv(toUtf8_, nullptr, nullptr, &end, &outLeft); // what a stateful set still holds
    return end;
}

void CharsetDecoder::decode(QByteArrayView bytes, std::string &out)
{
    const std::size_t at = out.size();
    out.resize(at + std::size_t(bound(bytes.size())));
    char *end = decode(bytes, out.data() + at);
    out.resize(std::size_t(end - out.data()));
}

bool isKnownCharset(const QByteArray &name)
{
    const iconv_t probe = iconv_open("UTF-8", name.constData());
    if (probe == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(probe);
    return true;
}

namespace {

// The UTF-16 of a byte-order mark, or nullptr.
const char *utf16Of(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (bytes.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    return nullptr;
}

} // namespace

bool decodesWhole(QByteArrayView bytes, const QByteArray &encoding)
{
    return utf16Of(bytes) || (!encoding.isEmpty() && !CharsetDecoder(encoding).keepsAscii());
}

std::string decodedWhole(QByteArrayView bytes, const QByteArray &encoding)
{
    const char *utf16 = utf16Of(bytes);
    CharsetDecoder decoder(utf16 ? QByteArray(utf16) : encoding);
    std::string text;
    decoder.decode(utf16 ? bytes.sliced(2) : bytes, text);
    return text;
}
