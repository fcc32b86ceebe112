// Reads arbitrary bytes as a CSV file of contacts, as the import does (with
// the separator and encoding guessed), and again building every row the long
// way, which must give the same contacts and summary, and again in small
// pieces, which must give the same as the bytes read in one; then writes the
// contacts as CSV again, which must read back as the same number of rows.

#include "exchange/csv_mapping.h"
#include "exchange/csv_writer.h"
#include "exchange/exchange_error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The bytes in pieces of one size.
class SmallPieces : public MemoryBytes {
public:
    SmallPieces(QByteArrayView bytes, qsizetype size) : MemoryBytes(bytes), size_(size) {}
    qsizetype read(char *into, qsizetype room) override
    {
        return MemoryBytes::read(into, std::min(room, size_));
    }

private:
    qsizetype size_;
};

} // namespace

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
    ImportSummary piecesSummary;
    SmallPieces pieces(bytes, size > 0 ? 1 + data[0] % 7 : 1);
    const ContactRows inPieces = contactsFromCsv(pieces, {}, piecesSummary);
    if (inPieces.size() != contacts.size() || piecesSummary.text() != summary.text())
        std::abort();
    for (std::size_t i = 0; i < contacts.size(); ++i)
        if (inPieces.encoded(i) != contacts.encoded(i))
            std::abort(); // the pieces were read otherwise than the whole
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
