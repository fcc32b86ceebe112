// Reads arbitrary bytes as a CSV file of contacts, as the import does (with
// the separator and encoding guessed); then writes the contacts as CSV again,
// which must read back as the same number of rows.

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
