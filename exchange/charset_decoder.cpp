#include "exchange/charset_decoder.h"

#include <algorithm>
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

char *CharsetDecoder::convert(const char *&in, std::size_t &inLeft, char *out, bool last)
{
    std::size_t outLeft = std::size_t(bound(qsizetype(inLeft)));
    while (inLeft > 0) {
        if (iconv(toUtf8_, const_cast<char **>(&in), &inLeft, &out, &outLeft) != std::size_t(-1))
            break;
        if (errno == EINVAL && !last)
            break; // a character cut off at the piece's end: the next piece has the rest
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < 3)
            break; // E2BIG: see bound()
        // A byte that is not valid here, or a character cut off at the end.
        std::memcpy(out, replacement, 3);
        out += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    if (last)
        iconv(toUtf8_, nullptr, nullptr, &out, &outLeft); // what a stateful set still holds
    return out;
}

char *CharsetDecoder::decode(QByteArrayView bytes, char *out)
{
    restart();
    const char *in = bytes.data();
    std::size_t inLeft = std::size_t(bytes.size());
    return convert(in, inLeft, out, true);
}

qsizetype CharsetDecoder::decodePiece(QByteArrayView bytes, bool last, std::string &out)
{
    const std::size_t at = out.size();
    out.resize(at + std::size_t(bound(bytes.size())));
    const char *in = bytes.data();
    std::size_t inLeft = std::size_t(bytes.size());
    char *end = convert(in, inLeft, out.data() + at, last);
    out.resize(std::size_t(end - out.data()));
    return bytes.size() - qsizetype(inLeft);
}

void CharsetDecoder::restart()
{
    iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr); // a fresh start: no shift state left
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

struct Utf16Form {
    const char *name = nullptr; // "UTF-16LE", "UTF-16BE", or nullptr: no UTF-16
    qsizetype markSize = 0;     // of its byte-order mark
};

// Whether the code units at the start are mostly ASCII in UTF-16 with its
// low byte at `low` (and none is 0): a text of UTF-16 written without a
// byte-order mark. No text of a single-byte set or of UTF-8 holds zeros.
bool startsWithAsciiUnits(QByteArrayView bytes, int low)
{
    const qsizetype units = std::min<qsizetype>(bytes.size() / 2, 32);
    if (units < 2)
        return false;
    qsizetype ascii = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const char lowByte = bytes[2 * i + low];
        const char highByte = bytes[2 * i + 1 - low];
        if (lowByte == '\0' && highByte == '\0')
            return false;
        ascii += highByte == '\0' && (lowByte & 0x80) == 0 ? 1 : 0;
    }
    return 4 * ascii >= 3 * units;
}

// The UTF-16 of a byte-order mark, or of text that begins in ASCII.
Utf16Form utf16Of(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return {"UTF-16LE", 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {"UTF-16BE", 2};
    if (startsWithAsciiUnits(bytes, 0))
        return {"UTF-16LE", 0};
    if (startsWithAsciiUnits(bytes, 1))
        return {"UTF-16BE", 0};
    return {};
}

} // namespace

bool decodesWhole(QByteArrayView bytes, const QByteArray &encoding)
{
    if (!encoding.isEmpty())
        return !CharsetDecoder(encoding).keepsAscii() || utf16Of(bytes).markSize > 0;
    return utf16Of(bytes).name != nullptr;
}

namespace {

// The set a file that decodesWhole() is read in, and the byte-order mark
// left out: a mark wins over the option; without one, the option wins.
Utf16Form wholeDecoding(QByteArrayView bytes, const QByteArray &encoding)
{
    Utf16Form utf16 = utf16Of(bytes);
    if (!encoding.isEmpty() && utf16.markSize == 0)
        utf16 = {};
    return utf16;
}

QByteArray setNameOf(const Utf16Form &form, const QByteArray &encoding)
{
    return form.name ? QByteArray(form.name) : encoding;
}

} // namespace

std::string decodedWhole(QByteArrayView bytes, const QByteArray &encoding)
{
    const Utf16Form utf16 = wholeDecoding(bytes, encoding);
    CharsetDecoder decoder(setNameOf(utf16, encoding));
    std::string text;
    decoder.decode(bytes.sliced(utf16.markSize), text);
    return text;
}

namespace {

constexpr qsizetype decodedPiece = qsizetype(64) << 10; // bytes of the file decoded at a time

} // namespace

DecodedBytes::DecodedBytes(ByteSource &file, QByteArrayView head, const QByteArray &encoding)
    : file_(file), decoder_(setNameOf(wholeDecoding(head, encoding), encoding)),
      markSize_(wholeDecoding(head, encoding).markSize)
{
    rewind();
}

void DecodedBytes::rewind()
{
    file_.rewind();
    decoder_.restart();
    input_.clear();
    output_.clear();
    outputAt_ = 0;
    fileEnded_ = false;
    // The byte-order mark is no text.
    char mark[2];
    for (qsizetype got = 0; got < markSize_;) {
        const qsizetype more = file_.read(mark, markSize_ - got);
        if (more == 0)
            break;
        got += more;
    }
}

qsizetype DecodedBytes::read(char *into, qsizetype room)
{
    while (outputAt_ == output_.size() && !fileEnded_) {
        output_.clear();
        outputAt_ = 0;
        const std::size_t kept = input_.size();
        input_.resize(kept + std::size_t(decodedPiece));
        const qsizetype got = file_.read(input_.data() + kept, decodedPiece);
        input_.resize(kept + std::size_t(got));
        fileEnded_ = got == 0;
        const qsizetype used = decoder_.decodePiece(
            QByteArrayView(input_.data(), qsizetype(input_.size())), fileEnded_, output_);
        input_.erase(0, std::size_t(used));
    }
    const qsizetype count = std::min(room, qsizetype(output_.size() - outputAt_));
    std::memcpy(into, output_.data() + outputAt_, std::size_t(count));
    outputAt_ += std::size_t(count);
    return count;
}
