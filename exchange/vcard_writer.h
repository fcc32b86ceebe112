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
    void write(const ContactUtf8 &contact, QByteArray &out) const override;

private:
    VCardVersion version_;
};
