#include "exchange/phone_number.h"

namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u'(' || c == u')';
}

// The 10 national digits of a Turkish number, or an empty text.
QString turkishNationalDigits(const QString &text)
{
    QString digits;
    bool plus = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == u'+' && digits.isEmpty() && !plus)
            plus = true;
        else if (!isSeparator(c))
            return {};
    }
    QString national;
    if (plus && digits.size() == 12 && digits.startsWith(QLatin1String("90")))
        national = digits.mid(2);
    else if (!plus && digits.size() == 14 && digits.startsWith(QLatin1String("0090")))
        national = digits.mid(4);
    else if (!plus && digits.size() == 11 && digits.startsWith(u'0'))
        national = digits.mid(1);
    // Area codes begin with 2, 3 or 4 (fixed lines), 5 (mobiles) or 8 (0800, 0850).
    const char16_t lead = national.isEmpty() ? u'0' : national[0].unicode();
    return (lead >= u'2' && lead <= u'5') || lead == u'8' ? national : QString();
}

} // namespace

PhoneParts splitPhoneNumber(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        trimmed = trimmed.mid(4).trimmed(); // a vCard 4.0 URI
    const QString national = turkishNationalDigits(trimmed);
    if (national.isEmpty())
        return {QString(), trimmed};
    return {u'0' + national.left(3), national.mid(3)};
}
