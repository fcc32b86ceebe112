#pragma once

// Turns the bytes of a named character set into UTF-8 through the system's
// iconv (glibc), which knows every set contact files come in: Windows-125x,
// ISO-8859-x, KOI8-R, Shift_JIS, Big5, GB18030, UTF-16, ... Bytes that are
// not valid in the set become U+FFFD, as QString::fromUtf8 does with
// broken UTF-8.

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

private:
    static inline const iconv_t invalid = reinterpret_cast<iconv_t>(-1);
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
