#pragma once

// One contact on its way in or out: the twelve fields of the Contact table as
// texts, in the table's field order (see contactFields()). An empty text is an
// empty field; `postakodu` is its decimal digits.

#include <QString>

#include <array>

enum class ContactField {
    Ad,
    Soyad,
    Adres,
    Ilce,
    Sehir,
    Ulke,
    Postakodu,
    Telefonkod1,
    Telefon1,
    Telefonkod2,
    Telefon2,
    Memo1,
};

inline constexpr int contactFieldCount = 12;

struct ContactValues {
    std::array<QString, contactFieldCount> texts;
    int sourceLine = 0; // where the contact starts in the file read

    QString &operator[](ContactField field) { return texts[std::size_t(field)]; }
    const QString &operator[](ContactField field) const { return texts[std::size_t(field)]; }
    bool operator==(const ContactValues &other) const { return texts == other.texts; }
};
