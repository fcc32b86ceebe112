#include "exchange/contact_builder.h"

#include "exchange/phone_number.h"
#include "platform/data/turkish_case.h"
#include "platform/data/utf8_text.h"

#include <algorithm>

namespace {

bool isMemo(ContactField field)
{
    return field == ContactField::Adres || field == ContactField::Memo1;
}

// Where a text of `size` characters ends without splitting a character in two.
qsizetype cutPosition(const QString &text, int size)
{
    qsizetype keep = size;
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return keep;
}

// The memos break lines with LF, whatever the file used.
QString withLineFeeds(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

// A labelled line stays one line.
QString oneLine(const QString &value)
{
    if (!value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString line = value;
    line.replace(QLatin1String("\r\n"), QLatin1String(", "));
    line.replace(u'\n', QLatin1String(", "));
    line.replace(u'\r', QLatin1String(", "));
    return line;
}

// A number too long for its field loses its blanks, dashes, dots, slashes
// and brackets before anything is cut: "(905) 555-1234" fits as 9055551234.
QString withoutSeparators(const QString &number)
{
    QString compact = number;
    compact.removeIf([](QChar c) {
        return c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u'(' || c == u')';
    });
    return compact;
}

// Whether QString::trimmed() would take something off the (valid UTF-8) text.
bool startsOrEndsBlank(QByteArrayView utf8)
{
    const auto isPrintableAscii = [](char c) { return c > ' ' && c < '\x7F'; };
    if (isPrintableAscii(utf8.front()) && isPrintableAscii(utf8.back()))
        return false; // the usual case, without decoding
    return QChar::isSpace(codePointAt(utf8, 0).value) || QChar::isSpace(lastCodePoint(utf8));
}

// A postal code that setPostalCode() keeps as it is: decimal digits of a
// 32-bit number without a sign or a leading zero, as QString::number() writes it.
bool isPlainDecimal(QByteArrayView utf8)
{
    if (utf8.size() > 9 || (utf8[0] == '0' && utf8.size() > 1))
        return false;
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

QString fieldLabel(ContactField field)
{
    switch (field) {
    case ContactField::Ad:
        return QStringLiteral("Ad");
    case ContactField::Soyad:
        return QStringLiteral("Soyad");
    case ContactField::Adres:
        return QStringLiteral("Adres");
    case ContactField::Ilce:
        return QStringLiteral("Semt");
    case ContactField::Sehir:
        return QStringLiteral("Şehir");
    case ContactField::Ulke:
        return QStringLiteral("Ülke");
    case ContactField::Postakodu:
        return QStringLiteral("Posta Kodu");
    case ContactField::Telefonkod1:
    case ContactField::Telefon1:
        return QStringLiteral("Telefon(1)");
    case ContactField::Telefonkod2:
    case ContactField::Telefon2:
        return QStringLiteral("Telefon(2)");
    case ContactField::Memo1:
        return QStringLiteral("Ekstra Bilgi");
    }
    return {};
}

void ContactBuilder::setText(ContactField field, const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return;
    if (field == ContactField::Memo1) {
        addNote(text);
        return;
    }
    if (field == ContactField::Postakodu) {
        setPostalCode(text);
        return;
    }
    if (isMemo(field)) {
        store(field, withLineFeeds(text));
        return;
    }
    const QString capitals = turkishUpper(text);
    const int size = fieldSize(field);
    if (capitals.size() <= size) {
        store(field, capitals);
        return;
    }
    const qsizetype keep = cutPosition(capitals, size);
    store(field, capitals.left(keep).trimmed());
    ++summary_.cut;
    addExtra(fieldLabel(field) + QStringLiteral(" (devamı)"), capitals.mid(keep));
}

bool ContactBuilder::keepsAsIs(ContactField field, QByteArrayView utf8) const
{
    if (utf8.isEmpty() || startsOrEndsBlank(utf8))
        return false;
    switch (field) {
    case ContactField::Adres:
    case ContactField::Memo1:
        return !utf8.contains('\r');
    case ContactField::Postakodu:
        return isPlainDecimal(utf8);
    default:
        // A text has at most as many UTF-16 units as bytes: most need no count.
        return isTurkishUpper(utf8) &&
               (utf8.size() <= fieldSize(field) || utf16Length(utf8) <= fieldSize(field));
    }
}

void ContactBuilder::store(ContactField field, const QString &value)
{
    QString &slot = values_[field];
    if (slot.isEmpty()) {
        slot = value;
        return;
    }
    // A second value for a field already filled keeps the first.
    addExtra(fieldLabel(field), value);
}

void ContactBuilder::setPostalCode(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return;
    // An optional sign and decimal digits, as the postal code's editor takes them.
    const qsizetype digits = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    bool whole = text.size() > digits;
    for (const QChar c : QStringView(text).sliced(digits))
        whole = whole && c >= u'0' && c <= u'9';
    bool inRange = false;
    const int number = text.toInt(&inRange);
    if (whole && inRange && values_[ContactField::Postakodu].isEmpty())
        values_[ContactField::Postakodu] = QString::number(number);
    else
        addExtra(fieldLabel(ContactField::Postakodu), text);
}

void ContactBuilder::addPhone(const QString &number)
{
    const PhoneParts parts = splitPhoneNumber(number);
    if (parts.number.isEmpty() && parts.areaCode.isEmpty())
        return;
    addPhonePair(parts.areaCode, parts.number);
}

void ContactBuilder::addPhonePair(const QString &areaCode, const QString &number)
{
    if (phones_ >= 2) {
        addExtra(QStringLiteral("Telefon"),
                 (areaCode.trimmed() + u' ' + number.trimmed()).trimmed());
        return;
    }
    const bool first = phones_++ == 0;
    const ContactField numberField = first ? ContactField::Telefon1 : ContactField::Telefon2;
    setText(first ? ContactField::Telefonkod1 : ContactField::Telefonkod2, areaCode);
    const QString trimmed = number.trimmed();
    setText(numberField,
            trimmed.size() > fieldSize(numberField) ? withoutSeparators(trimmed) : trimmed);
}

void ContactBuilder::addNote(const QString &note)
{
    const QString text = note.trimmed();
    if (!text.isEmpty())
        notes_ << withLineFeeds(text);
}

void ContactBuilder::addExtra(const QString &label, const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return;
    extras_ << label + QStringLiteral(": ") + oneLine(text);
    ++summary_.movedToNote;
}

bool ContactBuilder::isEmpty() const
{
    for (const QString &text : values_.texts)
        if (!text.isEmpty())
            return false;
    return notes_.isEmpty() && extras_.isEmpty();
}

ContactValues ContactBuilder::take(int sourceLine)
{
    values_[ContactField::Memo1] = (notes_ + extras_).join(u'\n');
    ContactValues result = std::move(values_);
    result.sourceLine = sourceLine;
    values_ = {};
    notes_.clear();
    extras_.clear();
    phones_ = 0;
    return result;
}
