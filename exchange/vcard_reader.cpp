#include "exchange/vcard_reader.h"

#include "exchange/charset_decoder.h"
#include "exchange/value_limit.h"
#include "platform/data/utf8_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char ctrlZ = '\x1A';
const QString notVCard = QStringLiteral("vCard değil: BEGIN:VCARD bekleniyordu");

[[noreturn]] void fail(int line, const QString &message)
{
    throw ExchangeError{line, message};
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// `text` is `word`, byte for byte: a comparison the compiler writes out.
template <std::size_t size> bool is(QByteArrayView text, const char (&word)[size])
{
    return text.size() == qsizetype(size - 1) && std::memcmp(text.data(), word, size - 1) == 0;
}

// The first `c` in `text`, -1 if none.
qsizetype indexOf(QByteArrayView text, char c)
{
    if (text.isEmpty())
        return -1; // its data may be null, which memchr must not be given
    const void *found = std::memchr(text.data(), c, std::size_t(text.size()));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}

// The last `c` in a short `text`, -1 if none.
qsizetype lastIndexOf(QByteArrayView text, char c)
{
    qsizetype i = text.size() - 1;
    while (i >= 0 && text[i] != c)
        --i;
    return i;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Where a property's name and parameters end, the first colon outside
// quotes, and where its name ends, the first semicolon before that colon
// outside quotes (else the colon); both -1 without such a colon.
struct HeadEnds {
    qsizetype colon = -1;
    qsizetype nameEnd = -1;
    // A B, a Q or a quote before the colon: only then may the parameters say
    // BASE64, B or QUOTED-PRINTABLE, which most lines are spared looking for.
    bool mayNameEncoding = false;
};

// The bytes headEnds() stops at, in a table: one look a byte.
constexpr std::array<bool, 256> headMarks = [] {
    std::array<bool, 256> marks{};
    for (const char c : {':', ';', '"', 'B', 'b', 'Q', 'q'})
        marks[static_cast<unsigned char>(c)] = true;
    return marks;
}();

// The first byte from p on that headMarks holds, else end.
const char *nextHeadMark(const char *p, const char *end)
{
#ifdef __SSE2__
    // Sixteen bytes at a time, as long as the line has them.
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20)); // B to b, Q to q
        __m128i marks = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'));
        marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
        marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        marks = _mm_or_si128(marks, _mm_cmpeq_epi8(folded, _mm_set1_epi8('b')));
        marks = _mm_or_si128(marks, _mm_cmpeq_epi8(folded, _mm_set1_epi8('q')));
        const unsigned found = unsigned(_mm_movemask_epi8(marks));
        if (found != 0)
            return p + std::countr_zero(found);
    }
#endif
    while (p < end && !headMarks[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

inline HeadEnds headEnds(QByteArrayView line)
{
    const char *const start = line.data();
    const char *const end = start + line.size();
    qsizetype semicolon = -1;
    bool mayNameEncoding = false;
    for (const char *p = nextHeadMark(start, end); p < end; p = nextHeadMark(p + 1, end)) {
        if (*p == ':')
            return {p - start, semicolon >= 0 ? semicolon : p - start, mayNameEncoding};
        if (*p == ';') {
            if (semicolon < 0)
                semicolon = p - start;
            continue;
        }
        mayNameEncoding = true;
        if (*p == '"') {
            p = static_cast<const char *>(std::memchr(p + 1, '"', std::size_t(end - p - 1)));
            if (!p)
                return {};
        }
    }
    return {};
}

qsizetype colonPosition(QByteArrayView line)
{
    return headEnds(line).colon;
}

// The position of `c` in `text` outside double quotes, from `from` on; -1 if none.
qsizetype indexOutsideQuotes(QByteArrayView text, char c, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == c && !quoted)
            return i;
    }
    return -1;
}

