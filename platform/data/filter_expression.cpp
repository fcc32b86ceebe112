/*
 * Reads a filter text from left to right with one position that each step moves on, giving up with
 * nullopt at the first mismatch; blanks may stand around the name, the equals sign and the quoted
 * constant.
 */
#include "platform/data/filter_expression.h"

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

void skipBlanks(const QString &text, qsizetype &at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
}

} // namespace

std::optional<FilterExpression> FilterExpression::parse(const QString &text)
{
    qsizetype at = 0;
    skipBlanks(text, at);
    const qsizetype nameStart = at;
    if (at == text.size() || !isNameStart(text[at]))
        return std::nullopt;
    while (at < text.size() && isNamePart(text[at]))
        ++at;
    FilterExpression result;
    result.field = text.mid(nameStart, at - nameStart);
    skipBlanks(text, at);
    if (at == text.size() || text[at++] != u'=')
        return std::nullopt;
    skipBlanks(text, at);
    if (at == text.size() || text[at++] != u'\'')
        return std::nullopt;
    for (;;) {
        if (at == text.size())
            return std::nullopt; // no closing quote
        const QChar c = text[at++];
        if (c != u'\'') {
            result.constant += c;
            continue;
        }
        // In 'a''b' the second quote is followed by a third, so one quote is kept and both are
        // passed: the constant is a'b. A quote followed by anything else ends the constant.
        if (at < text.size() && text[at] == u'\'') {
            result.constant += c;
            ++at;
            continue;
        }
        break;
    }
    skipBlanks(text, at);
    if (at != text.size())
        return std::nullopt;
    return result;
}
