#include "exchange/contact_rows.h"

#include "platform/data/varint.h"

void ContactRows::append(const QByteArrayView *fields, int sourceLine)
{
    starts_.push_back(bytes_.size());
    for (int i = 0; i < contactFieldCount; ++i) {
        std::uint8_t length[10];
        const std::uint8_t *lengthEnd = putVarint(length, std::uint64_t(fields[i].size()));
        bytes_.append(reinterpret_cast<const char *>(length), std::size_t(lengthEnd - length));
        bytes_.append(fields[i].data(), std::size_t(fields[i].size()));
    }
    lines_.push_back(sourceLine);
}

void ContactRows::append(const ContactValues &contact)
{
    append(ContactUtf8Copy(contact).view().fields.data(), contact.sourceLine);
}

ContactUtf8 ContactRows::at(std::size_t index) const
{
    ContactUtf8 contact;
    auto in = reinterpret_cast<const std::uint8_t *>(bytes_.data() + starts_[index]);
    for (QByteArrayView &field : contact.fields) {
        std::uint64_t length = 0;
        in = getVarint(in, length);
        field = QByteArrayView(reinterpret_cast<const char *>(in), qsizetype(length));
        in += length;
    }
    return contact;
}

ContactValues ContactRows::values(std::size_t index) const
{
    const ContactUtf8 contact = at(index);
    ContactValues result;
    for (std::size_t i = 0; i < contact.fields.size(); ++i)
        result.texts[i] = QString::fromUtf8(contact.fields[i]);
    result.sourceLine = lines_[index];
    return result;
}
