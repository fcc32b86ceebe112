#pragma once

// What libphonenumber finds of Türkiye's ten-digit national numbers, by their
// first three digits: in its numbering plan nearly every start is either
// valid for all its numbers (an area code, a mobile operator, 0850) or for
// none, and the area code of a valid one is those three digits. Decided so,
// a common Turkish number needs neither the library's checks nor its set-up.
// Checked against the library for every start of five digits, and of six
// where only some numbers are valid, by the mapping's tests.

#include <string_view>

enum class TurkishStart {
    Valid,       // every number that starts so
    PartlyValid, // some (561 61, 592 21x): only the library can tell
    Invalid,     // none
};

// `national`: ten digits, the first not 0.
TurkishStart turkishStartOf(std::string_view national);
