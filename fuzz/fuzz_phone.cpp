// Reads arbitrary bytes as a telephone number the way an import does, and
// the way that asks libphonenumber's parser and checks of every number: both
// must split it alike for either pair of fields.

#include "exchange/phone_number.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const auto &[codeSize, numberSize] : {std::pair{8, 12}, std::pair{9, 15}}) {
        const auto quick = splitPhoneNumber(text, codeSize, numberSize, PhoneReading::Quick);
        const auto library =
            splitPhoneNumber(text, codeSize, numberSize, PhoneReading::LibraryOnly);
        if (quick.has_value() != library.has_value() ||
            (quick && (quick->areaCode != library->areaCode || quick->number != library->number ||
                       quick->extension != library->extension)))
            std::abort(); // the quick reading split it otherwise
    }
    return 0;
}
