/*
 * Turns texts and variants into the value a field stores; an empty text or a null variant gives a
 * null value. A variant is read as text unless it holds a non-string for an Integer field, which
 * is converted and range-checked directly. Integers in UTF-16 and in UTF-8 go through one parser,
 * so both forms accept and refuse the same input.
 */
#include "platform/data/field_value.h"

#include "platform/exceptions.h"

#include <limits>
#include <optional>

namespace {

[[noreturn]] void notAnInteger(const FieldDef &field, const QString &text)
{
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field.name));
}

char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

// An optional sign and decimal digits within 32 bits; nullopt for anything
// else. Text is a QStringView or the bytes of a QByteArrayView.
template <class Text> std::optional<qint32> parseInteger(Text text)
{
    // The first unit is read unchecked, so callers turn an empty text away first. A sign alone
    // ends here as no number.
    qsizetype at = (unit(text[0]) == u'+' || unit(text[0]) == u'-') ? 1 : 0;
    if (at == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = unit(text[at]);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is. 2147483648 still passes, as -2147483648 needs it; without the minus it fails below.
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    const qint64 value = unit(text[0]) == u'-' ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

QVariant integerFromText(const FieldDef &field, const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<qint32> value = parseInteger(QStringView(text));
    if (!value)
        notAnInteger(field, text);
    return QVariant(int(*value));
}

} // namespace

QString cutToSize(const QString &text, int size)
{
    if (text.size() <= size)
        return text;
    qsizetype keep = size;
    // With size 3, two letters followed by one surrogate pair are cut to the two letters.
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep; // never split a character in two
    return text.left(keep);
}

QVariant fieldValueFromText(const FieldDef &field, const QString &text)
{
    if (field.type == FieldType::Integer)
        return integerFromText(field, text);
    if (text.isEmpty())
        return {};
    return field.type == FieldType::String ? cutToSize(text, field.size) : text;
}

QVariant fieldValueFromVariant(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return {};
    // A string takes the text path even for an Integer field, so it meets the same rules as plain
    // text.
    if (field.type != FieldType::Integer || value.typeId() == QMetaType::QString)
        return fieldValueFromText(field, value.toString());
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        notAnInteger(field, value.toString());
    return QVariant(int(number));
}

std::optional<qint32> integerFromUtf8(const FieldDef &field, QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<qint32> value = parseInteger(text);
    if (!value)
        notAnInteger(field, QString::fromUtf8(text));
    return value;
}
