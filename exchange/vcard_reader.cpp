#include "exchange/vcard_reader.h"

#include "exchange/text_encoding.h"
#include "exchange/value_limit.h"

#include <QStringDecoder>

namespace {

struct PhysicalLine {
    QByteArrayView bytes;
    int number = 0;
};

// Splits at CRLF, LF, CR and CR CR LF, one line end each.
std::vector<PhysicalLine> physicalLines(QByteArrayView bytes)
{
    std::vector<PhysicalLine> lines;
    qsizetype start = 0;
    int number = 1;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        lines.push_back({bytes.sliced(start, end - start), number++});
        qsizetype next = end;
        while (next < size && bytes[next] == '\r')
            ++next;
        if (next < size && bytes[next] == '\n')
            ++next;
        start = next;
    }
    return lines;
}

// Where the property's name and parameters end: the first colon outside quotes.
qsizetype colonPosition(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

bool isQuotedPrintable(QByteArrayView line)
{
    const qsizetype colon = colonPosition(line);
    if (colon < 0)
        return false;
    return line.first(colon).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

struct LogicalLine {
    QByteArray bytes;
    int number = 0;
    bool quotedPrintable = false;
};

// Unfolds: a line that starts with a blank or a tab continues the one before
// without that blank; a quoted-printable value that ends with "=" continues on
// the next line whatever it starts with. Empty lines end a logical line and
// are kept (as empty ones) because 2.1 ends inline binary data with one.
// A line too long for a value is refused before it is copied.
std::vector<LogicalLine> logicalLines(const std::vector<PhysicalLine> &lines)
{
    std::vector<LogicalLine> result;
    bool open = false;
    for (const PhysicalLine &line : lines) {
        if (open) {
            LogicalLine &last = result.back();
            if (last.quotedPrintable && last.bytes.endsWith('=')) {
                checkValueSize(last.bytes.size() - 1 + line.bytes.size(), last.number);
                last.bytes.chop(1);
                last.bytes += line.bytes;
                continue;
            }
            if (!line.bytes.isEmpty() && (line.bytes[0] == ' ' || line.bytes[0] == '\t')) {
                checkValueSize(last.bytes.size() + line.bytes.size() - 1, last.number);
                last.bytes += line.bytes.sliced(1);
                continue;
            }
        }
        checkValueSize(line.bytes.size(), line.number);
        result.push_back({line.bytes.toByteArray(), line.number, isQuotedPrintable(line.bytes)});
        open = !line.bytes.isEmpty();
    }
    return result;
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

QByteArray decodeQuotedPrintable(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += text[i]; // a lone "=" stays as it is
    }
    return bytes;
}

[[noreturn]] void fail(int line, const QString &message)
{
    throw ExchangeError{line, message};
}

bool isNameCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

// Splits at `separator` outside double quotes.
QStringList splitOutsideQuotes(const QString &text, QChar separator)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

QString withoutQuotes(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// A bare 2.1 parameter: an encoding, a charset-less value type or a type.
std::pair<QString, QStringList> bareParameter(const QString &word)
{
    const QString upper = word.toUpper();
    if (upper == u"QUOTED-PRINTABLE" || upper == u"BASE64" || upper == u"8BIT" || upper == u"7BIT")
        return {QStringLiteral("ENCODING"), {upper}};
    return {QStringLiteral("TYPE"), {upper}};
}

class PropertyParser {
public:
    explicit PropertyParser(const LogicalLine &line) : line_(line) {}

    VCardProperty parse()
    {
        const qsizetype colon = colonPosition(line_.bytes);
        if (colon <= 0)
            fail(line_.number, QStringLiteral("\"ad:değer\" biçiminde bir satır bekleniyordu"));
        const QString head = QString::fromUtf8(line_.bytes.first(colon));
        QStringList parts = splitOutsideQuotes(head, u';');
        readName(parts.takeFirst());
        for (const QString &part : parts)
            readParameter(part.trimmed());
        property_.line = line_.number;
        readValue(QByteArrayView(line_.bytes).sliced(colon + 1));
        return property_;
    }

private:
    void readName(const QString &text)
    {
        const qsizetype dot = text.lastIndexOf(u'.');
        property_.group = dot >= 0 ? text.left(dot) : QString();
        property_.name = text.mid(dot + 1).trimmed().toUpper();
        if (property_.name.isEmpty())
            fail(line_.number, QStringLiteral("özellik adı eksik"));
        for (const QChar c : property_.name)
            if (!isNameCharacter(c))
                fail(line_.number,
                     QStringLiteral("geçersiz özellik adı \"%1\"").arg(property_.name));
    }

    void readParameter(const QString &text)
    {
        if (text.isEmpty())
            return;
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0) {
            property_.parameters.push_back(bareParameter(text));
            return;
        }
        const QString name = text.left(equals).trimmed().toUpper();
        QStringList values;
        for (const QString &value : splitOutsideQuotes(text.mid(equals + 1), u','))
            values << withoutQuotes(value.trimmed());
        if (name == u"TYPE") // 4.0 quotes a list of types: TYPE="work,voice"
            values = values.join(u',').split(u',', Qt::SkipEmptyParts);
        property_.parameters.emplace_back(name, values);
    }

    void readValue(QByteArrayView raw)
    {
        const QString encoding = property_.parameter(u"ENCODING").toUpper();
        if (encoding == u"BASE64" || encoding == u"B") {
            property_.binary = true;
            return;
        }
        const QByteArray bytes =
            encoding == u"QUOTED-PRINTABLE" ? decodeQuotedPrintable(raw) : raw.toByteArray();
        const QString charset = property_.parameter(u"CHARSET");
        if (charset.isEmpty()) {
            property_.value = decodeGuessing(bytes);
            return;
        }
        const auto named = encodingNamed(charset);
        if (!named)
            fail(line_.number,
                 QStringLiteral("desteklenmeyen karakter kümesi \"%1\" (UTF-8, ISO-8859-9, "
                                "Windows-1254 okunur)")
                     .arg(charset));
        property_.value = decodeText(bytes, *named);
    }

    const LogicalLine &line_;
    VCardProperty property_;
};

bool isCardLine(const QByteArray &line, const char *what)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return false;
    return line.first(colon).trimmed().toUpper() == what &&
           line.sliced(colon + 1).trimmed().toUpper() == "VCARD";
}

// A UTF-16 file (with its byte-order mark) turned into UTF-8 in `converted`;
// other bytes stay where they are, without a UTF-8 byte-order mark.
QByteArrayView asUtf8Bytes(QByteArrayView bytes, QByteArray &converted)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        converted = QString(decoder.decode(bytes.sliced(2))).toUtf8();
        return converted;
    }
    return startsWithUtf8Bom(bytes) ? bytes.sliced(3) : bytes;
}

} // namespace

