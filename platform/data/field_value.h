#pragma once

// How a field takes a value: a String is cut to its size, a Memo is taken as
// it is, an empty text is null, and an Integer reads an optional sign with
// decimal digits within 32 bits.

#include "platform/data/dataset.h"

#include <QByteArrayView>
#include <QVariant>

#include <optional>

// The first `size` characters of a text (a character in two UTF-16 units
// is kept whole or not at all).
QString cutToSize(const QString &text, int size);
// Throws EDatabaseError "'<text>' is not a valid integer value for field '<name>'".
QVariant fieldValueFromText(const FieldDef &field, const QString &text);
QVariant fieldValueFromVariant(const FieldDef &field, const QVariant &value);
// The same for the UTF-8 text of an Integer field: nullopt for an empty text.
std::optional<qint32> integerFromUtf8(const FieldDef &field, QByteArrayView text);
