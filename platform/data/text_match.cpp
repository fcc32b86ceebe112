#include "platform/data/text_match.h"

#include "platform/data/utf8_text.h"

#include <QChar>
#include <QList>

#include <array>

namespace {

bool isBlank(char32_t c)
{
    return c < 0x80 ? (c == ' ' || (c >= '\t' && c <= '\r')) : QChar::isSpace(c);
}

// The UTF-16 units of a character.
int unitsOf(char32_t c)
{
    return c >= 0x10000 ? 2 : 1;
}

// Latin letters, the Turkish ones among them, looked up without a call.
const std::array<char32_t, 0x180> &latinFolds()
{
    static const std::array<char32_t, 0x180> table = [] {
        std::array<char32_t, 0x180> folds{};
        for (char32_t c = 0; c < folds.size(); ++c)
            folds[c] = QChar::toUpper(c);
        folds[0x131] = 'I'; // ı
        folds[0x130] = 'I'; // İ
        return folds;
    }();
    return table;
}

// The folded letters hashed one by one (FNV-1a).
class FoldedHash {
public:
    void add(char32_t folded) { hash_ = (hash_ ^ folded) * 16777619u; }
    std::uint16_t bits() const
    {
        return std::uint16_t((hash_ ^ hash_ >> 15 ^ hash_ >> 30) & 0x7fff);
    }

private:
    std::uint32_t hash_ = 2166136261u;
};

} // namespace

char32_t foldLetter(char32_t letter)
{
    const auto &latin = latinFolds();
    if (letter < latin.size())
        return latin[letter];
    return QChar::toUpper(letter);
}

FoldedText::FoldedText(const QString &text)
{
    for (char32_t c : text.toUcs4())
        folded_.push_back(foldLetter(c));
    while (!folded_.empty() && isBlank(folded_.back()))
        folded_.pop_back();
}

bool FoldedText::matchesUtf8(const char *data, std::size_t size, int limit) const
{
    const auto &latin = latinFolds();
    auto p = reinterpret_cast<const unsigned char *>(data);
    const auto end = p + size;
    std::size_t i = 0;
    qsizetype units = 0;
    while (p < end) {
        // Read as strictly as the file: a byte of no valid character is U+FFFD.
        const DecodedUtf8 decoded = decodeUtf8(p, end);
        const char32_t c = decoded.value;
        p += decoded.size;
        units += unitsOf(c);
        if (limit != unlimitedText && units > limit)
            break;
        if (i == folded_.size()) {
            if (!isBlank(c))
                return false;
            continue;
        }
        const char32_t folded = c < latin.size() ? latin[c] : QChar::toUpper(c);
        if (folded != folded_[i++])
            return false;
    }
    return i == folded_.size();
}

std::uint16_t FoldedText::bits() const
{
    FoldedHash hash;
    for (char32_t c : folded_)
        hash.add(c);
    return hash.bits();
}

std::uint16_t FoldedText::bitsOfUtf8(const char *data, std::size_t size, int limit)
{
    auto p = reinterpret_cast<const unsigned char *>(data);
    const auto end = p + size;
    FoldedHash hash;
    FoldedHash beforeBlanks; // the hash up to the last letter that is no blank
    qsizetype units = 0;
    while (p < end) {
        const DecodedUtf8 decoded = decodeUtf8(p, end); // as matchesUtf8 reads it
        p += decoded.size;
        units += unitsOf(decoded.value);
        if (limit != unlimitedText && units > limit)
            break;
        hash.add(foldLetter(decoded.value));
        if (!isBlank(decoded.value))
            beforeBlanks = hash;
    }
    return beforeBlanks.bits();
}
