#pragma once

// Writes vCard content lines straight into memory sized beforehand: folds at
// 75 octets as it goes (never inside a UTF-8 character or an escape) and ends
// each line with CRLF. A million cards make this the export's inner loop.
// The caller sizes the memory with bound(); every write checks it stays
// inside, so a wrong bound stops the program instead of writing past it.

#include <QByteArrayView>

class VCardLineWriter {
public:
    // Writes from `out` on, never at or past `end`.
    VCardLineWriter(char *out, const char *end) : out_(out), end_(end) {}

    char *end() const { return out_; }

    void begin(const char *name); // a property's name and its colon
    void separator();             // ";" between components
    void blank();                 // " " between two values
    void escaped(QByteArrayView value);
    void finish(); // the line's CRLF
    // A whole line that needs no folding ("BEGIN:VCARD").
    void line(QByteArrayView bytes);

    // The most bytes escaped() can write for `size` bytes of value: each
    // escaped (2 bytes) and a fold (3 bytes) every 73 written.
    static qsizetype bound(qsizetype size) { return 2 * size + (2 * size) / 24 + 8; }

private:
    void raw(const char *bytes);
    void text(QByteArrayView bytes);
    void fold();
    void copy(QByteArrayView bytes);

    static constexpr qsizetype foldAt = 75;

    char *out_;
    const char *end_;
    qsizetype room_ = foldAt;
};
