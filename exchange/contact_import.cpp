#include "exchange/contact_import.h"

#include "exchange/csv_mapping.h"
#include "exchange/duplicate_contacts.h"
#include "exchange/phone_library.h"
#include "exchange/phone_number.h"
#include "exchange/vcard_contacts.h"
#include "platform/data/table_file_lock.h"
#include "platform/exceptions.h"
#include "store/contact_table.h"
#include "store/versioned_save.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// The size of a file from which the phone rules are set up before reading.
constexpr qsizetype phoneRulesFirstFrom = 1 << 20;

// A large file sets up the phone library's rules before it is read, while
// memory is plenty: ICU crashes rather than fails where memory runs out in
// there. A small one leaves them to its first number that needs them (their
// set-up costs more than reading a few hundred cards).
void loadPhoneRulesFor(qint64 fileSize)
{
    if (fileSize >= phoneRulesFirstFrom)
        loadPhoneNumberRules();
}

// What `read` gives; a phone library that cannot be opened fails the whole
// file, so that no number is taken wrongly and nothing is imported.
template <typename Read> ImportedRows withPhoneLibrary(Read read)
{
    try {
        return read();
    } catch (const PhoneLibraryMissing &missing) {
        throw ExchangeError{
            0, QStringLiteral("%1; hiçbir şey değiştirilmedi.").arg(missing.message())};
    }
}

ImportedRows readCsvContacts(ByteSource &bytes, const ImportOptions &options,
                             const ColumnAssignments &columns)
{
    ImportedRows result;
    CsvOptions csv = options.csv;
    if (!options.strict)
        csv.onSkippedRow = [&result](int line, const QString &reason) {
            result.summary.skipped.push_back({line, reason});
        };
    result.rows = contactsFromCsv(bytes, csv, result.summary, options.tableFields, columns);
    return result;
}

// The read file's counts in its summary. Nothing to add is an error (cards
// or rows that could not be read are named by the caller, with the summary).
ImportedRows counted(ImportedRows result)
{
    ImportSummary &summary = result.summary;
    summary.imported = int(result.rows.size());
    summary.read = summary.imported + summary.skippedEmpty + int(summary.skipped.size());
    if (result.rows.size() == 0 && summary.skipped.empty())
        throw ExchangeError{0, summary.read == 0
                                   ? QStringLiteral("dosyada kişi yok")
                                   : QStringLiteral("dosyadaki kişilerin saklanacak bilgisi yok")};
    return result;
}

void appendContacts(TClientDataSet &table, const ContactRows &contacts,
                    const ProgressCallback &progress, Duplicates duplicates, int *skipped)
{
    // Looked up before anything is appended, while the table is as it was read. Without the check,
    // a vector of false lets every row through.
    const std::vector<bool> repeated = duplicates == Duplicates::Skip
                                           ? findDuplicates(table, contacts)
                                           : std::vector<bool>(contacts.size());
    const long long total = static_cast<long long>(contacts.size());
    int left = 0;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        if (repeated[i])
            ++left;
        else
            table.appendRecord(contacts.at(i).fields);
        // Rows left out count too, so the last report reaches `total`: 10000 contacts report at
        // 4096, 8192 and 10000. No contacts, no report.
        const long long done = static_cast<long long>(i) + 1;
        if (progress && (done % 4096 == 0 || done == total))
            progress(done, total);
    }
    if (skipped)
        *skipped = left;
}

// Adds the contacts to the table file; `letGo`, when given, is emptied once
// they are in the table.
AppendResult appendRows(const QString &tablePath, const ContactRows &contacts, ContactRows *letGo,
                        const ProgressCallback &progress, Duplicates duplicates, int *skipped)
{
    TableFileLock lock;
    if (!lockForWriting(lock, tablePath))
        return AppendResult::HeldElsewhere;
    TClientDataSet table(contactTableName());
    configureContactTable(table);
    openContactTable(table, tablePath);
    appendContacts(table, contacts, progress, duplicates, skipped); // a throw writes nothing
    if (letGo)
        letGo->clear();
    if (table.changedSinceOpen()) // something was added
        saveKeepingVersion(table, tablePath);
    table.closeWithoutWriting();
    return AppendResult::Appended;
}

} // namespace

bool lockForWriting(TableFileLock &lock, const QString &path)
{
    const QDeadlineTimer deadline(lockPatienceMs);
    TableFileLock::Result result = lockContactFile(lock, path);
    while (result == TableFileLock::Result::HeldElsewhere && !deadline.hasExpired()) {
        QThread::msleep(50);
        result = lockContactFile(lock, path);
    }
    if (result == TableFileLock::Result::NoFile)
        throw EFOpenError(QStringLiteral("\"%1\" açılamadı").arg(path));
    return result == TableFileLock::Result::Acquired;
}

ImportedRows readContactRows(QByteArrayView bytes, const ImportOptions &options,
                             const ColumnAssignments &columns)
{
    if (options.format == ContactFormat::Csv) {
        MemoryBytes input(bytes);
        return readCsvContactRows(input, options, columns);
    }
    return withPhoneLibrary([&] {
        loadPhoneRulesFor(bytes.size());
        return counted(
            readVCardRows(bytes, {options.csv.encoding, options.strict}, options.tableFields));
    });
}

ImportedRows readCsvContactRows(ByteSource &input, const ImportOptions &options,
                                const ColumnAssignments &columns)
{
    return withPhoneLibrary([&] {
        loadPhoneRulesFor(input.size());
        return counted(readCsvContacts(input, options, columns));
    });
}

ImportedContacts readContacts(QByteArrayView bytes, const ImportOptions &options,
                              const ColumnAssignments &columns)
{
    const ImportedRows imported = readContactRows(bytes, options, columns);
    ImportedContacts result{{}, imported.summary};
    result.contacts.reserve(imported.rows.size());
    for (std::size_t i = 0; i < imported.rows.size(); ++i)
        result.contacts.push_back(imported.rows.values(i));
    return result;
}

AppendResult appendToTableFile(const QString &tablePath, const std::vector<ContactValues> &contacts,
                               const ProgressCallback &progress, Duplicates duplicates,
                               int *skipped)
{
    // Copied into rows so that both overloads share one path.
    ContactRows rows;
    for (const ContactValues &contact : contacts)
        rows.append(contact);
    return appendToTableFile(tablePath, rows, progress, duplicates, skipped);
}

AppendResult appendToTableFile(const QString &tablePath, const ContactRows &contacts,
                               const ProgressCallback &progress, Duplicates duplicates,
                               int *skipped)
{
    return appendRows(tablePath, contacts, nullptr, progress, duplicates, skipped);
}

AppendResult moveIntoTableFile(const QString &tablePath, ContactRows &contacts,
                               const ProgressCallback &progress, Duplicates duplicates,
                               int *skipped)
{
    return appendRows(tablePath, contacts, &contacts, progress, duplicates, skipped);
}