// A line that starts with the first letter of `what`: is it `what`:VCARD?
// Out of line, so that the test of the first letter is all a caller holds.
[[gnu::noinline]] bool namesCard(QByteArrayView line, QByteArrayView what)
{
    if (is(line, "BEGIN:VCARD") || is(line, "END:VCARD"))
        return line.front() == what.front(); // as most files write them
    const qsizetype colon = indexOf(line, ':');
    return colon >= 0 && equalsIgnoringCase(trimmed(line.first(colon)), what) &&
           equalsIgnoringCase(trimmed(line.sliced(colon + 1)), "VCARD");
}

// BEGIN:VCARD or END:VCARD (`what`), in any case, with blanks around the words.
bool isCardLine(QByteArrayView line, QByteArrayView what)
{
    // Most lines are told apart by their first two letters (EMAIL from END,
    // BDAY from BEGIN).
    return line.size() >= 2 && upperAscii(line[0]) == what[0] && upperAscii(line[1]) == what[1] &&
           namesCard(line, what);
}

// BEGIN:VCARD or END:VCARD (`what`) in a group, as some programs write a
// whole card (home.begin:vcard ... home.end:vcard).
bool isGroupedCardLine(QByteArrayView line, QByteArrayView what)
{
    const qsizetype colon = indexOf(line, ':');
    const qsizetype dot = colon > 0 ? lastIndexOf(line.first(colon), '.') : -1;
    return dot > 0 && namesCard(line.sliced(dot + 1), what);
}

// A Ctrl+Z (the old end-of-file mark of DOS) and blanks only.
bool isEndOfFileMark(QByteArrayView line)
{
    return line.contains(ctrlZ) &&
           std::all_of(line.begin(), line.end(), [](char c) { return c == ctrlZ || isBlank(c); });
}

// The property's name on the first line of a property: what comes before
// the first ';' or ':', without its group.
QByteArrayView nameOnLine(QByteArrayView line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    QByteArrayView name = trimmed(line.first(end));
    const qsizetype dot = lastIndexOf(name, '.');
    return dot >= 0 ? name.sliced(dot + 1) : name;
}

bool containsIgnoringCase(QByteArrayView text, QByteArrayView word)
{
    const char first = upperAscii(word.front());
    for (qsizetype i = 0; i + word.size() <= text.size(); ++i)
        if (upperAscii(text[i]) == first && equalsIgnoringCase(text.sliced(i, word.size()), word))
            return true;
    return false;
}

// The parameters on the first line of a property, where its value's encoding
// is said; `colon` is the line's colonPosition().
QByteArrayView headOf(QByteArrayView line, qsizetype colon)
{
    const QByteArrayView head = colon < 0 ? QByteArrayView() : line.first(colon);
    return indexOf(head, ';') >= 0 ? head : QByteArrayView();
}

bool isQuotedPrintable(QByteArrayView head)
{
    return containsIgnoringCase(head, "QUOTED-PRINTABLE");
}

bool isBase64(QByteArrayView head)
{
    return containsIgnoringCase(head, "ENCODING=BASE64") || containsIgnoringCase(head, ";BASE64") ||
           containsIgnoringCase(head, "ENCODING=B;") ||
           (head.size() >= 10 && equalsIgnoringCase(head.last(10), "ENCODING=B"));
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Writes the decoded bytes to `out` (room for text.size()); returns their end.
char *decodeQuotedPrintable(QByteArrayView text, char *out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                *out++ = char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        *out++ = text[i]; // a lone "=" stays as it is
    }
    return out;
}

// A property's name as written ("item1.tel"): the group before the last
// dot, the name after it, and whether it has small letters.
struct NameParts {
    QByteArrayView group;
    QByteArrayView name;
    bool smallLetters = false;
};

NameParts nameParts(QByteArrayView fullName)
{
    // One pass from the end to the dot, if any.
    bool smallLetters = false;
    qsizetype i = fullName.size() - 1;
    for (; i >= 0 && fullName[i] != '.'; --i)
        smallLetters = smallLetters || (fullName[i] >= 'a' && fullName[i] <= 'z');
    NameParts parts;
    parts.smallLetters = smallLetters;
    parts.group = i >= 0 ? fullName.first(i) : QByteArrayView();
    parts.name = fullName.sliced(i + 1);
    return parts;
}

