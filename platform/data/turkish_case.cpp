#include "platform/data/turkish_case.h"

QString turkishUpper(const QString &text)
{
    QString result = text;
    result.replace(QChar(u'i'), QChar(u'İ'));
    result.replace(QChar(u'ı'), QLatin1Char('I'));
    return result.toUpper();
}
