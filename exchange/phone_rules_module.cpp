// The phone rules module: the only code that calls libphonenumber (see
// phone_rules_module.h).

#include "exchange/phone_rules_module.h"

#include <phonenumbers/phonenumberutil.h>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

void loadRules()
{
    PhoneNumberUtil::GetInstance();
}

// Gives false when the library finds no number, with `parsed` left untouched, so a caller reads it
// only after true.
bool parse(const std::string &text, const char *region, ParsedPhoneNumber &parsed)
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util.Parse(text, region, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    // Emptied first, so that a `parsed` used for an earlier number keeps none of its digits.
    parsed.nationalSignificant.clear();
    util.GetNationalSignificantNumber(number, &parsed.nationalSignificant);
    PhoneNumberFields &fields = parsed.fields;
    fields.countryCode = number.country_code();
    fields.nationalNumber = number.national_number();
    fields.italianLeadingZero = number.italian_leading_zero();
    fields.numberOfLeadingZeros = number.number_of_leading_zeros();
    fields.extension = number.extension();
    return true;
}

// The PhoneNumber the parser gave: the parser sets the leading zeros' two
// fields only for a number that has them, the extension only when written.
PhoneNumber phoneNumberOf(const PhoneNumberFields &fields)
{
    PhoneNumber number;
    number.set_country_code(fields.countryCode);
    number.set_national_number(fields.nationalNumber);
    if (fields.italianLeadingZero)
        number.set_italian_leading_zero(true);
    // 1 is the field's default, yet setting it would still mark the field as present, and the
    // rebuilt number would differ from the parsed one.
    if (fields.numberOfLeadingZeros != 1)
        number.set_number_of_leading_zeros(fields.numberOfLeadingZeros);
    if (!fields.extension.empty())
        number.set_extension(fields.extension);
    return number;
}

// Rebuilds the number from its plain fields, so that no library type crosses the module's border.
// `possible` stays false unless `abroad` is set, and areaCodeLength stays 0 for a number neither
// valid nor possible.
PhoneNumberFacts factsOf(const PhoneNumberFields &fields, bool abroad)
{
    const PhoneNumber number = phoneNumberOf(fields);
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    PhoneNumberFacts facts;
    facts.valid = util.IsValidNumber(number);
    facts.possible = abroad && util.IsPossibleNumber(number);
    if (facts.valid || facts.possible)
        facts.areaCodeLength = util.GetLengthOfNationalDestinationCode(number);
    return facts;
}

} // namespace

// C linkage keeps the name unmangled, as dlsym() looks it up by phoneRulesModuleSymbol: rename
// both together. The functions stand in the order of the struct's fields.
extern "C" __attribute__((visibility("default")))
const PhoneRulesModule velunorPhoneRulesModule{loadRules, parse, factsOf};
