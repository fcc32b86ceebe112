#include "platform/data/turkish_case.h"

#include "platform/data/utf8_text.h"

#include <algorithm>

namespace {

// Whether turkishUpper would change the character; surrogates are left to
// the full conversion.
bool changesInCapitals(QChar c)
{
    return c.isLower() || c.isTitleCase() || c.isSurrogate() || c.toUpper() != c;
}

// The capital of an ASCII or Turkish letter, the character itself for the
// rest of ASCII and for Turkish capitals; 0 for any other character, which
// is left to Unicode's tables.
inline char16_t quickCapital(char16_t c)
{
    if (c < 0x80)
        return c == u'i' ? u'İ' : c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
    switch (c) {
    case u'ç':
        return u'Ç';
    case u'ğ':
        return u'Ğ';
    case u'ı':
        return u'I';
    case u'ö':
        return u'Ö';
    case u'ş':
        return u'Ş';
    case u'ü':
        return u'Ü';
    case u'Ç':
    case u'Ğ':
    case u'İ':
    case u'Ö':
    case u'Ş':
    case u'Ü':
        return c;
    default:
        return 0;
    }
}

} // namespace

QString turkishUpper(const QString &text)
{
    // Digits and texts in capitals already come back as they are, after one look.
    const auto same = [](QChar c) { return quickCapital(c.unicode()) == c.unicode(); };
    if (std::all_of(text.cbegin(), text.cend(), same))
        return text;
    // Most texts are ASCII and Turkish letters: capitals without Unicode's tables.
    const auto quick = [](QChar c) { return quickCapital(c.unicode()) != 0; };
    if (std::all_of(text.cbegin(), text.cend(), quick)) {
        QString result(text.size(), Qt::Uninitialized);
        std::transform(text.cbegin(), text.cend(), result.begin(),
                       [](QChar c) { return QChar(quickCapital(c.unicode())); });
        return result;
    }
    // Names typed in capitals, our own exports: capitals already.
    if (std::none_of(text.cbegin(), text.cend(), changesInCapitals))
        return text;
    QString result = text;
    result.replace(QChar(u'i'), QChar(u'İ'));
    result.replace(QChar(u'ı'), QLatin1Char('I'));
    return result.toUpper();
}

bool isTurkishUpper(QByteArrayView utf8)
{
    for (qsizetype at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) { // ASCII: only a-z change
            if (unsigned(byte - 'a') <= unsigned('z' - 'a'))
                return false;
            ++at;
            continue;
        }
        const CodePoint c = codePointAt(utf8, at);
        if (c.value > 0xFFFF || changesInCapitals(QChar(char16_t(c.value))))
            return false; // beyond the BMP: a surrogate pair in UTF-16
        at += c.size;
    }
    return true;
}

qsizetype appendQuickCapitals(QByteArrayView utf8, std::string &out)
{
    // A capital takes at most twice the bytes of its letter (i -> İ).
    const std::size_t start = out.size();
    out.resize(start + 2 * std::size_t(utf8.size()));
    char *to = out.data() + start;
    const auto append = [&to](char16_t c) { // every quick capital is below U+0800
        if (c < 0x80) {
            *to++ = char(c);
        } else {
            *to++ = char(0xC0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3F));
        }
    };
    qsizetype units = 0;
    for (qsizetype at = 0; at < utf8.size(); ++units) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            append(quickCapital(byte));
            ++at;
            continue;
        }
        const CodePoint c = codePointAt(utf8, at);
        const char16_t capital = c.value <= 0xFFFF ? quickCapital(char16_t(c.value)) : 0;
        if (capital == 0) {
            out.resize(start);
            return -1;
        }
        append(capital);
        at += c.size;
    }
    out.resize(std::size_t(to - out.data()));
    return units;
}
