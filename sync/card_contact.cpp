/*
 * Converts between a single vCard and a contact by calling the file import and export code, so
 * that a synced card follows the same field mapping as an imported or exported one. An import
 * error is turned into an empty result here and does not reach the caller.
 */
#include "sync/card_contact.h"

#include "exchange/contact_export.h"
#include "exchange/contact_import.h"
#include "exchange/exchange_error.h"
#include "exchange/vcard_writer.h"

std::optional<ContactValues> contactOfCard(const QByteArray &card, const QList<FieldDef> &fields)
{
    ImportOptions options;
    options.tableFields = fields;
    try {
        ImportedContacts imported = readContacts(card, options);
        // A card must give exactly one contact; none or several count as unreadable.
        if (imported.contacts.size() != 1)
            return std::nullopt;
        ContactValues contact = std::move(imported.contacts.front());
        contact.sourceLine = 0;
        return contact;
    } catch (const ExchangeError &) {
        return std::nullopt;
    }
}

QByteArray newCard(const ContactValues &contact, const QString &uid)
{
    // Works on a copy because the postal code is replaced by its exported form, for which the
    // country is needed too.
    ContactValues exported = contact;
    exported[ContactField::Postakodu] =
        exportedPostalCode(contact[ContactField::Postakodu], contact[ContactField::Ulke]);
    QByteArray card;
    VCardWriter(VCardVersion::V3).write(ContactUtf8Copy(exported).view(), card);
    const qsizetype version = card.indexOf("VERSION:3.0\r\n");
    // Puts the UID directly after the version line. sizeof counts the literal's closing zero,
    // hence the 1 taken off: 14 becomes the 13 bytes of the line.
    card.insert(version + qsizetype(sizeof "VERSION:3.0\r\n") - 1, "UID:" + uid.toUtf8() + "\r\n");
    return card;
}
