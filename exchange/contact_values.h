#pragma once

// One contact on its way in or out: the twelve fields of the Contact table as
// texts, in the table's field order (see contactSchema). An empty text is an
// empty field; `postakodu` is its decimal digits.

#include "store/contact_schema.h"

#include <QString>

#include <array>

struct ContactValues {
    std::array<QString, contactFieldCount> texts;
    int sourceLine = 0; // where the contact starts in the file read

    QString &operator[](ContactField field) { return texts[std::size_t(field)]; }
    const QString &operator[](ContactField field) const { return texts[std::size_t(field)]; }
    bool operator==(const ContactValues &other) const { return texts == other.texts; }
};
