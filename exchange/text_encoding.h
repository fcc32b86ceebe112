#pragma once

// The encodings contact files come in: UTF-8, and the Turkish single-byte
// code page Windows-1254 (which ISO-8859-9 files are read as: they differ only
// in 0x80-0x9F, where ISO-8859-9 has control codes no contact carries).

#include <QByteArrayView>
#include <QString>

#include <optional>

enum class TextEncoding { Utf8, Windows1254, Latin1 };

bool isValidUtf8(QByteArrayView bytes);
QString decodeText(QByteArrayView bytes, TextEncoding encoding);
// UTF-8 when the bytes are valid UTF-8, else Windows-1254.
QString decodeGuessing(QByteArrayView bytes);
// A CHARSET value or an --encoding option ("UTF-8", "windows-1254", "CP1254",
// "ISO-8859-9", "US-ASCII", ...); nullopt for one we do not read.
std::optional<TextEncoding> encodingNamed(QStringView name);
// The byte-order mark of UTF-8.
inline constexpr char utf8Bom[] = "\xEF\xBB\xBF";
bool startsWithUtf8Bom(QByteArrayView bytes);
