/*
 * Picks contacts by name out of a list, and puts a stored version in place of the whole table
 * file. The first works on rows in memory, the second on files under the table's lock.
 */
#include "history/contact_restore.h"

#include "store/contact_table.h"
#include "store/versioned_save.h"

bool ContactNameMatch::matches(const ContactUtf8 &contact) const
{
    const QByteArrayView first = contact[ContactField::Ad];
    const QByteArrayView surname = contact[ContactField::Soyad];
    // Each field is tried alone first, so the joined name is built only when neither matches.
    if (text_.matchesUtf8(first.data(), std::size_t(first.size())) ||
        text_.matchesUtf8(surname.data(), std::size_t(surname.size())))
        return true;
    const QByteArray both = first.toByteArray() + ' ' + surname.toByteArray();
    return text_.matchesUtf8(both.constData(), std::size_t(both.size()));
}

ContactRows contactsNamed(const ContactRows &contacts, const QString &text)
{
    const ContactNameMatch match(text);
    ContactRows named;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const ContactUtf8 contact = contacts.at(i);
        // A kept contact goes on with its one-based place in the unfiltered list: index 4 is
        // passed as 5.
        if (match.matches(contact))
            named.append(contact.fields.data(), int(i) + 1);
    }
    return named;
}

AppendResult restoreWholeVersion(const QString &tablePath, const QString &versionPath,
                                 QString *keptAt)
{
    // Declared before the version's data set, so it is destroyed after it.
    TableFileLock lock;
    if (!lockForWriting(lock, tablePath))
        return AppendResult::HeldElsewhere;
    TClientDataSet version(contactTableName());
    configureContactTable(version);
    openContactTable(version, versionPath);
    // If this throws, *keptAt stays as the caller left it.
    const QString kept = saveKeepingVersion(version, tablePath);
    if (keptAt)
        *keptAt = kept;
    version.closeWithoutWriting(); // written above, to the table's file
    return AppendResult::Appended;
}
