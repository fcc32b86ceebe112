#include "exchange/contact_rows.h"

void ContactRows::append(const QByteArrayView *fields, int sourceLine)
{
    for (int i = 0; i < contactFieldCount; ++i) {
        bytes_.append(fields[i].data(), std::size_t(fields[i].size()));
        ends_.push_back(qsizetype(bytes_.size()));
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
    const std::size_t first = index * contactFieldCount;
    qsizetype start = first == 0 ? 0 : ends_[first - 1];
    for (std::size_t i = 0; i < contact.fields.size(); ++i) {
        contact.fields[i] = QByteArrayView(bytes_.data() + start, ends_[first + i] - start);
        start = ends_[first + i];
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
