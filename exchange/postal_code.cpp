/*
 * Decides whether a postal code survives being stored as a number, and writes the stored number
 * back as text. Both directions ask namesTurkey(), since only there does a lost leading zero come
 * back.
 */
#include "exchange/postal_code.h"

#include "exchange/csv_header_names.h"

#include <QString>

#include <algorithm>
#include <charconv>

bool namesTurkey(QStringView country)
{
    const QString key = headerKey(country.toString());
    return key == u"turkiye" || key == u"turkey" || key == u"tr";
}

bool namesTurkey(QByteArrayView utf8)
{
    if (utf8 == QByteArrayView("TÜRKİYE"))
        return true; // the usual case, without decoding
    // The accepted names are short and begin with T, so other countries are turned away before any
    // text is made.
    if (utf8.isEmpty() || utf8.size() > 16 || (utf8[0] != 'T' && utf8[0] != 't'))
        return false;
    return namesTurkey(QString::fromUtf8(utf8));
}

bool fieldKeepsPostalCode(int number, QStringView code, QStringView country)
{
    if (code == QString::number(number))
        return true;
    const bool leadingZeros =
        code.startsWith(u'0') &&
        std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return leadingZeros && (country.isEmpty() || namesTurkey(country));
}

// 6690 in Türkiye gives 0, 6, 6, 9, 0. The view points into `digits`, which must outlive it.
QByteArrayView writtenPostalCode(int code, QByteArrayView country, char (&digits)[16])
{
    if (code >= 0 && code <= 99999 && namesTurkey(country)) {
        char *out = digits;
        for (int unit = 10000; unit > 0; unit /= 10)
            *out++ = char('0' + code / unit % 10);
        return QByteArrayView(digits, 5);
    }
    return QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, code).ptr - digits);
}
