// Reads arbitrary bytes as a telephone number the way an import does, and
// the way that asks libphonenumber's parser and checks of every number: both
// must split it alike for either pair of fields. Only numbers read in
// Türkiye's numbering plan are compared (no '+', no 00 before a country
// code): what the quick way remembers of a number abroad speaks for the
// next ones that start alike, which some plans abroad do not bear out
// (the United Kingdom's 0800 1111 is valid, 0800 1191 is not).

#include "exchange/phone_number.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool readInTurkeysPlan(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c == u'+')
            return false;
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return !digits.startsWith(QLatin1StringView("00"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!readInTurkeysPlan(text))
        return 0;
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
