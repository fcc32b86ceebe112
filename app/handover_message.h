#pragma once

// The contacts an import hands over to the open window, as bytes on its
// channel. A header of three lines: "velunor-kisiler 1", "skip" or "keep"
// (whether repeats are left out), the number of contacts and of the body's
// bytes; then the body, each contact as its twelve fields, each field its
// length (4 bytes, little-endian) and its UTF-8. The window answers one
// line: "added N D" (N added, D left out as repeats) or "refused".
//
// The reader takes nothing on trust: the header must be whole within a few
// dozen bytes, the body at most longestHandoverBody, and every field inside
// it valid UTF-8.

#include "exchange/contact_rows.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// As much as the largest file an import reads.
inline constexpr qsizetype longestHandoverBody = qsizetype(1) << 30;

struct HandedOverContacts {
    ContactRows rows;
    bool keepDuplicates = false;
};

// What the window did with them.
struct HandoverAnswer {
    int added = 0;
    int duplicates = 0;
};

QByteArray handoverMessage(const ContactRows &rows, bool keepDuplicates);

// Reads a message as its bytes come.
class HandoverReader {
public:
    enum class State { Reading, Complete, Broken };

    // Takes the next bytes; Broken from the first that cannot be part of a
    // message on, Complete once the whole body is in (bytes after it are
    // not read).
    State take(QByteArrayView bytes);
    State state() const { return state_; }
    // The contacts of a complete message; nothing when its body is not.
    std::optional<HandedOverContacts> contacts() const;

private:
    State readHeader();

    State state_ = State::Reading;
    QByteArray header_;
    QByteArray body_;
    bool keep_ = false;
    qsizetype count_ = 0;
    qsizetype bodySize_ = -1; // known once the header is in
};

QByteArray answerLine(const HandoverAnswer &answer);
inline constexpr QByteArrayView refusedLine = "refused\n";
// The answer of answerLine(); nothing for "refused" or anything else.
std::optional<HandoverAnswer> parsedAnswer(const QByteArray &line);
