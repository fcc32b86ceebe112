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
    bool store(ContactField field, QByteArrayView utf8);
    bool store(ContactField field, const QString &text);
    std::string &slot(ContactField field) { return fields_[std::size_t(field)]; }
    void clear();

    ImportSummary noteSummary_; // what went to the note, counted once the card is taken
    ContactBuilder note_;       // the note, by the builder's own rules
    std::array<std::string, contactFieldCount> fields_;
    std::string scratch_; // a value on its way from UTF-16 to a field
    QByteArrayView given_;
    QByteArrayView family_;
    QByteArrayView formatted_;
    bool hasName_ = false;
    bool hasFormatted_ = false;
    bool hasAddress_ = false;
};
