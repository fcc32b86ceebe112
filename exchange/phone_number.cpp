#include "exchange/phone_number.h"

#include <phonenumbers/phonenumberutil.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

constexpr int turkey = 90;
const char *const defaultRegion = "TR";

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u'(' || c == u')';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits with blanks, dashes, dots, slashes and brackets, and a '+' first.
bool isWrittenNumber(const QString &text)
{
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c))
            digit = true;
        else if (!isSeparator(c) && !(c == u'+' && i == 0))
            return false;
    }
    return digit;
}

// A Turkish number in its common forms (+90, 0090 or 0 and ten digits), as
// the library's parser reads it: its ten national digits, or an empty text.
std::string turkishNationalDigits(const QString &text)
{
    if (!isWrittenNumber(text))
        return {};
    std::string digits;
    for (const QChar c : text)
        if (isAsciiDigit(c))
            digits += char(c.unicode());
    std::string national;
    if (text.startsWith(u'+') && digits.size() == 12 && digits.starts_with("90"))
        national = digits.substr(2);
    else if (!text.startsWith(u'+') && digits.size() == 14 && digits.starts_with("0090"))
        national = digits.substr(4);
    else if (!text.startsWith(u'+') && digits.size() == 11 && digits[0] == '0')
        national = digits.substr(1);
    return national.empty() || national[0] == '0' ? std::string() : national;
}

// What decides how a number is taken (see knownNumber()). Only what can
// decide is asked of the library: whether a number is possible only for
// numbers abroad, the area code's length (the dearest question) only for
// valid and possible ones.
struct NumberFacts {
    bool valid = false;
    bool possible = false;  // abroad: of a length the country's numbers have
    int areaCodeLength = 0; // of the national destination code; 0: none known
};

struct ReadNumber {
    int country = 0;
    std::string national; // the national significant number, leading zeros kept
    std::string extension;
    std::optional<PhoneNumber> parsed; // as the library's parser read it
};

NumberFacts askLibrary(const ReadNumber &read)
{
    PhoneNumber number;
    if (read.parsed) {
        number = *read.parsed;
    } else {
        number.set_country_code(read.country);
        number.set_national_number(std::stoull(read.national));
    }
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    NumberFacts facts;
    facts.valid = util.IsValidNumber(number);
    facts.possible = read.country != turkey && util.IsPossibleNumber(number);
    if (facts.valid || facts.possible)
        facts.areaCodeLength = util.GetLengthOfNationalDestinationCode(number);
    return facts;
}

// A number's country, length and first `digits` digits, in one key.
std::uint64_t startKey(const ReadNumber &read, std::size_t digits)
{
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < std::min(digits, read.national.size()); ++i)
        start = start * 11 + std::uint64_t(read.national[i] - '0' + 1);
    return std::uint64_t(read.country) << 40 | std::uint64_t(read.national.size()) << 32 | start;
}

// What the library said of numbers, by their country, length and first
// digits: a valid number speaks for those with its first five digits, an
// invalid one only for those with its first six (see factsOf()).
class KnownFacts {
public:
    const NumberFacts *find(const ReadNumber &read) const
    {
        if (const auto found = valid_.constFind(startKey(read, 5)); found != valid_.cend())
            return &*found;
        if (const auto found = invalid_.constFind(startKey(read, 6)); found != invalid_.cend())
            return &*found;
        return nullptr;
    }

    void remember(const ReadNumber &read, const NumberFacts &facts)
    {
        auto &known = facts.valid ? valid_ : invalid_;
        if (known.size() < 100000) // a bound for files of numbers from everywhere
            known.emplace(startKey(read, facts.valid ? 5 : 6), facts);
    }

private:
    // QHash: its look-ups cost a fraction of std::unordered_map's here.
    QHash<quint64, NumberFacts> valid_;
    QHash<quint64, NumberFacts> invalid_;
};

// What the library says of a number. Its checks run regular expressions
// over the numbering plan (tens of microseconds a number), so what it says
// is taken for the next numbers of the same country and length that start
// alike: the numbering plans give area codes and number ranges by their
// leading digits. A valid number speaks for those with its first five
// digits, an invalid one only for those with its first six (in Türkiye's
// plan, a few ranges are valid only in part beyond five digits, none beyond
// six). Where a plan went deeper, a number would be split or kept whole
// against the library's word, never cut.
NumberFacts factsOf(const ReadNumber &read, PhoneReading reading)
{
    if (reading == PhoneReading::LibraryOnly)
        return askLibrary(read);
    // Each thread looks in its own table without a lock; what one thread
    // learns from the library is shared, so that no number start is asked
    // twice when a large file is read in parts.
    thread_local KnownFacts ownFacts;
    static KnownFacts sharedFacts;
    static std::mutex sharedMutex;
    if (const NumberFacts *facts = ownFacts.find(read))
        return *facts;
    std::optional<NumberFacts> facts;
    {
        const std::lock_guard lock(sharedMutex);
        if (const NumberFacts *shared = sharedFacts.find(read))
            facts = *shared;
    }
    if (!facts) {
        facts = askLibrary(read);
        const std::lock_guard lock(sharedMutex);
        sharedFacts.remember(read, *facts);
    }
    ownFacts.remember(read, *facts);
    return *facts;
}

