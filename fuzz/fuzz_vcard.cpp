// Reads arbitrary bytes as a vCard file and maps every card to a contact, as
// the import does; then writes each contact as a vCard again, which must
// read back as exactly one card.

#include "exchange/exchange_error.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<VCard> cards;
    try {
        cards = readVCards(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const ExchangeError &) {
        return 0;
    }
    ImportSummary summary;
    const VCardWriter writer(VCardVersion::V3);
    for (const VCard &card : cards) {
        const auto contact = contactFromVCard(card, summary);
        if (!contact)
            continue;
        QByteArray written;
        writer.write(ContactUtf8Copy(*contact).view(), written);
        try {
            if (readVCards(written).size() != 1)
                std::abort();
        } catch (const ExchangeError &) {
            std::abort(); // our own output must always read back
        }
    }
    return 0;
}
