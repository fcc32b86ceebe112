#pragma once

// Turns the bytes of a named character set into UTF-8 through the system's
// iconv (glibc), which knows every set contact files come in: Windows-125x,
// ISO-8859-x, KOI8-R, Shift_JIS, Big5, GB18030, UTF-16, ... Bytes that are
// not valid in the set become U+FFFD, as QString::fromUtf8 does with
// broken UTF-8.

#include "exchange/byte_source.h"

#include <QByteArray>
#include <QByteArrayView>

#include <iconv.h>

#include <string>

class CharsetDecoder {
public:
    // Not valid() when iconv does not know the name.
    explicit CharsetDecoder(const QByteArray &name);
    ~CharsetDecoder();
    CharsetDecoder(const CharsetDecoder &) = delete;
    CharsetDecoder &operator=(const CharsetDecoder &) = delete;

    bool valid() const { return toUtf8_ != invalid; }
    const QByteArray &name() const { return name_; }
    // Whether ASCII text is the same bytes in this set, so that a file in it
    // can be split into lines before it is decoded (not so for UTF-16).
    bool keepsAscii() const { return keepsAscii_; }

    // Appends the UTF-8 of `bytes` to `out`.
    void decode(QByteArrayView bytes, std::string &out);
    // The most bytes decode() appends for `size` bytes.
    static qsizetype bound(qsizetype size) { return 4 * size + 16; }
    // Writes the UTF-8 of `bytes` to `out`, which has room for bound(bytes.size())
    // bytes; returns the end of what it wrote. (No character set here makes
    // more than four bytes of UTF-8 of one byte; one that did would be cut.)
    char *decode(QByteArrayView bytes, char *out);
    // The same for one piece of a text decoded piece by piece, from where
    // the piece before left off: a character cut off at the piece's end is
    // left undecoded (and counted out of what it returns, the bytes used)
    // unless it is the `last`.
    qsizetype decodePiece(QByteArrayView bytes, bool last, std::string &out);
    // Forgets the state that pieces decoded so far left.
    void restart();

private:
    static inline const iconv_t invalid = reinterpret_cast<iconv_t>(-1);
    char *convert(const char *&in, std::size_t &inLeft, char *out, bool last);
    QByteArray name_;
    iconv_t toUtf8_ = invalid;
    bool keepsAscii_ = false;
};

// Whether iconv knows the character set `name`.
bool isKnownCharset(const QByteArray &name);

// Whether a file's lines can be found only once it is decoded whole: it is
// in UTF-16 by its byte-order mark (or, with no `encoding` given, by its
// first characters, ASCII each with a zero byte beside it, as a program
// writes UTF-16 without a mark), or in `encoding` (empty: none given) when
// that set does not keep ASCII as it is.
bool decodesWhole(QByteArrayView bytes, const QByteArray &encoding);
// Such a file in UTF-8, its byte-order mark left out.
std::string decodedWhole(QByteArrayView bytes, const QByteArray &encoding);

// Such a file in UTF-8 piece by piece: the bytes decodedWhole() gives, a
// character cut between two pieces of the file put together again.
class DecodedBytes : public ByteSource {
public:
    // head: the file's first 64 bytes (all of them in a shorter file).
    DecodedBytes(ByteSource &file, QByteArrayView head, const QByteArray &encoding);
    qsizetype read(char *into, qsizetype room) override;
    void rewind() override;

private:
    ByteSource &file_;
    CharsetDecoder decoder_;
    qsizetype markSize_ = 0;
    std::string input_;  // read from the file, not yet decoded: a character cut off
    std::string output_; // decoded, not yet read
    std::size_t outputAt_ = 0;
    bool fileEnded_ = false;
};
