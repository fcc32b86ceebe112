#pragma once

// vCard 3.0 (or 4.0): UTF-8, CRLF, lines folded at 75 octets, values escaped;
// one card per contact with N, FN, ADR, TEL and NOTE. ADR's locality is the
// district when one is given, with the city as the region; else the city.

#include "exchange/contact_writer.h"

enum class VCardVersion { V3, V4 };

class VCardWriter : public ContactWriter {
public:
    explicit VCardWriter(VCardVersion version) : version_(version) {}
    void writeStart(QByteArray &) const override {}
    void write(const ContactValues &contact, QByteArray &out) const override;

private:
    VCardVersion version_;
};

// Appends "text" as one content line: folded at 75 octets (never inside a
// UTF-8 character), ended by CRLF.
void appendFolded(QByteArray &out, QByteArrayView line);
// Escapes backslash, comma, semicolon and line breaks (CRLF, LF, CR -> \n).
void appendEscaped(QByteArray &out, const QString &value);
