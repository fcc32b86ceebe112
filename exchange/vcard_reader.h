#pragma once

// Reads vCard files as phones, mail programs and address books write them,
// versions 2.1, 3.0 and 4.0: folded lines, quoted-printable values with soft
// line breaks, any character set iconv knows (CHARSET, or the whole file in
// UTF-16), bare 2.1 type parameters, grouped properties (item1.TEL), inline
// binary data (kept out), "#" comment lines, a Ctrl+Z at the end, and the
// lines that continue a 2.1 N, ADR or ORG, or a line ending in a backslash,
// without a fold (joined with a blank, as Android's reader joins them).
//
// Line ends may be CRLF, LF, CR or the CR CR LF some exports carry.
//
// Cards are read one at a time, straight from the file's bytes: a value is
// copied only when it was folded or has to be decoded. A card that cannot be
// read is skipped and named (its line and why); the others are read. A line
// of a card that is no property is skipped and named; the card is read.

#include "exchange/byte_arena.h"
#include "exchange/exchange_error.h"
#include "exchange/import_summary.h"
#include "exchange/text_encoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CharsetDecoder;

struct VCardParameter {
    QByteArrayView name;  // in capitals: "TYPE"; a bare 2.1 word is a TYPE or an ENCODING
    QByteArrayView value; // without enclosing quotes; a list as written: "work,voice"
};

// PHOTO, LOGO, SOUND and KEY (`name` in capitals): their inline data is
// left out. Any other property's base64 value is read as text.
bool isBinaryProperty(QByteArrayView name);

struct VCardProperty {
    QByteArrayView group; // "item1" for item1.TEL, else empty
    QByteArrayView name;  // in capitals: "TEL"
    std::span<const VCardParameter> parameters;
    // Valid UTF-8, with quoted-printable and the character set undone; the
    // vCard escapes (\n, \, \; \\) are still in it: see unescapeValue().
    QByteArrayView value;
    bool binary = false; // inline base64 data that is no text: value is left empty
    int line = 0;

    bool hasType(QByteArrayView type) const; // TYPE=HOME, type=home, TYPE="work,home", bare HOME
    QByteArrayView parameter(QByteArrayView name) const; // the first value, or empty
};

struct VCard {
    int line = 0; // of BEGIN:VCARD
    // Version 2.1, or none given: a backslash escapes only \ ; : , and n.
    bool version21 = true;
    std::span<const VCardProperty> properties;
};

struct VCardReadOptions {
    // The character set of values without CHARSET (and of the whole file when
    // ASCII is not single bytes in it); else UTF-8, or Windows-1254 for a
    // value that is not valid UTF-8.
    std::optional<TextEncoding> encoding;
    // The first card that cannot be read refuses the whole file.
    bool strict = false;
};

class VCardReader {
public:
    // Throws ExchangeError when the encoding option is one iconv does not know.
    explicit VCardReader(QByteArrayView bytes, const VCardReadOptions &options = {});
    ~VCardReader();
    VCardReader(const VCardReader &) = delete;
    VCardReader &operator=(const VCardReader &) = delete;

    // The next card, valid until the next call; nullptr after the last.
    // Throws ExchangeError for a file that holds no card, and in strict mode
    // for the first card (or line between cards) that cannot be read.
    const VCard *next();
    // The cards, and runs of lines between cards, that could not be read.
    const std::vector<SkippedContact> &skipped() const { return skipped_; }
    // The lines of cards read that are no property (no colon, no name):
    // left out, the rest of the card read.
    const std::vector<SkippedContact> &skippedLines() const { return skippedLines_; }
    // The number of the line to be read next (after the last: the line count + 1).
    int nextLine() const { return lineNumber_; }
    // Whether the file is decoded whole before its lines can be found (UTF-16
    // and the like); a file that is not can be read in parts, each from the
    // start of a card.
    static bool decodesWhole(QByteArrayView bytes, const VCardReadOptions &options);

private:
    struct Line {
        QByteArrayView bytes;
        int number = 0;
        qsizetype next = 0; // where the line after it starts
    };
    // A property's lines as one text, and where its name and parameters end.
    struct PropertyText {
        QByteArrayView text;
        qsizetype colon = -1;   // the first colon outside quotes, -1 if none
        qsizetype nameEnd = -1; // the first semicolon outside quotes before it, else the colon
    };
    Line peekLine();
    Line lineAt(qsizetype pos) const; // the line that starts at pos
    void take(const Line &line);
    PropertyText logicalLine(const Line &first);
    bool skipNestedCard();
    void startCard(int line);
    void readProperty(const PropertyText &propertyText, int line);
    void readValue(VCardProperty &property, QByteArrayView raw);
    QByteArrayView decoded(QByteArrayView bytes, QByteArrayView charset, int line);
    QByteArrayView converted(QByteArrayView bytes, QByteArrayView charset, int line);
    CharsetDecoder &decoder(QByteArrayView name, int line);
    QByteArrayView upper(QByteArrayView text);
    QByteArrayView upperCopy(QByteArrayView text); // in the arena
    const VCard *finishCard();
    void skip(int line, const QString &reason);
    void skipLine(int line, const QString &reason);
    static bool isGroupedEnd(const VCardProperty &property);

    VCardReadOptions options_;
    std::string converted_; // the file in UTF-8 when it came in UTF-16 or the like
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    int lineNumber_ = 1;
    Line peeked_; // the line at peekedAt_, looked at already
    qsizetype peekedAt_ = -1;
    bool anyCard_ = false;
    bool strayRun_ = false; // the lines just before were stray lines between cards

    // The card being read.
    VCard card_;
    bool inCard_ = false;
    bool inBinary_ = false; // 2.1 base64 runs on unindented lines up to an empty one
    bool afterEmptyAgent_ = false;
    std::optional<ExchangeError> broken_;
    std::vector<VCardProperty> properties_;
    std::vector<VCardParameter> parameters_;
    std::vector<std::size_t> firstParameters_; // where each property's parameters start
    ByteArena arena_;
    std::string joined_;

    std::vector<std::unique_ptr<CharsetDecoder>> decoders_;
    CharsetDecoder *defaultDecoder_ = nullptr;
    std::vector<SkippedContact> skipped_;
    std::vector<SkippedContact> skippedLines_;
};

// The text of a value with the vCard escapes taken out: \n and \N to a line
// break, \, \; \: \\ to the character; another character after a backslash
// drops it (3.0, 4.0) or keeps it (2.1, which escapes only these).
QString unescapeValue(QByteArrayView value, bool version21 = false);
// The same text as UTF-8, appended to `out`.
void appendUnescaped(QByteArrayView value, bool version21, std::string &out);
// The components of a structured value (N, ADR) split at unescaped
// `separator`s, each unescaped.
QStringList splitValue(QByteArrayView value, bool version21 = false, char separator = ';');
