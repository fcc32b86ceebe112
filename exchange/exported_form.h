#pragma once

// A contact as it comes back from our own vCard export: its phones as the
// import reads them (418 18 18 as 4181818, an extension in the note), a
// district alone as the city, blanks at the ends and CR LF gone. Repeats are
// also looked for in this form, on both sides, so that a table exported and
// imported again adds nothing, however its values were typed.

#include "exchange/contact_writer.h"
#include "exchange/vcard_writer.h"

#include <QByteArray>

#include <string>

class ExportedForm {
public:
    // `contact`: the fields as the table keeps them, the postal code in its
    // decimal digits. The form is encoded as ContactRows::encode() encodes
    // a contact, valid until the next call; empty when no contact comes
    // back (nothing to store, a value beyond the import's limit).
    QByteArrayView of(const ContactUtf8 &contact);

private:
    const VCardWriter writer_{VCardVersion::V3};
    QByteArray card_;
    std::string encoded_;
};
