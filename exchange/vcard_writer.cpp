/*
 * Appends one contact to the caller's buffer as a complete vCard. The buffer is first grown to a
 * worst-case size, the line writer then fills the new space in place, and the unused tail is cut
 * off at the end.
 */
#include "exchange/vcard_writer.h"

#include "exchange/vcard_line_writer.h"

#include <algorithm>

namespace {

// Two values with a blank between, or the one given.
void joined(VCardLineWriter &line, QByteArrayView first, QByteArrayView second)
{
    line.escaped(first);
    if (!first.isEmpty() && !second.isEmpty())
        line.blank();
    line.escaped(second);
}

} // namespace

void VCardWriter::write(const ContactUtf8 &contact, QByteArray &out) const
{
    using enum ContactField;
    qsizetype valueBytes = 0;
    for (const QByteArrayView field : contact.fields)
        valueBytes += field.size();
    const qsizetype at = out.size();
    // Every value at most twice (N, FN; ADR's city), its escapes and folds,
    // and the names, separators and line ends around them.
    const qsizetype most = 2 * VCardLineWriter::bound(valueBytes) + 256;
    // Reserving double keeps a run of cards from reallocating at each one: with 1000 bytes held
    // and 500 needed, room for 3000 is made.
    if (at + most > out.capacity())
        out.reserve(2 * (at + most));
    // The writer holds raw pointers into this space, so the buffer must not be resized again until
    // the card is finished.
    out.resize(at + most);

    VCardLineWriter line(out.data() + at, out.constData() + out.size());
    line.line("BEGIN:VCARD");
    line.line(version_ == VCardVersion::V3 ? "VERSION:3.0" : "VERSION:4.0");
    line.begin("N");
    line.escaped(contact[Soyad]);
    line.separator();
    line.escaped(contact[Ad]);
    // Leaves the last three of N's five components empty: "Soyad;Ad;;;".
    for (int i = 0; i < 3; ++i)
        line.separator();
    line.finish();
    // Written even when both names are empty, since vCard requires FN.
    line.begin("FN");
    joined(line, contact[Ad], contact[Soyad]);
    line.finish();

    const bool district = !contact[Ilce].isEmpty();
    // ADR's seven components in their fixed order; the first two, post office box and extended
    // address, stay empty.
    const QByteArrayView address[] = {{},
                                      {},
                                      contact[Adres],
                                      district ? contact[Ilce] : contact[Sehir],
                                      district ? contact[Sehir] : QByteArrayView(),
                                      contact[Postakodu],
                                      contact[Ulke]};
    if (std::any_of(std::begin(address), std::end(address),
                    [](QByteArrayView part) { return !part.isEmpty(); })) {
        line.begin("ADR");
        for (std::size_t i = 0; i < std::size(address); ++i) {
            if (i > 0)
                line.separator();
            line.escaped(address[i]);
        }
        line.finish();
    }
    for (const auto &[code, number] : {std::pair{Telefonkod1, Telefon1}, {Telefonkod2, Telefon2}})
        if (!contact[code].isEmpty() || !contact[number].isEmpty()) {
            line.begin("TEL");
            joined(line, contact[code], contact[number]);
            line.finish();
        }
    if (!contact[Memo1].isEmpty()) {
        line.begin("NOTE");
        line.escaped(contact[Memo1]);
        line.finish();
    }
    line.line("END:VCARD");
    // The end pointer is measured from the buffer's start, so cards already there are kept.
    out.resize(line.end() - out.constData());
}