QByteArrayView withoutQuotes(QByteArrayView text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.sliced(1, text.size() - 2);
    return text;
}

// The first ENCODING and the first CHARSET among `parameters`, as
// VCardProperty::parameter() finds them, in one look.
void findEncodingAndCharset(std::span<const VCardParameter> parameters, QByteArrayView &encoding,
                            QByteArrayView &charset)
{
    bool encodingFound = false;
    bool charsetFound = false;
    for (const VCardParameter &parameter : parameters) {
        if (!encodingFound && is(parameter.name, "ENCODING")) {
            encoding = parameter.value;
            encodingFound = true;
        } else if (!charsetFound && is(parameter.name, "CHARSET")) {
            charset = parameter.value;
            charsetFound = true;
        }
    }
}

// A bare 2.1 parameter: an encoding, or a type.
VCardParameter bareParameter(QByteArrayView word)
{
    for (const char *encoding : {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT"})
        if (equalsIgnoringCase(word, encoding))
            return {"ENCODING", word};
    return {"TYPE", word};
}

// Where the line that starts at `start` ends: at its first CR or LF, else at `limit`.
const char *lineEnd(const char *start, const char *limit)
{
#ifdef __SSE2__
    // Sixteen bytes at a time: a line is short, shorter than it takes memchr
    // to be worth a call for each of LF and CR.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; limit - start >= 16; start += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
        const unsigned ends = unsigned(_mm_movemask_epi8(marks));
        if (ends != 0)
            return start + std::countr_zero(ends);
    }
#endif
    // A LF found fast, then a CR before it.
    const char *end =
        static_cast<const char *>(std::memchr(start, '\n', std::size_t(limit - start)));
    if (!end)
        end = limit;
    if (const void *cr = std::memchr(start, '\r', std::size_t(end - start)))
        end = static_cast<const char *>(cr);
    return end;
}

} // namespace

bool isBinaryProperty(QByteArrayView name)
{
    return is(name, "PHOTO") || is(name, "LOGO") || is(name, "SOUND") || is(name, "KEY");
}

// ---- VCardProperty -------------------------------------------------------------

bool VCardProperty::hasType(QByteArrayView type) const
{
    for (const VCardParameter &parameter : parameters) {
        if (parameter.name != QByteArrayView("TYPE"))
            continue;
        qsizetype start = 0;
        while (start <= parameter.value.size()) {
            qsizetype end = indexOutsideQuotes(parameter.value, ',', start);
            if (end < 0)
                end = parameter.value.size();
            if (equalsIgnoringCase(
                    withoutQuotes(trimmed(parameter.value.sliced(start, end - start))), type))
                return true;
            start = end + 1;
        }
    }
    return false;
}

QByteArrayView VCardProperty::parameter(QByteArrayView name) const
{
    for (const VCardParameter &parameter : parameters)
        if (parameter.name == QByteArrayView(name))
            return parameter.value;
    return {};
}

// ---- VCardReader ---------------------------------------------------------------

VCardReader::VCardReader(QByteArrayView bytes, const VCardReadOptions &options)
    : options_(options), bytes_(bytes)
{
    if (options_.encoding && *options_.encoding != TextEncoding::Utf8)
        defaultDecoder_ = &decoder(options_.encoding->name(), 0);
    if (decodesWhole(bytes_, options_)) {
        // Lines can be found only in the text: the whole file is decoded first.
        converted_ =
            decodedWhole(bytes_, options_.encoding ? options_.encoding->name() : QByteArray());
        bytes_ = converted_;
        defaultDecoder_ = nullptr;
    }
    if (bytes_.startsWith(utf8Bom))
        bytes_ = bytes_.sliced(3);
}

VCardReader::~VCardReader() = default;

bool VCardReader::decodesWhole(QByteArrayView bytes, const VCardReadOptions &options)
{
    return ::decodesWhole(bytes, options.encoding ? options.encoding->name() : QByteArray());
}

inline VCardReader::Line VCardReader::peekLine()
{
    if (peekedAt_ != pos_) { // else a continuation looked for after a property's line
        peeked_ = lineAt(pos_);
        peekedAt_ = pos_;
    }
    return peeked_;
}

