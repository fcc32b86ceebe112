#include "platform/data/turkish_case.h"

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
