#include "exchange/vcard_writer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype foldAt = 75;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool needsEscape(char c)
{
    return c == '\\' || c == ',' || c == ';' || c == '\n' || c == '\r';
}

// Writes content lines straight into memory reserved beforehand: folds at 75
// octets as it goes (never inside a UTF-8 character or an escape) and ends
// each line with CRLF. A million cards make this the export's inner loop.
class LineWriter {
public:
    explicit LineWriter(char *out) : out_(out) {}

    char *end() const { return out_; }

    void begin(const char *name)
    {
        room_ = foldAt;
        raw(name);
        raw(":");
    }
    void separator() { raw(";"); }
    void blank() { raw(" "); }
    void escaped(QByteArrayView value)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if (!needsEscape(c))
                continue;
            text(value.sliced(start, i - start));
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i; // CRLF is one line break
            raw(c == '\n' || c == '\r' ? "\\n" : c == '\\' ? "\\\\" : c == ',' ? "\\," : "\\;");
            start = i + 1;
        }
        text(value.sliced(start));
    }
    void finish()
    {
        std::memcpy(out_, "\r\n", 2);
        out_ += 2;
    }
    // A whole line that needs no folding ("BEGIN:VCARD").
    void line(QByteArrayView bytes)
    {
        copy(bytes);
        finish();
    }

    // The most bytes escaped() can write for `size` bytes of value: each
    // escaped (2 bytes) and a fold (3 bytes) every 73 written.
    static qsizetype bound(qsizetype size) { return 2 * size + (2 * size) / 24 + 8; }

private:
    // ASCII that stays on one line: "\\n", the name, the separators.
    void raw(const char *bytes)
    {
        const qsizetype size = qsizetype(std::strlen(bytes));
        if (size > room_)
            fold();
        copy({bytes, size});
        room_ -= size;
    }
    // UTF-8 text, folded between characters.
    void text(QByteArrayView bytes)
    {
        while (bytes.size() > room_) {
            qsizetype cut = room_;
            while (cut > 0 && isContinuationByte(bytes[cut]))
                --cut;
            copy(bytes.first(cut));
            bytes = bytes.sliced(cut);
            fold();
        }
        copy(bytes);
        room_ -= bytes.size();
    }
    void fold()
    {
        std::memcpy(out_, "\r\n ", 3);
        out_ += 3;
        room_ = foldAt - 1; // the leading blank counts
    }
    void copy(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return; // an empty view may have no data pointer at all, which memcpy must not get
        std::memcpy(out_, bytes.data(), std::size_t(bytes.size()));
        out_ += bytes.size();
    }

    char *out_;
    qsizetype room_ = foldAt;
};

// Two values with a blank between, or the one given.
void joined(LineWriter &line, QByteArrayView first, QByteArrayView second)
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
    const qsizetype most = 2 * LineWriter::bound(valueBytes) + 256;
    if (at + most > out.capacity())
        out.reserve(2 * (at + most));
    out.resize(at + most);

    LineWriter line(out.data() + at);
    line.line("BEGIN:VCARD");
    line.line(version_ == VCardVersion::V3 ? "VERSION:3.0" : "VERSION:4.0");
    line.begin("N");
    line.escaped(contact[Soyad]);
    line.separator();
    line.escaped(contact[Ad]);
    for (int i = 0; i < 3; ++i)
        line.separator();
    line.finish();
    line.begin("FN");
    joined(line, contact[Ad], contact[Soyad]);
    line.finish();

    const bool district = !contact[Ilce].isEmpty();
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
    out.resize(line.end() - out.constData());
}
