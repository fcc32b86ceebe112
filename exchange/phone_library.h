#pragma once

// The phone rules module (phone_rules_module.h), opened the first time a
// number needs libphonenumber: a command that reads no such number never
// loads the library. The module is looked for beside the program (the
// build's programs, and those in an installation's program folder), then
// in the program folder seen from bin/ (velunor-aktar installed), then by
// its name through the program's RPATH (tests, benchmarks and fuzz targets
// in the build's subfolders). VELUNOR_PHONE_RULES_MODULE, when set, names
// it instead.

#include "exchange/phone_rules_module.h"
#include "platform/exceptions.h"

// The module cannot be opened: no number that needs the library is read.
// An import turns it into its error for the file (contact_import.cpp), so
// that nothing is imported rather than numbers read wrongly.
class PhoneLibraryMissing : public Exception {
    using Exception::Exception;
};

// The module, opened once for all threads; throws PhoneLibraryMissing (each
// time) when it cannot be opened.
const PhoneRulesModule &phoneLibrary();
