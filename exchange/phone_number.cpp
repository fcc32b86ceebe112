#include "exchange/phone_number.h"
#include "exchange/phone_library.h"
#include "exchange/turkish_number_starts.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace {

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
bool isWrittenNumber(QStringView text)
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

// The ASCII digits of a number written with blanks, dashes, dots, slashes
// and brackets and a '+' first, when it has at most as many as the longest
// form read without the library's parser.
struct WrittenDigits {
    std::array<char, 14> digits{}; // the most any of these forms has
    std::size_t count = 0;
    bool plus = false;

    std::string_view view() const { return {digits.data(), count}; }
};

QChar charAt(QStringView text, qsizetype i)
{
    return text[i];
}

// A byte beyond ASCII stands for a character that is no digit nor separator.
QChar charAt(QByteArrayView text, qsizetype i)
{
    return QChar(char16_t(static_cast<unsigned char>(text[i])));
}

// Of a QStringView or of a QByteArrayView.
template <typename Text> std::optional<WrittenDigits> writtenDigits(Text text)
{
    WrittenDigits written;
    written.plus = !text.isEmpty() && charAt(text, 0) == u'+';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = charAt(text, i);
        if (isAsciiDigit(c)) {
            if (written.count == written.digits.size())
                return std::nullopt;
            written.digits[written.count++] = char(c.unicode());
        } else if (!isSeparator(c) && !(c == u'+' && i == 0)) {
            return std::nullopt;
        }
    }
    return written;
}

// A Turkish number in its common forms (+90, 0090 or 0 and ten digits), as
// the library's parser reads it: true, with its ten national digits.
bool readTurkishNumber(const WrittenDigits &written, std::string &national)
{
    const std::string_view all = written.view();
    const std::string_view prefix = written.plus ? "90" : all.size() == 14 ? "0090" : "0";
    if (all.size() != prefix.size() + 10 || !all.starts_with(prefix) || all[prefix.size()] == '0')
        return false;
    national.assign(all.substr(prefix.size()));
    return true;
}

// How the parser reads a number of fewer than ten digits without a '+'.
enum class ShortNumber {
    NotDecided, // none such, or one that starts with 00 (a call abroad)
    Uan,        // a 444 number: seven digits from 444, or eight from 0444,
                // or nine from 90444 (after Türkiye's country code)
    NoneKnown,  // of Türkiye, and of no type of its numbering plan
};

// Türkiye's numbers have ten national digits but the 444 numbers' seven
// (the parser drops a leading 0, or a leading 90 as the country code, when
// seven digits are left), so a shorter plain number is decided by its first
// digits without the parser. Checked against the library for every length
// and start by the mapping's tests.
ShortNumber readShortNumber(const WrittenDigits &written, std::string &national)
{
    const std::string_view all = written.view();
    if (written.plus || all.empty() || all.size() >= 10 || all.starts_with("00"))
        return ShortNumber::NotDecided;
    const std::string_view rest = all.size() == 9 && all.starts_with("90") ? all.substr(2)
                                  : all.starts_with('0')                   ? all.substr(1)
                                                                           : all;
    if (rest.size() == 7 && rest.starts_with("444")) {
        national.assign(rest);
        return ShortNumber::Uan;
    }
    return ShortNumber::NoneKnown;
}

// What decides how a number is taken (see readKnownNumber()). Only what can
// decide is asked of the library: whether a number is possible only for
// numbers abroad, the area code's length (the dearest question) only for
// valid and possible ones.
using NumberFacts = PhoneNumberFacts;

struct ReadNumber {
    int country = 0;
    std::string national; // the national significant number, leading zeros kept
    std::string extension;
    std::optional<PhoneNumberFields> parsed; // as the library's parser read it
};

NumberFacts askLibrary(const ReadNumber &read)
{
    PhoneNumberFields number;
    if (read.parsed) {
        number = *read.parsed;
    } else {
        number.countryCode = read.country;
        number.nationalNumber = std::stoull(read.national);
    }
    return phoneLibrary().factsOf(number, read.country != turkey);
}

// The keys a number's facts are looked up and kept by: its country, its
// length and its first five digits for a valid answer abroad, six for any
// other (a digit counts one more than its value, so that 0 is told from
// none).
struct StartKeys {
    explicit StartKeys(const ReadNumber &read)
    {
        const std::string &digits = read.national;
        const auto value = [](char digit) { return std::uint64_t(digit - '0' + 1); };
        std::uint64_t start = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(5, digits.size()); ++i)
            start = start * 11 + value(digits[i]);
        const std::uint64_t country = std::uint64_t(read.country) << 40;
        const std::uint64_t head = country | std::uint64_t(digits.size()) << 32;
        ofInvalid = digits.size() > 5 ? head | (start * 11 + value(digits[5])) : head | start;
        ofValid = read.country == turkey ? ofInvalid : head | start;
    }
    std::uint64_t ofValid;
    std::uint64_t ofInvalid;
};

