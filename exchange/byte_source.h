#pragma once

// The bytes of an input in pieces, from its start as often as asked: what a
// CSV import reads, twice (once to tell the encoding and separator, once for
// the rows), without the whole file in memory.

#include "platform/exceptions.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

// A read of the input that failed, in the system's (or the command's) words.
class InputReadError : public Exception {
    using Exception::Exception;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies the next bytes (at most `room`, at least one where any are
    // left) to `into`; 0 at the end. Throws InputReadError.
    virtual qsizetype read(char *into, qsizetype room) = 0;
    // The next read() starts again at the first byte.
    virtual void rewind() = 0;
    // How many bytes there are, where that is known beforehand; else 0.
    virtual qint64 size() const { return 0; }
};

// Bytes already in memory.
class MemoryBytes : public ByteSource {
public:
    explicit MemoryBytes(QByteArrayView bytes) : bytes_(bytes) {}
    qsizetype read(char *into, qsizetype room) override
    {
        const qsizetype count = std::min(room, bytes_.size() - at_);
        if (count > 0)
            std::memcpy(into, bytes_.data() + at_, std::size_t(count));
        at_ += count;
        return count;
    }
    void rewind() override { at_ = 0; }
    qint64 size() const override { return bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};
