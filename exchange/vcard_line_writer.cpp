#include "exchange/vcard_line_writer.h"

#include "platform/data/utf8_text.h"
#include "platform/invariant.h"

#include <cstring>

namespace {

bool needsEscape(char c)
{
    return c == '\\' || c == ',' || c == ';' || c == '\n' || c == '\r';
}

} // namespace

void VCardLineWriter::begin(const char *name)
{
    room_ = foldAt;
    raw(name);
    raw(":");
}

void VCardLineWriter::separator()
{
    raw(";");
}

void VCardLineWriter::blank()
{
    raw(" ");
}

void VCardLineWriter::escaped(QByteArrayView value)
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

void VCardLineWriter::finish()
{
    copy("\r\n");
}

void VCardLineWriter::line(QByteArrayView bytes)
{
    copy(bytes);
    finish();
}

// ASCII that stays on one line: "\\n", the name, the separators.
void VCardLineWriter::raw(const char *bytes)
{
    const qsizetype size = qsizetype(std::strlen(bytes));
    if (size > room_)
        fold();
    copy({bytes, size});
    room_ -= size;
}

// UTF-8 text, folded between characters.
void VCardLineWriter::text(QByteArrayView bytes)
{
    while (bytes.size() > room_) {
        qsizetype cut = room_;
        while (cut > 0 && isUtf8ContinuationByte(bytes[cut]))
            --cut;
        copy(bytes.first(cut));
        bytes = bytes.sliced(cut);
        fold();
    }
    copy(bytes);
    room_ -= bytes.size();
}

void VCardLineWriter::fold()
{
    copy("\r\n ");
    room_ = foldAt - 1; // the leading blank counts
}

void VCardLineWriter::copy(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return; // an empty view may have no data pointer at all, which memcpy must not get
    VELUNOR_INVARIANT(bytes.size() <= end_ - out_);
    std::memcpy(out_, bytes.data(), std::size_t(bytes.size()));
    out_ += bytes.size();
}
