#include "exchange/phone_number.h"

#include <phonenumbers/phonenumberutil.h>

#include <QRegularExpression>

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

struct NumberFacts {
    bool valid = false;
    int areaCodeLength = 0; // of the national destination code; 0: none known
};

// What the library says of a number. Its checks run regular expressions
// over the numbering plan (some ten microseconds a number), so an import
// of many numbers asks once for each start of a number.
NumberFacts factsOf(const PhoneNumber &number, const std::string &national, PhoneReading reading)
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    const auto ask = [&] {
        return NumberFacts{util.IsValidNumber(number),
                           util.GetLengthOfNationalDestinationCode(number)};
    };
    if (reading == PhoneReading::LibraryOnly)
        return ask();
    thread_local std::unordered_map<std::string, NumberFacts> known;
    const std::string key = std::to_string(number.country_code()) + ':' +
                            std::to_string(national.size()) + ':' + national.substr(0, 6);
    const auto found = known.find(key);
    if (found != known.end())
        return found->second;
    if (known.size() > 100000)
        known.clear(); // a bound for files of numbers from everywhere
    return known.emplace(key, ask()).first->second;
}

struct ReadNumber {
    PhoneNumber number;
    std::string national; // the national significant number, leading zeros kept
};

std::optional<ReadNumber> readNumber(const QString &text, PhoneReading reading)
{
    ReadNumber read;
    if (reading == PhoneReading::Quick) {
        read.national = turkishNationalDigits(text);
        if (!read.national.empty()) {
            read.number.set_country_code(turkey);
            read.number.set_national_number(std::stoull(read.national));
            return read;
        }
    }
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    if (util.Parse(text.toStdString(), defaultRegion, &read.number) !=
        PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    util.GetNationalSignificantNumber(read.number, &read.national);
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
    static const QRegularExpression pattern(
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
    const QString national = QString::fromStdString(read.national);
    const int area = facts.areaCodeLength;
    const QString extension = QString::fromStdString(read.number.extension());
    const auto fits = [&](const QString &code, const QString &number) {
        return code.size() <= codeSize && number.size() <= numberSize;
    };
    if (read.number.country_code() == turkey) {
        const QString code = area > 0 ? u'0' + national.left(area) : QString();
        if (fits(code, national.mid(area)))
            return PhoneParts{code, national.mid(area), extension};
        return std::nullopt;
    }
    const QString country = u'+' + QString::number(read.number.country_code());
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
    const auto read = readNumber(text, reading);
    if (!read)
        return std::nullopt;
    facts = factsOf(read->number, read->national, reading);
    const bool possible = PhoneNumberUtil::GetInstance()->IsPossibleNumber(read->number);
    // A number of Türkiye is written so only by those who mean it; ten
    // digits without a country code may be a local number of elsewhere.
    const bool abroad = read->number.country_code() != turkey;
    if (facts.valid || (abroad && possible && facts.areaCodeLength > 0))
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
                known->number.set_extension(split->extension.toStdString());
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
