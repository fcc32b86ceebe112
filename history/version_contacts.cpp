/*
 * Copies a contact table file into rows in memory, and builds the name to show for a row.
 */
#include "history/version_contacts.h"

#include "exchange/duplicate_contacts.h"
#include "store/contact_table.h"

#include <QFileInfo>

ContactRows readTableContacts(const QString &path)
{
    ContactRows contacts;
    // A folder at this path counts as no file too.
    if (!QFileInfo(path).isFile())
        return contacts;
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    TableRow row;
    for (int i = 0; i < table.recordCount(); ++i)
        contacts.append(row.fields(table, i).fields.data(), i + 1);
    table.closeWithoutWriting(); // only read
    return contacts;
}

QString contactName(const ContactRows &contacts, std::size_t index)
{
    const ContactUtf8 contact = contacts.at(index);
    // Trimming drops the joining blank when one part is empty; two empty parts leave nothing,
    // which selects the placeholder.
    const QString name = (QString::fromUtf8(contact[ContactField::Ad]) + u' ' +
                          QString::fromUtf8(contact[ContactField::Soyad]))
                             .trimmed();
    return name.isEmpty() ? QStringLiteral("(adsız)") : name;
}
