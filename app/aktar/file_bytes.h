#pragma once

// The bytes of an import's input, read whole into memory with checked reads:
// a regular file up to the size it has when it is opened, a pipe, a terminal
// or a device (/dev/stdin, /dev/zero) in steps until its end. Nothing is
// mapped, so a file cut short while it is read is an error rather than
// SIGBUS; input beyond the limit is refused before it fills the memory. The
// buffer is anonymous memory that costs only the pages read into it.

#include "exchange/byte_source.h"
#include "platform/data/large_buffer.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>

// The largest input an import takes: sixteen times the longest value
// (maxValueBytes), far beyond any address book, and well inside what the
// readers' offsets and the memory of a desktop hold.
inline constexpr qint64 maxImportBytes = qint64(1) << 30;

struct ReadSteps {
    qint64 limit = maxImportBytes;
    qint64 step = qint64(16) << 20;  // bytes asked for by one read()
    std::function<void()> afterStep; // tests: what befalls the file between two reads
};

class FileBytes {
public:
    // Throws std::bad_alloc when the memory for the bytes is not there.
    explicit FileBytes(QFile &file, const ReadSteps &steps = {});

    // Empty when every byte was read; else why not, in the command's words.
    const QString &failure() const { return failure_; }
    QByteArrayView view() const
    {
        return {reinterpret_cast<const char *>(buffer_.data()), qsizetype(size_)};
    }

private:
    void readAll(int fd, qint64 capacity, bool sized, const ReadSteps &steps);

    LargeBuffer buffer_;
    qint64 size_ = 0;
    QString failure_;
};

// A regular file's bytes in pieces, with checked reads, from its start as
// often as asked, up to the size it had when it was opened: a CSV import
// reads it so, without the whole file in memory. A file cut short meanwhile
// is an error, and so is a file beyond the limit.
class FilePieces : public ByteSource {
public:
    // Whether `file` can be read so: a regular file that says its size (a
    // pipe or a device is read whole with FileBytes).
    static bool readsInPieces(QFile &file);
    // Throws InputReadError for a file beyond the limit.
    explicit FilePieces(QFile &file, const ReadSteps &steps = {});

    qsizetype read(char *into, qsizetype room) override; // throws InputReadError
    void rewind() override { offset_ = 0; }
    qint64 size() const override { return size_; }

private:
    int fd_;
    qint64 size_ = 0;
    qint64 offset_ = 0;
    ReadSteps steps_;
};
