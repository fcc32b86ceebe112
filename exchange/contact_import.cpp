#include "exchange/contact_import.h"

#include "exchange/csv_mapping.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "platform/data/table_file_lock.h"
#include "platform/exceptions.h"
#include "store/contact_table.h"

#include <QFileInfo>

namespace {

ImportedContacts readVCardContacts(QByteArrayView bytes)
{
    ImportedContacts result;
    const std::vector<VCard> cards = readVCards(bytes);
    result.contacts.reserve(cards.size());
    for (const VCard &card : cards) {
        ++result.summary.read;
        if (auto contact = contactFromVCard(card, result.summary))
            result.contacts.push_back(std::move(*contact));
    }
    return result;
}

ImportedContacts readCsvContacts(QByteArrayView bytes, const CsvOptions &options)
{
    ImportedContacts result;
    result.contacts = contactsFromCsv(bytes, options, result.summary);
    return result;
}

// The empty table, written at once, as the first start makes it.
void createTableFile(const QString &path)
{
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, path);
    table.close();
}

void appendContacts(TClientDataSet &table, const std::vector<ContactValues> &contacts,
                    const ProgressCallback &progress)
{
    const long long total = static_cast<long long>(contacts.size());
    long long done = 0;
    for (const ContactValues &contact : contacts) {
        table.appendRecord(contact.texts.data());
        if (progress && (++done % 4096 == 0 || done == total))
            progress(done, total);
    }
}

} // namespace

ImportedContacts readContacts(QByteArrayView bytes, const ImportOptions &options)
{
    ImportedContacts result = options.format == ContactFormat::VCard
                                  ? readVCardContacts(bytes)
                                  : readCsvContacts(bytes, options.csv);
    result.summary.imported = int(result.contacts.size());
    return result;
}

AppendResult appendToTableFile(const QString &tablePath, const std::vector<ContactValues> &contacts,
                               const ProgressCallback &progress)
{
    if (!QFileInfo(tablePath).isFile())
        createTableFile(tablePath);
    TableFileLock lock;
    switch (lock.acquire(tablePath)) {
    case TableFileLock::Result::HeldElsewhere:
        return AppendResult::HeldElsewhere;
    case TableFileLock::Result::NoFile:
        throw EFOpenError(QStringLiteral("\"%1\" açılamadı").arg(tablePath));
    case TableFileLock::Result::Acquired:
        break;
    }
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, tablePath);
    try {
        appendContacts(table, contacts, progress);
    } catch (...) {
        table.setFileName(QString()); // closing now must not write a half import
        throw;
    }
    table.close(); // writes the file when something was added
    return AppendResult::Appended;
}
