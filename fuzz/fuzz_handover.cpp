// Reads arbitrary bytes as the contacts an import hands to the open window,
// whole and in small pieces, which must end alike; the contacts of a
// complete message, handed over again, must read back the same.

#include "app/handover_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

HandoverReader readInPieces(QByteArrayView bytes, qsizetype piece)
{
    HandoverReader reader;
    while (!bytes.isEmpty() && reader.state() == HandoverReader::State::Reading) {
        const qsizetype size = std::min(piece, bytes.size());
        reader.take(bytes.first(size));
        bytes = bytes.sliced(size);
    }
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    HandoverReader whole;
    whole.take(bytes);
    const HandoverReader pieces = readInPieces(bytes, 7);
    if (whole.state() != pieces.state())
        std::abort();
    const auto contacts = whole.contacts();
    if (!contacts)
        return 0;
    HandoverReader again;
    again.take(handoverMessage(contacts->rows, contacts->keepDuplicates));
    const auto back = again.contacts();
    if (!back || back->rows.size() != contacts->rows.size() ||
        back->keepDuplicates != contacts->keepDuplicates)
        std::abort();
    for (std::size_t i = 0; i < back->rows.size(); ++i)
        if (back->rows.at(i).fields != contacts->rows.at(i).fields)
            std::abort();
    return 0;
}
