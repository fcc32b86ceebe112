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

} // namespace

QString turkishUpper(const QString &text)
{
    // Most texts (names typed in capitals, our own exports) are capitals already.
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