inline VCardReader::Line VCardReader::lineAt(qsizetype pos) const
{
    const char *const start = bytes_.data() + pos;
    const char *const limit = bytes_.data() + bytes_.size();
    const char *const end = lineEnd(start, limit);
    const char *next = end;
    while (next < limit && *next == '\r')
        ++next;
    if (next < limit && *next == '\n')
        ++next;
    return {QByteArrayView(start, end - start), lineNumber_, pos + (next - start)};
}

inline void VCardReader::take(const Line &line)
{
    pos_ = line.next;
    ++lineNumber_;
}

void VCardReader::skip(int line, const QString &reason)
{
    if (options_.strict)
        fail(line, reason);
    skipped_.push_back({line, reason});
}

bool VCardReader::isGroupedEnd(const VCardProperty &property)
{
    return !property.group.isEmpty() && is(property.name, "END") &&
           equalsIgnoringCase(trimmed(property.value), "VCARD");
}

void VCardReader::skipLine(int line, const QString &reason)
{
    if (options_.strict)
        fail(line, reason);
    skippedLines_.push_back({line, reason});
}

void VCardReader::startCard(int line)
{
    card_ = VCard{line, true, {}};
    inCard_ = true;
    inBinary_ = false;
    afterEmptyAgent_ = false;
    broken_.reset();
    properties_.clear();
    parameters_.clear();
    firstParameters_.clear();
    arena_.reset();
}

const VCard *VCardReader::next()
{
    while (pos_ < bytes_.size()) {
        const Line line = peekLine();
        if (!inCard_) {
            take(line);
            // The byte-order mark of a file appended to another, and blanks, are no text.
            const QByteArrayView bytes =
                trimmed(line.bytes.startsWith(utf8Bom) ? line.bytes.sliced(3) : line.bytes);
            if (bytes.isEmpty() || bytes.startsWith('#') || isEndOfFileMark(bytes))
                continue;
            if (isCardLine(bytes, "BEGIN") || isGroupedCardLine(bytes, "BEGIN")) {
                anyCard_ = true;
                strayRun_ = false;
                startCard(line.number);
                continue;
            }
            if (!anyCard_ && options_.strict)
                fail(line.number, notVCard);
            if (!strayRun_)
                skip(line.number, anyCard_ ? QStringLiteral("kartlar arasında beklenmeyen satır")
                                           : QStringLiteral("ilk karttan önce beklenmeyen satır"));
            strayRun_ = true;
            continue;
        }
        if (line.bytes.isEmpty()) {
            take(line);
            inBinary_ = false;
            continue;
        }
        if (inBinary_ && colonPosition(line.bytes) < 0) {
            take(line);
            continue;
        }
        inBinary_ = false;
        if (line.bytes.startsWith('#')) {
            take(line);
            continue;
        }
        if (isCardLine(line.bytes, "END")) {
            take(line);
            if (const VCard *card = finishCard())
                return card;
            continue;
        }
        if (isCardLine(line.bytes, "BEGIN")) {
            take(line);
            if (afterEmptyAgent_ && skipNestedCard())
                continue;
            skip(card_.line, QStringLiteral("kart END:VCARD olmadan bitiyor, yeni kart başlıyor"));
            startCard(line.number);
            continue;
        }
        PropertyText text;
        try {
            text = logicalLine(line);
        } catch (const ValueTooLongError &error) { // its card is skipped
            if (!broken_)
                broken_ = error;
            continue;
        }
        if (broken_)
            continue;
        try {
            readProperty(text, line.number);
        } catch (const ExchangeError &error) {
            broken_ = error;
        }
        if (!properties_.empty() && !properties_.back().group.isEmpty() &&
            isGroupedEnd(properties_.back())) {
            properties_.pop_back(); // home.END:VCARD, as a grouped card ends
            parameters_.resize(firstParameters_.back());
            firstParameters_.pop_back();
            if (const VCard *card = finishCard())
                return card;
        }
    }
    if (inCard_) {
        inCard_ = false;
        skip(card_.line, QStringLiteral("bu satırda başlayan kart END:VCARD olmadan bitiyor"));
    }
    if (!anyCard_)
        fail(skipped_.empty() ? 0 : skipped_.front().line,
             skipped_.empty() ? QStringLiteral("vCard değil: hiç kart yok") : notVCard);
    return nullptr;
}

