/*
 * Writes and reads the messages of a handover. A message is three header lines (the magic line,
 * "keep" or "skip", then the contact count and body size) and a body where each field is its
 * length followed by its bytes. HandoverReader gathers the bytes in whatever pieces they come:
 * take() moves it from Reading to Complete or Broken, and only then does contacts() split a
 * complete body. The answer goes back as one line of text.
 */
#include "app/handover_message.h"

#include "platform/data/utf8_text.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr QByteArrayView magicLine = "velunor-kisiler 1";
constexpr qsizetype longestHeader = 96;
constexpr int fieldLengthBytes = 4;

void appendLength(QByteArray &out, quint32 length)
{
    // Lowest byte first, whatever the machine's own order: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < fieldLengthBytes; ++i)
        out.append(char((length >> (8 * i)) & 0xFF));
}

quint32 lengthAt(const char *at)
{
    quint32 length = 0;
    // Without the unsigned step, a byte from 0x80 up could be sign-extended and spoil the higher
    // bits.
    for (int i = 0; i < fieldLengthBytes; ++i)
        length |= quint32(static_cast<unsigned char>(at[i])) << (8 * i);
    return length;
}

// A count in the header: decimal digits only, within the cap.
std::optional<qsizetype> countOf(QByteArrayView text, qsizetype most)
{
    // Twelve digits fit a 64-bit value with ease, so the sum cannot overflow before it is compared
    // with the cap.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    qsizetype value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    if (value > most)
        return std::nullopt;
    return value;
}

} // namespace

QByteArray handoverMessage(const ContactRows &rows, bool keepDuplicates)
{
    // Built before the header, which states its size: one contact with three bytes of text in all
    // gives 12 * 4 + 3, so the line "1 51".
    QByteArray body;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const QByteArrayView field : rows.at(i).fields) {
            appendLength(body, quint32(field.size()));
            body.append(field);
        }
    return magicLine.toByteArray() + '\n' + (keepDuplicates ? "keep\n" : "skip\n") +
           QByteArray::number(qulonglong(rows.size())) + ' ' + QByteArray::number(body.size()) +
           '\n' + body;
}

HandoverReader::State HandoverReader::take(QByteArrayView bytes)
{
    while (state_ == State::Reading && !bytes.isEmpty()) {
        // A negative size means the header is not read yet; readHeader() sets it.
        if (bodySize_ < 0) {
            const qsizetype end = bytes.indexOf('\n');
            // Takes one line, or all the bytes when the line goes on in the next call.
            const qsizetype line = end < 0 ? bytes.size() : end + 1;
            header_.append(bytes.first(line));
            bytes = bytes.sliced(line);
            // Looked at after each piece, so a header without line ends is given up once it passes
            // the limit.
            if (header_.size() > longestHeader)
                state_ = State::Broken;
            else if (header_.count('\n') == 3)
                state_ = readHeader();
            continue;
        }
        // Whole once the header's size is in: what a client writes after it
        // is not read, however its bytes come.
        const qsizetype room = bodySize_ - body_.size();
        body_.append(bytes.first(std::min(room, bytes.size())));
        bytes = {};
    }
    // Stands after the loop because a body of size 0 is complete with its header, when no bytes
    // may be left for another round.
    if (state_ == State::Reading && bodySize_ >= 0 && body_.size() == bodySize_)
        state_ = State::Complete;
    return state_;
}

HandoverReader::State HandoverReader::readHeader()
{
    // The third line end closes the header, so the split gives four parts, the last one empty, and
    // lines[0] to lines[2] exist.
    const QList<QByteArray> lines = header_.split('\n');
    if (lines[0] != magicLine || (lines[1] != "skip" && lines[1] != "keep"))
        return State::Broken;
    const QList<QByteArray> counts = lines[2].split(' ');
    if (counts.size() != 2)
        return State::Broken;
    const auto size = countOf(counts[1], longestHandoverBody);
    // Every contact takes at least its twelve lengths.
    const auto count = countOf(counts[0], longestHandoverBody / (contactFieldCount * 4));
    // Tests for a missing number; a count or size of 0 passes.
    if (!size || !count)
        return State::Broken;
    keep_ = lines[1] == "keep";
    count_ = *count;
    bodySize_ = *size;
    return State::Reading;
}

std::optional<HandedOverContacts> HandoverReader::contacts() const
{
    if (state_ != State::Complete)
        return std::nullopt;
    HandedOverContacts result;
    result.keepDuplicates = keep_;
    result.rows.reserve(body_.size());
    const char *at = body_.constData();
    const char *const end = at + body_.size();
    std::array<QByteArrayView, contactFieldCount> fields;
    for (qsizetype contact = 0; contact < count_; ++contact) {
        for (QByteArrayView &field : fields) {
            if (end - at < fieldLengthBytes)
                return std::nullopt;
            const quint32 length = lengthAt(at);
            at += fieldLengthBytes;
            // Compared with the bytes left, before the pointer moves: a huge length must not carry
            // it past the end.
            if (quint64(end - at) < length)
                return std::nullopt;
            field = QByteArrayView(at, qsizetype(length));
            // One field that is not UTF-8 refuses the whole message, so no part of it is added.
            if (!isValidUtf8(field))
                return std::nullopt;
            at += length;
        }
        result.rows.append(fields.data(), 0);
    }
    // Bytes left over mean that the count and the body disagree, as with a count of 1 before two
    // contacts.
    if (at != end)
        return std::nullopt;
    return result;
}

QByteArray answerLine(const HandoverAnswer &answer)
{
    return "added " + QByteArray::number(answer.added) + ' ' +
           QByteArray::number(answer.duplicates) + '\n';
}

std::optional<HandoverAnswer> parsedAnswer(const QByteArray &line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "added")
        return std::nullopt;
    // The cap of 1 << 30 keeps both numbers within an int for the casts below.
    const auto added = countOf(words[1], 1 << 30);
    const auto duplicates = countOf(words[2], 1 << 30);
    if (!added || !duplicates)
        return std::nullopt;
    return HandoverAnswer{int(*added), int(*duplicates)};
}
