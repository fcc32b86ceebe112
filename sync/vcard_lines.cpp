/*
 * Takes a card apart into logical lines and puts it back together. The constructor joins folds and
 * parsed() cuts each line into name, head and value, but bytes() writes only `raw`. To change a
 * line, therefore, replace it with one from VCardLine::make(); editing its `value` alone has no
 * effect on the output.
 */
#include "sync/vcard_lines.h"

namespace {

// The colon that ends a line's head: the first outside a quoted parameter.
qsizetype valueColon(const QByteArray &line)
{
    // In TEL;X="a:b":5 the colon at index 8 is quoted and passed over, and 11 is returned.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

VCardLine parsed(QByteArray raw, QByteArray unfolded)
{
    VCardLine line{std::move(raw), std::move(unfolded), {}, {}, {}};
    const qsizetype colon = valueColon(line.unfolded);
    // A line without a colon keeps an empty name, yet its raw bytes are still written back.
    if (colon < 0)
        return line;
    line.head = line.unfolded.left(colon);
    line.value = line.unfolded.mid(colon + 1);
    const qsizetype parameters = line.head.indexOf(';');
    // Parameters are cut off before the group is looked for, so a dot inside a parameter is not
    // taken for the group's. Without a dot, lastIndexOf() gives -1 and the name starts at 0.
    const QByteArray name = (parameters < 0 ? line.head : line.head.left(parameters)).toUpper();
    line.name = name.mid(name.lastIndexOf('.') + 1);
    return line;
}

// Folds at 75 octets, never inside a UTF-8 character.
QByteArray folded(const QByteArray &line)
{
    QByteArray out;
    // Counts octets left on the current line. Later lines get 74 because their leading space
    // counts too: 160 ASCII octets become 75, 74 and 11.
    qsizetype room = 75;
    for (qsizetype i = 0; i < line.size();) {
        qsizetype length = 1;
        // Takes in the UTF-8 continuation bytes (10xxxxxx), so that a character moves to the next
        // line whole.
        while (i + length < line.size() && (uchar(line[i + length]) & 0xC0) == 0x80)
            ++length;
        if (length > room) {
            out += "\r\n ";
            room = 74;
        }
        out += line.mid(i, length);
        room -= length;
        i += length;
    }
    return out;
}

} // namespace

VCardLine VCardLine::make(const QByteArray &head, const QByteArray &value)
{
    const QByteArray unfolded = head + ':' + value;
    return parsed(folded(unfolded), unfolded);
}

VCardLines::VCardLines(const QByteArray &card)
{
    QByteArray raw;
    QByteArray unfolded;
    auto flush = [&] {
        // Blank lines end here, and so are not written back.
        if (!raw.isEmpty())
            lines_.push_back(parsed(raw, unfolded));
        raw.clear();
        unfolded.clear();
    };
    for (QByteArray physical : card.split('\n')) {
        if (physical.endsWith('\r'))
            physical.chop(1);
        // Only the first blank belongs to the fold; a second one is text. A continuation with no
        // line before it starts a line of its own.
        if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && !raw.isEmpty()) {
            raw += "\r\n" + physical;
            unfolded += physical.mid(1);
            continue;
        }
        flush();
        raw = physical;
        unfolded = physical;
    }
    // No further line follows to push out the last one.
    flush();
}

int VCardLines::find(const QByteArray &name) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].name == name)
            return int(i);
    return -1;
}

void VCardLines::insert(VCardLine line)
{
    // The last END:VCARD wins; without one the line goes at the end. Indexes from find() at or
    // after that place shift by one.
    std::size_t at = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].name == "END" && lines_[i].value.trimmed().toUpper() == "VCARD")
            at = i;
    lines_.insert(lines_.begin() + qsizetype(at), std::move(line));
}

QByteArray VCardLines::bytes() const
{
    QByteArray out;
    for (const VCardLine &line : lines_)
        out += line.raw + "\r\n";
    return out;
}

QByteArray escapeText(const QString &text)
{
    QByteArray out;
    // Going byte by byte is fine, as the bytes of a multibyte UTF-8 character never equal these
    // ASCII ones. A CR is dropped, so CRLF becomes a single \n escape.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case ',':
            out += "\\,";
            break;
        case ';':
            out += "\\;";
            break;
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeText(QByteArrayView value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept. Before any character but n or N, the backslash is
        // simply dropped.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 'n' || next == 'N' ? '\n' : next;
    }
    return QString::fromUtf8(out);
}

QStringList splitComponents(QByteArrayView value)
{
    QStringList components;
    qsizetype start = 0;
    // Index size() acts as a closing separator: "Kaya;Ece;" gives three components, the last
    // empty, and an empty value gives one.
    for (qsizetype i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
            // Steps over the escaped character, so "a\;b;c" splits into "a;b" and "c".
            ++i;
            continue;
        }
        if (i == value.size() || value[i] == ';') {
            components << unescapeText(value.sliced(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

QByteArray joinComponents(const QStringList &components)
{
    QByteArray out;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            out += ';';
        // Escaped one by one, before joining, so that only the separators stay bare; empty
        // components keep their place.
        out += escapeText(components[i]);
    }
    return out;
}
