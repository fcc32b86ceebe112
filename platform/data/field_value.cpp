#include "platform/data/field_value.h"

#include "platform/exceptions.h"

#include <limits>

namespace {

[[noreturn]] void notAnInteger(const FieldDef &field, const QString &text)
{
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field.name));
}

QVariant integerFromText(const FieldDef &field, const QString &text)
{
    if (text.isEmpty())
        return {};
    qsizetype at = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (at == text.size())
        notAnInteger(field, text);
    qint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            notAnInteger(field, text);
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            notAnInteger(field, text);
    }
    const qint64 value = text[0] == u'-' ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        notAnInteger(field, text);
    return QVariant(int(value));
}

QString cutToSize(const QString &text, int size)
{
    if (text.size() <= size)
        return text;
    qsizetype keep = size;
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep; // never split a character in two
    return text.left(keep);
}

} // namespace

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
    if (field.type != FieldType::Integer || value.typeId() == QMetaType::QString)
        return fieldValueFromText(field, value.toString());
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        notAnInteger(field, value.toString());
    return QVariant(int(number));
}
