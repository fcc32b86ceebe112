/*
 * Turns the bytes of a vCard file into table rows, on two threads when the file is large.
 * secondHalf() finds a card border near the middle, readPart() reads each side into a Part of its
 * own, and join() puts the second's results behind the first's. The threads share only the input,
 * the options and the field list, which they just read. Line numbers of the second part start
 * again at 1, so they are moved on by the first part's lines.
 */
#include "exchange/vcard_contacts.h"

#include "exchange/vcard_mapping.h"
#include "exchange/vcard_plain_card.h"

#include <exception>
#include <thread>
#include <utility>

namespace {

// Written by one thread alone; `second` is looked at only after that thread has been joined.
struct Part {
    ImportedRows read;
    int lines = 0; // the lines of the part
    std::exception_ptr error;
};

// `room`: the bytes to reserve for the rows, which take less than the cards.
void readPart(QByteArrayView bytes, const VCardReadOptions &options, const QList<FieldDef> &fields,
              qsizetype room, Part &part)
{
    try {
        ContactRows &rows = part.read.rows;
        ImportSummary &summary = part.read.summary;
        rows.reserve(room); // only what is written to takes memory
        VCardReader reader(bytes, options);
        PlainCardMapper plainCards(fields);
        // The plain mapper gets each card first; one it declines goes through the general mapping,
        // which may give no contact and so no row.
        while (const VCard *card = reader.next())
            if (!plainCards.append(*card, summary, rows))
                if (auto contact = contactFromVCard(*card, summary, fields))
                    rows.append(*contact);
        summary.skipped = reader.skipped();
        summary.skippedLines = reader.skippedLines();
        part.lines = reader.nextLine() - 1;
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is carried back to
        // readVCardRows().
        part.error = std::current_exception();
    }
}

// Where a card starts in the second half of `bytes`, right after the end of
// another (not a card nested in an AGENT); 0 when none does.
qsizetype secondHalf(QByteArrayView bytes)
{
    qsizetype begin = bytes.size() / 2;
    while ((begin = bytes.indexOf("\nBEGIN:VCARD", begin)) >= 0) {
        QByteArrayView before = bytes.first(begin);
        while (before.endsWith('\n') || before.endsWith('\r'))
            before.chop(1);
        // A nested card follows its AGENT line instead of an END:VCARD, and cutting there would
        // tear the outer card apart.
        if (before.endsWith("END:VCARD"))
            return begin + 1;
        ++begin;
    }
    return 0;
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
    for (const auto &[from, to] : {std::pair{&more.skipped, &summary.skipped},
                                   std::pair{&more.skippedLines, &summary.skippedLines}})
        for (SkippedContact contact : *from) {
            contact.line += first.lines;
            to->push_back(contact);
        }
    first.read.rows.append(second.read.rows, first.lines);
}

} // namespace

ImportedRows readVCardRows(QByteArrayView bytes, const VCardReadOptions &options,
                           const QList<FieldDef> &fields, qsizetype partsAbove)
{
    const qsizetype middle = bytes.size() > partsAbove && !VCardReader::decodesWhole(bytes, options)
                                 ? secondHalf(bytes)
                                 : 0;
    Part first;
    if (middle == 0) {
        readPart(bytes, options, fields, bytes.size(), first);
    } else {
        Part second;
        std::thread other(readPart, bytes.sliced(middle), std::cref(options), std::cref(fields),
                          bytes.size() - middle, std::ref(second));
        readPart(bytes.first(middle), options, fields, bytes.size(), first); // room for both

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