// The lines of a card nested in an AGENT property (2.1) up to its END:VCARD;
// they belong to no contact of ours. False when it never ends.
bool VCardReader::skipNestedCard()
{
    int depth = 1;
    const qsizetype start = pos_;
    const int startLine = lineNumber_;
    while (pos_ < bytes_.size()) {
        const Line line = peekLine();
        take(line);
        if (isCardLine(line.bytes, "BEGIN"))
            ++depth;
        else if (isCardLine(line.bytes, "END") && --depth == 0)
            return true;
    }
    pos_ = start;
    lineNumber_ = startLine;
    return false;
}

// A property's line with the lines that continue it: folded ones (starting
// with a blank), the rest of a quoted-printable value after a soft line
// break ("=" at the end), and lines without a colon after a 2.1 N, ADR or
// ORG or after a line that ends in a backslash.
VCardReader::PropertyText VCardReader::logicalLine(const Line &first)
{
    take(first);
    checkValueSize(first.bytes.size(), first.number); // before any copy of it
    const HeadEnds ends = headEnds(first.bytes);
    const QByteArrayView head =
        ends.mayNameEncoding ? headOf(first.bytes, ends.colon) : QByteArrayView();
    const bool quotedPrintable = isQuotedPrintable(head);
    // Inline data is left out unread; a text in base64 (a NOTE) is read.
    const bool binary = isBase64(head) && isBinaryProperty(upper(nameOnLine(first.bytes)));
    bool continues21 = false;
    if (card_.version21) {
        const QByteArrayView name = nameOnLine(first.bytes);
        continues21 = equalsIgnoringCase(name, "N") || equalsIgnoringCase(name, "ADR") ||
                      equalsIgnoringCase(name, "ORG");
    }
    bool joined = false;
    QByteArrayView text = first.bytes;
    while (pos_ < bytes_.size()) {
        const Line line = peekLine();
        QByteArrayView rest;
        const char *glue = "";
        if (quotedPrintable && text.endsWith('=')) {
            rest = line.bytes;
            text.chop(1);
        } else if (!line.bytes.isEmpty() && isBlank(line.bytes.front())) {
            rest = line.bytes.sliced(1);
        } else if ((continues21 || text.endsWith('\\')) && !line.bytes.isEmpty() &&
                   !line.bytes.startsWith('#') && !line.bytes.contains(':')) {
            if (text.endsWith('\\'))
                text.chop(1); // the mark of a line that goes on, not a character
            rest = line.bytes;
            glue = " ";
        } else {
            break;
        }
        take(line);
        if (binary)
            continue; // left out: nothing to join
        checkValueSize(text.size() + rest.size(), first.number);
        if (!joined) {
            joined_.assign(text.data(), std::size_t(text.size()));
            joined = true;
        } else {
            joined_.resize(std::size_t(text.size())); // text is joined_ less a chopped end
        }
        joined_ += glue;
        joined_.append(rest.data(), std::size_t(rest.size()));
        text = QByteArrayView(joined_.data(), qsizetype(joined_.size()));
    }
    if (!joined)
        return {text, ends.colon, ends.nameEnd};
    char *copy = arena_.allocate(std::size_t(text.size()));
    std::memcpy(copy, text.data(), std::size_t(text.size()));
    const QByteArrayView joinedText(copy, text.size());
    // A colon on the first line, and the end of the name before it, are where
    // they were: the joined text starts with that line.
    const HeadEnds joinedEnds = ends.colon >= 0 ? ends : headEnds(joinedText);
    return {joinedText, joinedEnds.colon, joinedEnds.nameEnd};
}

inline QByteArrayView VCardReader::upper(QByteArrayView text)
{
    // A plain loop: the names are short, mostly in capitals already.
    for (const char c : text)
        if (c >= 'a' && c <= 'z')
            return upperCopy(text);
    return text;
}

