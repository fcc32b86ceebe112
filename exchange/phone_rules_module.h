#pragma once

// What the phone rules module (libvelunor-phone-rules.so, built from
// phone_rules_module.cpp) offers: the few questions asked of libphonenumber.
// Only the module links the library (with protobuf and abseil, ten shared
// libraries that take milliseconds to load), so that a command that reads
// no number never loads them; phone_library.h opens it the first time a
// number needs it. Both sides are built together, by the same compiler.

#include <cstdint>
#include <string>

// The fields of the library's PhoneNumber that its parser sets (without
// keeping the raw input), from which the module rebuilds an equal one.
struct PhoneNumberFields {
    int countryCode = 0;
    std::uint64_t nationalNumber = 0;
    bool italianLeadingZero = false;
    int numberOfLeadingZeros = 1; // the library's default; set only when not 1
    std::string extension;
};

// A number as the parser read it, with its national significant number
// (leading zeros kept).
struct ParsedPhoneNumber {
    PhoneNumberFields fields;
    std::string nationalSignificant;
};

// What decides how a number is taken: whether it is valid, whether it is
// of a possible length (asked only for numbers abroad), and the length of
// its national destination code (asked only of valid or possible ones; 0:
// none known).
struct PhoneNumberFacts {
    bool valid = false;
    bool possible = false;
    int areaCodeLength = 0;
};

struct PhoneRulesModule {
    // Sets up the library's numbering plans (its first use compiles
    // hundreds of regular expressions).
    void (*loadRules)();
    // Parses `text` with `region` as the default; false when it is no number.
    bool (*parse)(const std::string &text, const char *region, ParsedPhoneNumber &parsed);
    // What the library says of the number; `abroad` asks whether it is possible.
    PhoneNumberFacts (*factsOf)(const PhoneNumberFields &number, bool abroad);
};

// The name of the module's one PhoneRulesModule, for dlsym().
inline constexpr const char *phoneRulesModuleSymbol = "velunorPhoneRulesModule";
