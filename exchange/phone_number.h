#pragma once

// A telephone number split for the table's pair of an area code and a number,
// read with libphonenumber (default region Türkiye):
// - a Turkish number becomes its area code with the leading 0 ("0532") and
//   its subscriber number ("1234567"); one without an area code (444 numbers)
//   goes whole into the number;
// - any other number its country code and area code where the library knows
//   them ("+44 7700" and "900123"; "+4933203" when the blank does not fit;
//   "+49" and the national number when the area code does not fit either);
// - a number the library does not know (a local number of another country,
//   "905-555-1234") stays as written in the number field when it fits there,
//   or without its blanks, dashes and brackets when only so it fits.
// A number that fits none of these, or is not a number at all (letters, too
// long, too short), is not split: it goes whole into the note. A stored
// number is never cut. A text longer than longestPhoneText is no number
// and never reaches the library, whose regular expressions take time that
// grows with the square of the text's length.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

inline constexpr qsizetype longestPhoneText = 64;

struct PhoneParts {
    QString areaCode;
    QString number;
    QString extension; // "105" of "0212 555 12 34 ext 105" or "... - 105"
};

enum class PhoneReading {
    // The common Turkish forms (+90, 0090 or 0 and ten digits) and plain
    // numbers of fewer than ten digits (a lone area code, a local number, a
    // 444 number) are read without the library's parser, and what the
    // library says of a number is remembered by its country code, length
    // and first digits, which decide it in the numbering plans (see
    // factsOf()); most Turkish numbers by their first three digits alone.
    Quick,
    // Every number through the library's parser and checks (for tests).
    LibraryOnly,
};

// The parts of `text` for an area-code field of `codeSize` and a number field
// of `numberSize` characters; nullopt when it does not fit or is no number.
std::optional<PhoneParts> splitPhoneNumber(const QString &text, int codeSize, int numberSize,
                                           PhoneReading reading = PhoneReading::Quick);

// A Turkish number in its common forms (+90, 0090 or 0 and ten digits, with
// blanks, dashes, dots, slashes and brackets) whose first digits make it
// valid, split straight from its bytes as splitPhoneNumber() splits it for
// fields it fits; nullopt for any other text.
struct TurkishNumberParts {
    std::array<char, 4> areaCode; // "0532"
    std::array<char, 7> number;   // "1234567"

    QByteArrayView areaCodeView() const { return {areaCode.data(), qsizetype(areaCode.size())}; }
    QByteArrayView numberView() const { return {number.data(), qsizetype(number.size())}; }
};
std::optional<TurkishNumberParts> quickTurkishNumber(QByteArrayView text);

// The numbers of a text that lists several separated by ';' ("0532 111 22
// 33;0212 444 55 66"), each a number as people write it; else the text
// alone ("tel:+90-212-555-1234;ext=105" is one number).
QStringList phoneNumbersIn(const QString &text);

// Loads the library's numbering plans (its first use compiles hundreds of
// regular expressions). An import calls it before reading, while memory is
// plenty: ICU crashes rather than fails when memory runs out in there.
// Throws PhoneLibraryMissing (phone_library.h), as splitPhoneNumber() does
// for a number that needs the library, when the library cannot be opened.
void loadPhoneNumberRules();
