/*
 * Builds a filter that compares one name field with a text, doubling its quotes so they stay
 * inside the literal.
 */
#include "store/filter_text.h"

QString quotedText(const QString &text)
{
    QString result = text;
    result.replace(u'\'', QStringLiteral("''"));
    return u'\'' + result + u'\'';
}

QString filterExpression(SearchField field, const QString &text)
{
    const QString name =
        field == SearchField::FirstName ? QStringLiteral("ad=") : QStringLiteral("soyad=");
    return name + quotedText(text);
}