// What the library said of numbers, by their country, length and first
// digits: a valid number abroad speaks for those with its first five
// digits, any other only for those with its first six (see factsOf()).
class KnownFacts {
public:
    const NumberFacts *find(const StartKeys &keys) const
    {
        if (const auto found = valid_.constFind(keys.ofValid); found != valid_.cend())
            return &*found;
        if (const auto found = invalid_.constFind(keys.ofInvalid); found != invalid_.cend())
            return &*found;
        return nullptr;
    }

    void remember(const StartKeys &keys, const NumberFacts &facts)
    {
        auto &known = facts.valid ? valid_ : invalid_;
        if (known.size() < 100000) // a bound for files of numbers from everywhere
            known.emplace(facts.valid ? keys.ofValid : keys.ofInvalid, facts);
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
// leading digits. A valid number abroad speaks for those with its first
// five digits, any other only for those with its first six (in Türkiye's
// plan, a few ranges are valid only in part beyond five digits, none beyond
// six). Where a plan abroad went deeper (the United Kingdom's 0800 1111 is
// valid, 0800 1191 is not), a number would be split or kept whole against
// the library's word, never cut. Most Turkish numbers are decided by their
// first three digits, without the library (see turkishStartOf()).
NumberFacts factsOf(const ReadNumber &read, PhoneReading reading)
{
    if (reading == PhoneReading::LibraryOnly)
        return askLibrary(read);
    if (read.country == turkey && read.national.size() == 10 && read.national[0] != '0') {
        switch (turkishStartOf(read.national)) {
        case TurkishStart::Valid:
            return {.valid = true, .possible = false, .areaCodeLength = 3};
        case TurkishStart::Invalid:
            return {};
        case TurkishStart::PartlyValid:
            break;
        }
    }
    // Each thread looks in its own table without a lock; what one thread
    // learns from the library is shared, so that no number start is asked
    // twice when a large file is read in parts.
    thread_local KnownFacts ownFacts;
    static KnownFacts sharedFacts;
    static std::mutex sharedMutex;
    const StartKeys keys(read);
    if (const NumberFacts *facts = ownFacts.find(keys))
        return *facts;
    std::optional<NumberFacts> facts;
    {
        const std::lock_guard lock(sharedMutex);
        if (const NumberFacts *shared = sharedFacts.find(keys))
            facts = *shared;
    }
    if (!facts) {
        facts = askLibrary(read);
        const std::lock_guard lock(sharedMutex);
        sharedFacts.remember(keys, *facts);
    }
    ownFacts.remember(keys, *facts);
    return *facts;
}

// Reads `text` into `read` (all of it set anew); false when it is no number
// or, read the quick way, one the library would know of no type.
bool readNumber(QStringView text, PhoneReading reading, ReadNumber &read)
{
    read.extension.clear();
    read.parsed.reset();
    if (reading == PhoneReading::Quick) {
        if (const auto written = writtenDigits(text)) {
            if (readTurkishNumber(*written, read.national)) {
                read.country = turkey;
                return true;
            }
            switch (readShortNumber(*written, read.national)) {
            case ShortNumber::Uan:
                read.country = turkey;
                return true;
            case ShortNumber::NoneKnown:
                return false; // taken as written (see partsAsWritten())
            case ShortNumber::NotDecided:
                break;
            }
        }
    }
    ParsedPhoneNumber parsed;
    if (!phoneLibrary().parse(text.toUtf8().toStdString(), defaultRegion, parsed))
        return false;
    read.national = std::move(parsed.nationalSignificant);
    read.country = parsed.fields.countryCode;
    read.extension = parsed.fields.extension;
    read.parsed = std::move(parsed.fields);
    return true;
}

// A number with what the library says of it.
struct KnownNumber {
    ReadNumber read;
    NumberFacts facts;
};

// Reads a number the library knows into `known`: a valid one, or one of a
// possible length whose area code it can tell (such as the numbers kept
// for films, "+44 7700 900123", abroad). False for any other.
bool readKnownNumber(QStringView text, PhoneReading reading, KnownNumber &known)
{
    if (!readNumber(text, reading, known.read))
        return false;
    known.facts = factsOf(known.read, reading);
    // A number of Türkiye is written so only by those who mean it; ten
    // digits without a country code may be a local number of elsewhere.
    const bool abroad = known.read.country != turkey;
    const NumberFacts &facts = known.facts;
    return facts.valid || (abroad && facts.possible && facts.areaCodeLength > 0);
}

// An extension as people write it after the number: "- 105", "/ 105",
// "dahili 105" (the library itself reads "ext 105", "x105", ";ext=105").
struct WrittenExtension {
    QString number;
    QString extension;
};

// Whether `text` has what a written extension needs before its digits: a
// dash, a slash or a word. Most numbers have none, and are spared the
// regular expression.
bool mayHaveWrittenExtension(QStringView text)
{
    return std::ranges::any_of(text, [](QChar c) {
        return !isAsciiDigit(c) && c != u' ' && c != u'.' && c != u'(' && c != u')' && c != u'+';
    });
}

std::optional<WrittenExtension> writtenExtension(QStringView text)
{
    if (!mayHaveWrittenExtension(text))
        return std::nullopt;
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"(^(.*\d)\s*(?:-|/|\bdahili\b|\bdah\.)\s*(\d{1,6})$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return WrittenExtension{match.captured(1).trimmed(), match.captured(2)};
}

// Reads a valid number followed by an extension as people write it.
bool readWithWrittenExtension(QStringView text, PhoneReading reading, KnownNumber &known)
{
    const auto split = writtenExtension(text);
    if (!split || !readKnownNumber(split->number, reading, known) || !known.facts.valid)
        return false;
    known.read.extension = split->extension.toStdString();
    return true;
}

// ASCII digits as a text, after a '0' when `leadingZero`.
QString digitText(std::string_view digits, bool leadingZero = false)
{
    QString text(qsizetype(digits.size()) + (leadingZero ? 1 : 0), Qt::Uninitialized);
    QChar *out = text.data();
    if (leadingZero)
        *out++ = u'0';
    for (const char digit : digits)
        *out++ = QLatin1Char(digit);
    return text;
}

// A Turkish area code with its leading 0 ("0532"). The three-digit ones
// repeat from number to number: each thread builds each once and hands out
// copies of it (shared, not built again).
QString areaCodeText(std::string_view digits)
{
    if (digits.size() != 3)
        return digitText(digits, true);
    std::size_t index = 0;
    for (const char digit : digits)
        index = index * 10 + std::size_t(digit - '0');
    thread_local std::array<QString, 1000> built;
    QString &text = built[index];
    if (text.isNull())
        text = digitText(digits, true);
    return text;
}

std::optional<PhoneParts> partsOf(const KnownNumber &known, int codeSize, int numberSize)
{
    const ReadNumber &read = known.read;
    const int area = known.facts.areaCodeLength;
    const QString extension =
        read.extension.empty() ? QString() : QString::fromStdString(read.extension);
    const auto fits = [&](const QString &code, const QString &number) {
        return code.size() <= codeSize && number.size() <= numberSize;
    };
    if (read.country == turkey) {
        // Straight from the digits: the area code after a 0, and the rest.
        const std::string_view digits = read.national;
        const std::size_t split = area > 0 ? std::min(std::size_t(area), digits.size()) : 0;
        QString code = area > 0 ? areaCodeText(digits.substr(0, split)) : QString();
        QString number = digitText(digits.substr(split));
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

// A number of somewhere the library cannot tell, kept as it is written,
// or without its blanks, dashes and brackets when only that fits.
std::optional<PhoneParts> partsAsWritten(QStringView text, int numberSize)
{
    if (!isWrittenNumber(text))
        return std::nullopt;
    if (text.size() <= numberSize)
        return PhoneParts{QString(), text.toString(), QString()};
    QString compact = text.toString();
    compact.removeIf(isSeparator);
    if (compact.size() <= numberSize)
        return PhoneParts{QString(), compact, QString()};
    return std::nullopt;
}

// The number in a field: without the blanks around it, nor the "tel:" of a
// vCard 4.0 URI.
QStringView numberText(const QString &written)
{
    const QStringView text = QStringView(written).trimmed();
    // The colon rules out nearly every number before the case-blind compare.
    if (text.size() >= 4 && text[3] == u':' &&
        text.startsWith(QLatin1StringView("tel:"), Qt::CaseInsensitive))
        return text.sliced(4).trimmed();
    return text;
}

} // namespace

std::optional<PhoneParts> splitPhoneNumber(const QString &written, int codeSize, int numberSize,
                                           PhoneReading reading)
{
    const QStringView text = numberText(written);
    if (text.isEmpty() || text.size() > longestPhoneText)
        return std::nullopt;
    KnownNumber known;
    if (readKnownNumber(text, reading, known) || readWithWrittenExtension(text, reading, known))
        return partsOf(known, codeSize, numberSize);
    return partsAsWritten(text, numberSize);
}

QStringList phoneNumbersIn(const QString &text)
{
    if (!text.contains(u';'))
        return {text};
    QStringList numbers = text.split(u';', Qt::SkipEmptyParts);
    for (QString &number : numbers)
        number = number.trimmed();
    numbers.removeAll(QString());
    const bool each = numbers.size() > 1 && std::ranges::all_of(numbers, [](const QString &n) {
                          return isWrittenNumber(numberText(n)) && n.size() <= longestPhoneText;
                      });
    return each ? numbers : QStringList{text};
}

std::optional<TurkishNumberParts> quickTurkishNumber(QByteArrayView text)
{
    const auto written = text.size() <= longestPhoneText ? writtenDigits(text) : std::nullopt;
    std::string national;
    if (!written || !readTurkishNumber(*written, national) ||
        turkishStartOf(national) != TurkishStart::Valid)
        return std::nullopt;
    TurkishNumberParts parts;
    parts.areaCode[0] = '0';
    std::copy_n(national.begin(), 3, parts.areaCode.begin() + 1);
    std::copy_n(national.begin() + 3, 7, parts.number.begin());
    return parts;
}

void loadPhoneNumberRules()
{
    phoneLibrary().loadRules();
}