QByteArrayView VCardReader::upperCopy(QByteArrayView text)
{
    char *copy = arena_.allocate(std::size_t(text.size()));
    std::transform(text.begin(), text.end(), copy, upperAscii);
    return QByteArrayView(copy, text.size());
}

void VCardReader::readProperty(const PropertyText &propertyText, int line)
{
    const QByteArrayView text = propertyText.text;
    const qsizetype colon = propertyText.colon;
    // A line that is no property is left out, as other readers leave it
    // (old Evolution wrote a bare FN); the card is read without it.
    if (colon < 0) {
        skipLine(line, QStringLiteral("\"ad:değer\" biçiminde bir satır bekleniyordu"));
        return;
    }
    const QByteArrayView head = text.first(colon);
    VCardProperty property;
    property.line = line;
    qsizetype end = propertyText.nameEnd;
    const NameParts name = nameParts(trimmed(head.first(end)));
    property.group = name.group;
    if (name.name.isEmpty()) {
        skipLine(line, QStringLiteral("özellik adı eksik"));
        return;
    }
    // A name of any other bytes (KDE's X-messaging/xmpp-All) is taken as
    // written, as KContacts takes it.
    property.name = name.smallLetters ? upperCopy(name.name) : name.name;

    firstParameters_.push_back(parameters_.size());
    while (end < head.size()) {
        const qsizetype start = end + 1;
        end = indexOutsideQuotes(head, ';', start);
        if (end < 0)
            end = head.size();
        const QByteArrayView part = trimmed(head.sliced(start, end - start));
        if (part.isEmpty())
            continue;
        const qsizetype equals = indexOf(part, '=');
        if (equals < 0)
            parameters_.push_back(bareParameter(part));
        else
            parameters_.push_back({upper(trimmed(part.first(equals))),
                                   withoutQuotes(trimmed(part.sliced(equals + 1)))});
    }
    property.parameters = {parameters_.data() + firstParameters_.back(),
                           parameters_.size() - firstParameters_.back()};
    readValue(property, text.sliced(colon + 1));

    if (is(property.name, "VERSION"))
        card_.version21 = is(trimmed(property.value), "2.1");
    afterEmptyAgent_ = is(property.name, "AGENT") && trimmed(property.value).isEmpty();
    inBinary_ = property.binary;
    properties_.push_back(property);
}

inline void VCardReader::readValue(VCardProperty &property, QByteArrayView raw)
{
    QByteArrayView encoding;
    QByteArrayView charset;
    findEncodingAndCharset(property.parameters, encoding, charset);
    QByteArrayView bytes = raw;
    if (equalsIgnoringCase(encoding, "BASE64") || equalsIgnoringCase(encoding, "B")) {
        const QByteArray text = isBinaryProperty(property.name)
                                    ? QByteArray()
                                    : QByteArray::fromBase64(raw.toByteArray());
        if (text.isEmpty() || text.contains('\0')) {
            property.binary = true; // a picture, a sound, a key: not for the note
            return;
        }
        char *out = arena_.allocate(std::size_t(text.size()));
        std::memcpy(out, text.constData(), std::size_t(text.size()));
        bytes = QByteArrayView(out, text.size());
    } else if (equalsIgnoringCase(encoding, "QUOTED-PRINTABLE")) {
        char *out = arena_.allocate(std::size_t(raw.size()));
        char *end = decodeQuotedPrintable(raw, out);
        arena_.shrinkLast(end);
        bytes = QByteArrayView(out, end - out);
    }
    property.value = decoded(bytes, charset, property.line);
}

// The value as valid UTF-8: decoded from its CHARSET, or else from the
// encoding option, or else as UTF-8 when it is valid UTF-8 and as
// Windows-1254 when it is not.
inline QByteArrayView VCardReader::decoded(QByteArrayView bytes, QByteArrayView charset, int line)
{
    if (charset.isEmpty() && !defaultDecoder_ && isValidUtf8(bytes))
        return bytes; // most values, at once
    return converted(bytes, charset, line);
}