std::optional<ReadNumber> readNumber(const QString &text, PhoneReading reading)
{
    ReadNumber read;
    if (reading == PhoneReading::Quick) {
        read.national = turkishNationalDigits(text);
        if (!read.national.empty()) {
            read.country = turkey;
            return read;
        }
    }
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util.Parse(text.toStdString(), defaultRegion, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    util.GetNationalSignificantNumber(number, &read.national);
    read.country = number.country_code();
    read.extension = number.extension();
    read.parsed = number;
    return read;
}

// An extension as people write it after the number: "- 105", "/ 105",
// "dahili 105" (the library itself reads "ext 105", "x105", ";ext=105").
struct WrittenExtension {
    QString number;
    QString extension;
};
std::optional<WrittenExtension> writtenExtension(const QString &text)
{
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"(^(.*\d)\s*(?:-|/|\bdahili\b|\bdah\.)\s*(\d{1,6})$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return WrittenExtension{match.captured(1).trimmed(), match.captured(2)};
}

std::optional<PhoneParts> partsOf(const ReadNumber &read, const NumberFacts &facts, int codeSize,
                                  int numberSize)
{
    const int area = facts.areaCodeLength;
    const QString extension =
        read.extension.empty() ? QString() : QString::fromStdString(read.extension);
    const auto fits = [&](const QString &code, const QString &number) {
        return code.size() <= codeSize && number.size() <= numberSize;
    };
    if (read.country == turkey) {
        // Straight from the digits: the area code after a 0, and the rest.
        const qsizetype digits = qsizetype(read.national.size());
        const qsizetype split = std::min(qsizetype(area), digits);
        QString code;
        if (area > 0) {
            code.reserve(split + 1);
            code.append(u'0').append(QLatin1StringView(read.national.data(), split));
        }
        QString number = QString::fromLatin1(read.national.data() + split, digits - split);
        if (fits(code, number))
            return PhoneParts{std::move(code), std::move(number), extension};
        return std::nullopt;
    }
    const QString national = QString::fromStdString(read.national);
    const QString country = u'+' + QString::number(read.country);
    if (area > 0) {
        for (const QString &code :
             {country + u' ' + national.left(area), country + national.left(area)})
            if (fits(code, national.mid(area)))
                return PhoneParts{code, national.mid(area), extension};
    }
    if (fits(country, national))
        return PhoneParts{country, national, extension};
    return std::nullopt;
}

// The parts of a number the library knows: a valid one, or one of a
// possible length whose area code it can tell (such as the numbers kept
// for films, "+44 7700 900123", abroad). nullopt for any other.
std::optional<ReadNumber> knownNumber(const QString &text, PhoneReading reading, NumberFacts &facts)
{
    auto read = readNumber(text, reading);
    if (!read)
        return std::nullopt;
    facts = factsOf(*read, reading);
    // A number of Türkiye is written so only by those who mean it; ten
    // digits without a country code may be a local number of elsewhere.
    const bool abroad = read->country != turkey;
    if (facts.valid || (abroad && facts.possible && facts.areaCodeLength > 0))
        return read;
    return std::nullopt;
}

} // namespace

std::optional<PhoneParts> splitPhoneNumber(const QString &written, int codeSize, int numberSize,
                                           PhoneReading reading)
{
    QString text = written.trimmed();
    if (text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        text = text.mid(4).trimmed(); // a vCard 4.0 URI
    if (text.isEmpty())
        return std::nullopt;
    NumberFacts facts;
    auto known = knownNumber(text, reading, facts);
    if (!known) {
        if (const auto split = writtenExtension(text)) {
            known = knownNumber(split->number, reading, facts);
            if (known && facts.valid)
                known->extension = split->extension.toStdString();
            else
                known.reset();
        }
    }
    if (known)
        return partsOf(*known, facts, codeSize, numberSize);
    // A number of somewhere the library cannot tell, kept as it is written,
    // or without its blanks, dashes and brackets when only that fits.
    if (!isWrittenNumber(text))
        return std::nullopt;
    if (text.size() <= numberSize)
        return PhoneParts{QString(), text, QString()};
    QString compact = text;
    compact.removeIf(isSeparator);
    if (compact.size() <= numberSize)
        return PhoneParts{QString(), compact, QString()};
    return std::nullopt;
}

void loadPhoneNumberRules()
{
    PhoneNumberUtil::GetInstance();
}
