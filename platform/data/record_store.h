#pragma once

// Compact storage of a table's records.
//
// A record is one run of bytes in an arena: for each field a LEB128 header,
// 0 for null; for a text, its UTF-8 length + 1 followed by the bytes; for an
// integer, its zigzag form + 1. So a record of a dozen short fields takes about
// the bytes of its texts plus one byte per field, and a million records need
// no million allocations.
//
// The order of the records is a sequence of blocks of references, so that an
// insert or a delete in the middle moves at most one block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using RecordRef = const std::uint8_t *;

struct PackedField {
    enum Kind : std::uint8_t { Null, Text, Integer };
    Kind kind = Null;
    const char *text = nullptr;
    std::size_t size = 0;
    std::int64_t integer = 0;

    static PackedField ofText(const char *text, std::size_t size)
    {
        return size == 0 ? PackedField{} : PackedField{Text, text, size, 0};
    }
    static PackedField ofInteger(std::int64_t value) { return {Integer, nullptr, 0, value}; }
};

// Knows which fields carry text bytes, which is all it takes to walk a record.
class RecordLayout {
public:
    RecordLayout() = default;
    explicit RecordLayout(std::vector<bool> textFields) : text_(std::move(textFields)) {}

    int fieldCount() const { return int(text_.size()); }
    bool isText(int field) const { return text_[std::size_t(field)]; }
    PackedField field(RecordRef record, int index) const;
    // fields holds fieldCount() entries; the kinds must match the layout.
    std::size_t encodedSize(const PackedField *fields) const;
    void encode(const PackedField *fields, std::uint8_t *out) const;

private:
    std::vector<bool> text_;
};

// Bump allocation in large blocks. Space of a replaced or deleted record is
// not reused; edits by hand are few compared with the records loaded.
class RecordArena {
public:
    std::uint8_t *allocate(std::size_t size);
    void clear();

private:
    static constexpr std::size_t blockSize = std::size_t(1) << 20;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::vector<std::unique_ptr<std::uint8_t[]>> large_;
    std::uint8_t *cursor_ = nullptr;
    std::size_t left_ = 0;
};

class RecordOrder {
public:
    int size() const { return size_; }
    RecordRef at(int index) const;
    void replace(int index, RecordRef record);
    void insert(int index, RecordRef record);
    void erase(int index);
    void append(RecordRef record);
    void clear();

    // Calls visit(index, record) for every record in order.
    template <class Visit> void forEach(Visit &&visit) const
    {
        int index = 0;
        for (const auto &block : blocks_)
            for (RecordRef record : block)
                visit(index++, record);
    }

private:
    static constexpr std::size_t fillSize = 1024; // a block when loading
    static constexpr std::size_t maxSize = 2048;  // a block splits above this

    std::pair<std::size_t, std::size_t> locate(int index) const;
    void shiftStarts(std::size_t afterBlock, int delta);

    std::vector<std::vector<RecordRef>> blocks_;
    std::vector<int> starts_; // index of each block's first record
    int size_ = 0;
};
