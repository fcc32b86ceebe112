#include "exchange/vcard_writer.h"

namespace {

constexpr qsizetype foldAt = 75;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

void appendFolded(QByteArray &out, QByteArrayView line)
{
    qsizetype room = foldAt;
    while (line.size() > room) {
        qsizetype cut = room;
        while (cut > 1 && isContinuationByte(line[cut]))
            --cut;
        out.append(line.first(cut));
        out.append("\r\n ");
        line = line.sliced(cut);
        room = foldAt - 1; // the leading blank counts
    }
    out.append(line);
    out.append("\r\n");
}

void appendEscaped(QByteArray &out, const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        switch (c) {
        case '\\':
            out.append("\\\\");
            break;
        case ',':
            out.append("\\,");
            break;
        case ';':
            out.append("\\;");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\n");
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            break;
        default:
            out.append(c);
        }
    }
}

void VCardWriter::write(const ContactValues &contact, QByteArray &out) const
{
    using enum ContactField;
    out.append(version_ == VCardVersion::V3 ? "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                                            : "BEGIN:VCARD\r\nVERSION:4.0\r\n");
    QByteArray line;
    const auto property = [&](const char *name, std::initializer_list<const QString *> parts) {
        line = name;
        line += ':';
        bool first = true;
        for (const QString *part : parts) {
            if (!first)
                line += ';';
            first = false;
            appendEscaped(line, *part);
        }
        appendFolded(out, line);
    };
    static const QString none;
    property("N", {&contact[Soyad], &contact[Ad], &none, &none, &none});
    const QString formatted = (contact[Ad] + u' ' + contact[Soyad]).trimmed();
    property("FN", {&formatted});
    const bool district = !contact[Ilce].isEmpty();
    const QString &locality = district ? contact[Ilce] : contact[Sehir];
    const QString &region = district ? contact[Sehir] : none;
    const std::initializer_list<const QString *> address = {
        &none, &none, &contact[Adres], &locality, &region, &contact[Postakodu], &contact[Ulke]};
    for (const QString *part : address)
        if (!part->isEmpty()) {
            property("ADR", address);
            break;
        }
    for (const auto &[code, number] : {std::pair{Telefonkod1, Telefon1}, {Telefonkod2, Telefon2}}) {
        const QString phone = (contact[code] + u' ' + contact[number]).trimmed();
        if (!phone.isEmpty())
            property("TEL", {&phone});
    }
    if (!contact[Memo1].isEmpty())
        property("NOTE", {&contact[Memo1]});
    out.append("END:VCARD\r\n");
}
