// Reads arbitrary bytes as a CSV file of contacts, as the import does (with
// the separator and encoding guessed), and again building every row the long
// way, which must give the same contacts and summary; then writes the
// contacts as CSV again, which must read back as the same number of rows.

#include "exchange/csv_mapping.h"
#include "exchange/csv_writer.h"
#include "exchange/exchange_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ImportSummary summary;
    ContactRows contacts;
    try {
        contacts = contactsFromCsv(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), {}, summary);
    } catch (const ExchangeError &) {
        return 0;
    }
    ImportSummary builtSummary;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ContactRows built =
        contactsFromCsv(bytes, {}, builtSummary, contactFields(), {}, RowPath::AlwaysBuilt);
    if (built.size() != contacts.size() || builtSummary.text() != summary.text())
        std::abort();
    for (std::size_t i = 0; i < contacts.size(); ++i)
        if (built.at(i).fields != contacts.at(i).fields)
            std::abort(); // the short way for plain rows gave another contact
    const CsvWriter writer;
    QByteArray written;
    writer.writeStart(written);
    for (std::size_t i = 0; i < contacts.size(); ++i)
        writer.write(contacts.at(i), written);
    try {
        ImportSummary again;
        if (contactsFromCsv(written, {}, again).size() != contacts.size())
            std::abort();
    } catch (const ExchangeError &) {
        std::abort(); // our own output must always read back
    }
    return 0;
}