// decoded() for a value that is not plain UTF-8 without a character set.
QByteArrayView VCardReader::converted(QByteArrayView bytes, QByteArrayView charset, int line)
{
    CharsetDecoder *from = defaultDecoder_;
    if (!charset.isEmpty()) {
        const auto encoding = encodingNamed(QString::fromLatin1(charset));
        if (!encoding)
            fail(line, QStringLiteral("desteklenmeyen karakter kümesi \"%1\"")
                           .arg(QString::fromLatin1(charset)));
        from = *encoding == TextEncoding::Utf8 ? nullptr : &decoder(encoding->name(), line);
    }
    if (!from) {
        if (isValidUtf8(bytes))
            return bytes;
        // Labelled UTF-8, or not labelled, yet not UTF-8: Windows-1254, as a
        // Turkish program wrote it, unless --encoding said UTF-8.
        const bool forcedUtf8 = charset.isEmpty() && options_.encoding;
        from =
            &decoder(forcedUtf8 ? QByteArrayView("UTF-8") : QByteArrayView("WINDOWS-1254"), line);
    }
    char *out = arena_.allocate(std::size_t(CharsetDecoder::bound(bytes.size())));
    char *end = from->decode(bytes, out);
    arena_.shrinkLast(end);
    return QByteArrayView(out, end - out);
}

CharsetDecoder &VCardReader::decoder(QByteArrayView name, int line)
{
    for (const auto &decoder : decoders_)
        if (decoder->name() == name)
            return *decoder;
    auto decoder = std::make_unique<CharsetDecoder>(name.toByteArray());
    if (!decoder->valid())
        fail(
            line,
            QStringLiteral("desteklenmeyen karakter kümesi \"%1\"").arg(QString::fromLatin1(name)));
    decoders_.push_back(std::move(decoder));
    return *decoders_.back();
}

const VCard *VCardReader::finishCard()
{
    inCard_ = false;
    if (broken_) {
        skip(broken_->line, broken_->message());
        return nullptr;
    }
    // The parameters have their place now that no more are added.
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        const std::size_t end =
            i + 1 < properties_.size() ? firstParameters_[i + 1] : parameters_.size();
        properties_[i].parameters = {parameters_.data() + firstParameters_[i],
                                     end - firstParameters_[i]};
    }
    card_.properties = properties_;
    return &card_;
}

// ---- Escapes -------------------------------------------------------------------

namespace {

bool escapes(char next, bool version21)
{
    return !version21 || next == '\\' || next == ';' || next == ':' || next == ',' || next == 'n' ||
           next == 'N';
}

// unescapeValue() for a value known to hold a backslash, or known not to.
QString unescaped(QByteArrayView value, bool version21, bool hasBackslash)
{
    if (!hasBackslash)
        return QString::fromUtf8(value);
    std::string text;
    text.reserve(std::size_t(value.size()));
    appendUnescaped(value, version21, text);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void appendUnescaped(QByteArrayView value, bool version21, std::string &out)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 == value.size() || !escapes(value[i + 1], version21)) {
            out += c;
            continue;
        }
        const char next = value[++i];
        out += next == 'n' || next == 'N' ? '\n' : next;
    }
}

QString unescapeValue(QByteArrayView value, bool version21)
{
    return unescaped(value, version21, indexOf(value, '\\') >= 0);
}

QStringList splitValue(QByteArrayView value, bool version21, char separator)
{
    QStringList parts;
    parts.reserve(qsizetype(std::count(value.begin(), value.end(), separator)) + 1);
    qsizetype start = 0;
    bool hasBackslash = false; // the part being read: every backslash in it is seen here
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            hasBackslash = true;
            if (i + 1 < value.size() && escapes(value[i + 1], version21))
                ++i;
            continue;
        }
        if (value[i] == separator) {
            parts << unescaped(value.sliced(start, i - start), version21, hasBackslash);
            start = i + 1;
            hasBackslash = false;
        }
    }
    parts << unescaped(value.sliced(start), version21, hasBackslash);
    return parts;
}
