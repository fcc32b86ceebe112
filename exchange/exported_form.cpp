/*
 * Writes the contact as one vCard and reads that card back with the import's own reader, whose
 * single row is the form.
 */
#include "exchange/exported_form.h"

#include "exchange/contact_rows.h"
#include "exchange/postal_code.h"
#include "exchange/vcard_contacts.h"

#include <charconv>

QByteArrayView ExportedForm::of(const ContactUtf8 &contact)
{
    ContactUtf8 written = contact;
    // The postal code in written may point in here, so this must last until write() returns.
    char digits[16];
    QByteArrayView &postalCode = written.fields[std::size_t(ContactField::Postakodu)];
    int code = 0;
    // A code that does not begin with a number, or is beyond int, goes out as it stands.
    if (!postalCode.isEmpty() &&
        std::from_chars(postalCode.begin(), postalCode.end(), code).ec == std::errc())
        postalCode = writtenPostalCode(code, written[ContactField::Ulke], digits);
    card_.clear();
    writer_.write(written, card_);
    const ImportedRows read = readVCardRows(card_, {});
    encoded_.clear();
    if (read.rows.size() == 1) {
        const QByteArrayView form = read.rows.encoded(0);
        encoded_.assign(form.data(), std::size_t(form.size()));
    }
    return QByteArrayView(encoded_.data(), qsizetype(encoded_.size()));
}
