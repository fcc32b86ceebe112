// Reads arbitrary bytes as a vCard file and maps every card to a contact, as
// the import does (cards that cannot be read are skipped); a card the short
// way for plain cards takes must give the same contact and counts. Then
// writes each contact as a vCard again, which must read back, strictly, as
// exactly one card.

#include "exchange/exchange_error.h"
#include "exchange/vcard_mapping.h"
#include "exchange/vcard_plain_card.h"
#include "exchange/vcard_reader.h"
#include "exchange/vcard_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int cardsIn(const QByteArray &bytes)
{
    VCardReader reader(bytes, {std::nullopt, true});
    int cards = 0;
    while (reader.next())
        ++cards;
    return cards;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ImportSummary summary;
    const VCardWriter writer(VCardVersion::V3);
    try {
        VCardReader reader(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
        PlainCardMapper plainCards;
        while (const VCard *card = reader.next()) {
            ImportSummary plainSummary = summary;
            ContactRows plain;
            const bool taken = plainCards.append(*card, plainSummary, plain);
            const auto contact = contactFromVCard(*card, summary);
            if (taken && (!contact || plain.values(0).texts != contact->texts ||
                          plainSummary.text() != summary.text()))
                std::abort(); // the short way gave another contact
            if (!contact)
                continue;
            QByteArray written;
            writer.write(ContactUtf8Copy(*contact).view(), written);
            try {
                if (cardsIn(written) != 1)
                    std::abort();
            } catch (const ExchangeError &) {
                std::abort(); // our own output must always read back
            }
        }
    } catch (const ExchangeError &) {
        return 0; // no card at all
    }
    return 0;
}
