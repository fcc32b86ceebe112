#pragma once

// The twelve fields of a contact, in one table that the rest reads: the
// order of the Contact table's fields (and of every contact's values on its
// way in or out), each field's name in the file and in CSV headers, its type
// and size, and the label the main window shows beside its editor (also the
// label of its note line when a value goes to the note).

#include "platform/data/dataset.h"

#include <QStringView>

#include <array>
#include <cstddef>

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

struct ContactFieldSpec {
    ContactField field;
    QStringView name; // in the table file and as a CSV column
    FieldType type;
    int size; // characters, for String fields
    QStringView label;
};

inline constexpr std::array<ContactFieldSpec, contactFieldCount> contactSchema{{
    {ContactField::Ad, u"ad", FieldType::String, 20, u"Ad"},
    {ContactField::Soyad, u"soyad", FieldType::String, 20, u"Soyad"},
    {ContactField::Adres, u"adres", FieldType::Memo, 0, u"Adres"},
    {ContactField::Ilce, u"ilce", FieldType::String, 20, u"Semt"},
    {ContactField::Sehir, u"sehir", FieldType::String, 20, u"Şehir"},
    {ContactField::Ulke, u"ulke", FieldType::String, 20, u"Ülke"},
    {ContactField::Postakodu, u"postakodu", FieldType::Integer, 0, u"Posta Kodu"},
    {ContactField::Telefonkod1, u"telefonkod1", FieldType::String, 8, u"Telefon(1)"},
    {ContactField::Telefon1, u"telefon1", FieldType::String, 12, u"Telefon(1)"},
    {ContactField::Telefonkod2, u"telefonkod2", FieldType::String, 9, u"Telefon(2)"},
    {ContactField::Telefon2, u"telefon2", FieldType::String, 15, u"Telefon(2)"},
    {ContactField::Memo1, u"memo1", FieldType::Memo, 0, u"Ekstra Bilgi"},
}};

// Code indexes contacts' values by ContactField: the table must list the
// fields in the enum's order, every one once.
consteval bool schemaFollowsFieldOrder()
{
    for (std::size_t i = 0; i < contactSchema.size(); ++i)
        if (contactSchema[i].field != ContactField(i))
            return false;
    return contactSchema.size() == std::size_t(ContactField::Memo1) + 1;
}
static_assert(schemaFollowsFieldOrder());

constexpr const ContactFieldSpec &specOf(ContactField field)
{
    return contactSchema[std::size_t(field)];
}
