#pragma once

// The short way for the cards phones write most: a name, numbers, e-mail
// addresses, one address, notes and a birthday, without groups, inline data
// or escapes in the fields' values, of ASCII and Turkish letters. Such a card
// is mapped straight from its bytes into a row, without a QString for every
// value; contactFromVCard() maps it to the same contact, and maps every
// other card.

#include "exchange/contact_builder.h"
#include "exchange/contact_rows.h"
#include "exchange/import_summary.h"
#include "exchange/vcard_reader.h"

#include <array>
#include <string>

class PlainCardMapper {
public:
    // fields: the field list of the table the contacts go to (see ContactBuilder).
    explicit PlainCardMapper(const QList<FieldDef> &fields = contactFields());

    // Appends the contact of a plain card to `rows` and counts it in
    // `summary`; false, with both as they were, for any other card.
    bool append(const VCard &card, ImportSummary &summary, ContactRows &rows);

private:
    bool take(const VCardProperty &property, bool version21);
    bool takeName(QByteArrayView value);
    bool takeAddress(QByteArrayView value);
    bool takePhone(QByteArrayView value);
    bool formattedNameRepeatsName() const;
    // An N was taken: it has a given or a family name.
    bool hasName() const { return !given_.isEmpty() || !family_.isEmpty(); }
    bool store(ContactField field, QByteArrayView utf8);
    bool store(ContactField field, const QString &text);
    std::string &slot(ContactField field) { return fields_[std::size_t(field)]; }
    void clear();

    ImportSummary unusedSummary_; // the rules' builder is asked, never fed
    const ContactBuilder rules_;  // the fields' sizes and stored forms
    const std::string emailLabel_;
    const std::string birthdayLabel_;
    const std::string phoneLabel_;
    std::array<std::string, contactFieldCount> fields_;
    PlainNote note_;
    std::string scratch_; // a value on its way to a field or the note
    QString phone_;       // a number on its way to splitPhoneNumber()
    QByteArrayView given_;
    QByteArrayView family_;
    QByteArrayView formatted_;
    bool hasFormatted_ = false;
    bool hasAddress_ = false;
};
