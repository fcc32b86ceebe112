/*
 * Packs contacts back to back into one byte string, with two parallel vectors telling where each
 * contact starts and which source line it came from. Appending records the start, then the twelve
 * length-prefixed fields, then the line, so all three grow in step. Reading goes to a start and
 * walks the lengths from there, since no position is kept for single fields.
 */
#include "exchange/contact_rows.h"

#include "platform/data/utf8_text.h"
#include "platform/invariant.h"
#include "platform/varint.h"

namespace {

void appendField(std::string &out, QByteArrayView utf8)
{
    // Ten bytes hold the longest 64-bit varint, at seven bits a byte. An empty field still writes
    // its length, so the fields after it keep their places.
    std::uint8_t length[10];
    const std::uint8_t *lengthEnd = putVarint(length, std::uint64_t(utf8.size()));
    out.append(reinterpret_cast<const char *>(length), std::size_t(lengthEnd - length));
    out.append(utf8.data(), std::size_t(utf8.size()));
}

} // namespace

void ContactRows::encode(const QByteArrayView *fields, std::string &out)
{
    for (int i = 0; i < contactFieldCount; ++i)
        appendField(out, fields[i]);
}

// The views must not point into this object's own buffer, which may move as it grows.
void ContactRows::append(const QByteArrayView *fields, int sourceLine)
{
    starts_.push_back(bytes_.size());
    encode(fields, bytes_);
    lines_.push_back(sourceLine);
}

void ContactRows::append(const ContactValues &contact)
{
    // Each text through one buffer kept for the next contact, without a
    // QByteArray for every field.
    thread_local std::string utf8;
    starts_.push_back(bytes_.size());
    for (const QString &text : contact.texts) {
        utf8.clear();
        appendUtf8(text, utf8);
        appendField(bytes_, utf8);
    }
    lines_.push_back(contact.sourceLine);
}

void ContactRows::append(const ContactRows &other, int lineOffset)
{
    // Taken before the bytes are joined: with 100 bytes here, a start of 40 in `other` becomes
    // 140.
    const std::size_t offset = bytes_.size();
    bytes_ += other.bytes_;
    starts_.reserve(starts_.size() + other.starts_.size());
    for (const std::size_t start : other.starts_)
        starts_.push_back(offset + start);
    lines_.reserve(lines_.size() + other.lines_.size());
    for (const int line : other.lines_)
        lines_.push_back(line + lineOffset);
}

void ContactRows::clear()
{
    // Swapped with empty ones: assigning an empty string would keep the room.
    std::string().swap(bytes_);
    std::vector<std::size_t>().swap(starts_);
    std::vector<int>().swap(lines_);
}

ContactUtf8 ContactRows::at(std::size_t index) const
{
    VELUNOR_INVARIANT(index < starts_.size());
    ContactUtf8 contact;
    auto in = reinterpret_cast<const std::uint8_t *>(bytes_.data() + starts_[index]);
    const auto end = reinterpret_cast<const std::uint8_t *>(bytes_.data() + bytes_.size());
    for (QByteArrayView &field : contact.fields) {
        // The lengths were written by append(): each field lies inside the buffer.
        VELUNOR_INVARIANT(in < end);
        std::uint64_t length = 0;
        in = getVarint(in, length);
        // The position is checked first, as the subtraction means nothing once `in` has passed
        // `end`.
        VELUNOR_INVARIANT(in <= end && length <= std::uint64_t(end - in));
        field = QByteArrayView(reinterpret_cast<const char *>(in), qsizetype(length));
        in += length;
    }
    return contact;
}

QByteArrayView ContactRows::encoded(std::size_t index) const
{
    VELUNOR_INVARIANT(index < starts_.size());
    // The last contact has no following start, so it runs to the end of the buffer.
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
    return QByteArrayView(bytes_.data() + starts_[index], qsizetype(end - starts_[index]));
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
