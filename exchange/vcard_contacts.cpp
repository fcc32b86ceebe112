#include "exchange/vcard_contacts.h"

#include "exchange/vcard_mapping.h"

#include <exception>
#include <thread>

namespace {

struct Part {
    ImportedRows read;
    int lines = 0; // the lines of the part
    std::exception_ptr error;
};

void readPart(QByteArrayView bytes, const VCardReadOptions &options, Part &part)
{
    try {
        ContactRows &rows = part.read.rows;
        ImportSummary &summary = part.read.summary;
        rows.reserve(bytes.size()); // the fields take less than the cards
        VCardReader reader(bytes, options);
        while (const VCard *card = reader.next())
            if (auto contact = contactFromVCard(*card, summary))
                rows.append(*contact);
        summary.skipped = reader.skipped();
        part.lines = reader.nextLine() - 1;
    } catch (...) {
        part.error = std::current_exception();
    }
}

// Where a card starts in the second half of `bytes`; 0 when none does.
qsizetype secondHalf(QByteArrayView bytes)
{
    const qsizetype begin = bytes.indexOf("\nBEGIN:VCARD", bytes.size() / 2);
    return begin < 0 ? 0 : begin + 1;
}

// The second part's lines and contacts after the first's.
void join(Part &first, Part &second)
{
    ImportSummary &summary = first.read.summary;
    const ImportSummary &more = second.read.summary;
    summary.movedToNote += more.movedToNote;
    summary.cut += more.cut;
    summary.skippedEmpty += more.skippedEmpty;
    summary.skippedBinary += more.skippedBinary;
    summary.skippedOther += more.skippedOther;
    for (SkippedContact contact : more.skipped) {
        contact.line += first.lines;
        summary.skipped.push_back(contact);
    }
    first.read.rows.append(second.read.rows, first.lines);
}

} // namespace

ImportedRows readVCardRows(QByteArrayView bytes, const VCardReadOptions &options,
                           qsizetype partsAbove)
{
    const qsizetype middle = bytes.size() > partsAbove && !VCardReader::decodesWhole(bytes, options)
                                 ? secondHalf(bytes)
                                 : 0;
    Part first;
    if (middle == 0) {
        readPart(bytes, options, first);
    } else {
        Part second;
        std::thread other(readPart, bytes.sliced(middle), std::cref(options), std::ref(second));
        readPart(bytes.first(middle), options, first);
        other.join();
        if (!first.error && second.error) {
            try {
                std::rethrow_exception(second.error);
            } catch (ExchangeError &error) {
                error.line += error.line > 0 ? first.lines : 0;
                throw;
            }
        }
        if (!first.error)
            join(first, second);
    }
    if (first.error)
        std::rethrow_exception(first.error);
    return std::move(first.read);
}