bool VCardProperty::hasType(QStringView type) const
{
    for (const auto &[name, values] : parameters)
        if (name == u"TYPE")
            for (const QString &value : values)
                if (value.compare(type, Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

QString VCardProperty::parameter(QStringView name) const
{
    for (const auto &[key, values] : parameters)
        if (key == name && !values.isEmpty())
            return values.first();
    return {};
}

std::vector<VCard> readVCards(QByteArrayView input)
{
    QByteArray converted;
    const QByteArrayView bytes = asUtf8Bytes(input, converted);
    const std::vector<LogicalLine> lines = logicalLines(physicalLines(bytes));
    std::vector<VCard> cards;
    VCard card;
    int depth = 0;         // BEGIN:VCARD without its END; 2.1 may nest an AGENT card
    bool inBinary = false; // 2.1 base64 data runs on unindented lines up to an empty one
    for (const LogicalLine &line : lines) {
        if (line.bytes.isEmpty()) {
            inBinary = false;
            continue;
        }
        if (depth == 0) {
            if (!isCardLine(line.bytes, "BEGIN"))
                fail(line.number, cards.empty()
                                      ? QStringLiteral("vCard değil: BEGIN:VCARD bekleniyordu")
                                      : QStringLiteral("kartlar arasında beklenmeyen satır"));
            card = VCard{line.number, {}};
            depth = 1;
            continue;
        }
        if (inBinary && colonPosition(line.bytes) < 0)
            continue;
        inBinary = false;
        if (isCardLine(line.bytes, "BEGIN")) {
            ++depth;
            continue;
        }
        if (isCardLine(line.bytes, "END")) {
            if (--depth == 0)
                cards.push_back(std::move(card));
            continue;
        }
        if (depth > 1)
            continue; // a nested card's lines belong to no contact of ours
        VCardProperty property = PropertyParser(line).parse();
        inBinary = property.binary;
        card.properties.push_back(std::move(property));
    }
    if (depth > 0)
        fail(card.line, QStringLiteral("bu satırda başlayan kart END:VCARD olmadan bitiyor"));
    if (cards.empty())
        fail(0, QStringLiteral("vCard değil: hiç kart yok"));
    return cards;
}

QString unescapeValue(const QString &value)
{
    if (!value.contains(u'\\'))
        return value;
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    }
    return text;
}

QStringList splitValue(const QString &value, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\') {
            ++i;
            continue;
        }
        if (value[i] == separator) {
            parts << unescapeValue(value.mid(start, i - start));
            start = i + 1;
        }
    }
    parts << unescapeValue(value.mid(start));
    return parts;
}
