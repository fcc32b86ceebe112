#pragma once

// The phone rules module (phone_rules_module.h), opened the first time a
// number needs libphonenumber: a command that reads no such number never
// loads the library. The module is opened by its name through the
// programs' RPATH (the build folder in a build, the program folder of an
// installation; see the top CMakeLists.txt), or from the path in
// VELUNOR_PHONE_RULES_MODULE when that is set.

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
