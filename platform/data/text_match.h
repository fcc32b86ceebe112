#pragma once

// Whole-field comparison without regard to case, forgiving for Turkish: the
// four letters i, ı, İ and I all match each other, every other letter matches
// its capital (ç/Ç, ğ/Ğ, ö/Ö, ş/Ş, ü/Ü, ...), and blanks at the end of either
// side do not count.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

char32_t foldLetter(char32_t letter);

// No limit to the characters of a text compared.
constexpr int unlimitedText = -1;

// A constant folded once, then compared with many stored UTF-8 texts, each
// read up to `limit` characters (UTF-16 units; a character in two is read
// whole or not at all), as a field of that size holds it.
class FoldedText {
public:
    explicit FoldedText(const QString &text);
    bool matchesUtf8(const char *data, std::size_t size, int limit = unlimitedText) const;

    // 15 bits of the folded letters without the blanks at the end: a text
    // that matches has the constant's bits, so a text with other bits needs
    // no comparison.
    std::uint16_t bits() const;
    static std::uint16_t bitsOfUtf8(const char *data, std::size_t size, int limit = unlimitedText);

private:
    std::u32string folded_;
};
