#pragma once

// The encodings contact files come in: UTF-8, the Turkish single-byte code
// page Windows-1254, and any other character set the system's iconv knows
// (see CharsetDecoder), by its name.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <utility>

class TextEncoding {
public:
    static const TextEncoding Utf8;
    static const TextEncoding Windows1254;

    TextEncoding() : name_(QByteArrayLiteral("UTF-8")) {}
    const QByteArray &name() const { return name_; }
    bool operator==(const TextEncoding &other) const { return name_ == other.name_; }

private:
    friend std::optional<TextEncoding> encodingNamed(QStringView name);
    explicit TextEncoding(QByteArray name) : name_(std::move(name)) {}
    QByteArray name_; // as iconv knows it, in capitals
};

// Bytes that are not valid in the encoding become U+FFFD.
QString decodeText(QByteArrayView bytes, const TextEncoding &encoding);
// UTF-8 when the bytes are valid UTF-8, else Windows-1254.
QString decodeGuessing(QByteArrayView bytes);
// A CHARSET value or an --encoding option ("UTF-8", "windows-1254", "CP1254",
// "ISO-8859-9", "Shift_JIS", "KOI8-R", "UTF-16", ...); nullopt for a name
// iconv does not know.
std::optional<TextEncoding> encodingNamed(QStringView name);
// The byte-order mark of UTF-8.
inline constexpr char utf8Bom[] = "\xEF\xBB\xBF";
bool startsWithUtf8Bom(QByteArrayView bytes);
