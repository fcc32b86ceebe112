#pragma once

// Compact storage of a table's records.
//
// A record is one run of bytes in an arena: for each field a LEB128 header,
// 0 for null; for a text kept in the record, (UTF-8 length + 1) * 2 followed by
// the bytes; for a text kept in the field's pool, its number * 2 + 1; for an
// integer, its zigzag form + 1. So a record of a dozen short fields takes about
// the bytes of its texts plus one byte per field, and a million records need
// no million allocations.
//
// Short texts of a field that repeat (a city, a country, an area code, common
// names) are kept once in the field's pool, up to a fixed number of distinct
// values; after that a field's new values stay in the records.
//
// The order of the records is a sequence of blocks of references, so that an
// insert or a delete in the middle moves at most one block; a block keeps
// the search keys of its records beside them (RecordOrder::keys).

#include "platform/data/large_buffer.h"
#include "platform/data/short_text.h"
#include "platform/varint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

using RecordRef = const std::uint8_t *;

// Each record is preceded by four bytes: the number (from 1) of the file row
// it was read from, or 0 for a record made since. Writing the file back then
// sees which rows the run changed without comparing any values.
std::uint32_t recordOrigin(RecordRef record);
void setRecordOrigin(std::uint8_t *record, std::uint32_t origin);

struct PackedField {
    enum Kind : std::uint8_t { Null, Text, Integer };
    Kind kind = Null;
    const char *text = nullptr;
    std::size_t size = 0;
    std::int64_t integer = 0;
    // The value's number in its field's pool + 1, 0 where it is not pooled;
    // set by RecordLayout::store.
    std::uint32_t pooled = 0;

    static PackedField ofText(const char *text, std::size_t size)
    {
        return size == 0 ? PackedField{} : PackedField{Text, text, size, 0, 0};
    }
    static PackedField ofInteger(std::int64_t value) { return {Integer, nullptr, 0, value, 0}; }
};

// Bump allocation in large blocks. Space of a replaced or deleted record is
// not reused; edits by hand are few compared with the records loaded.
class RecordArena {
public:
    // Room for a record of `size` bytes that knows its origin (see recordOrigin).
    std::uint8_t *allocateRecord(std::size_t size, std::uint32_t origin);
    // The free room at the end of the current block, at least `size` bytes
    // (in a new block where less is left): for bytes written before their
    // size is known. take(end) then keeps those before `end`; nothing is kept
    // without it. Any other allocation ends the room.
    std::span<std::uint8_t> room(std::size_t size);
    void take(const std::uint8_t *end);
    // Room of `size` bytes in a block of its own, kept whole: for a record
    // known to be too large to share a block (a note of megabytes), written
    // in place rather than grown apart and copied.
    std::span<std::uint8_t> ownRoom(std::size_t size);
    // Whether a record of up to `size` bytes gets a block of its own.
    static bool needsOwnRoom(std::size_t size) { return size > blockSize / 4; }
    // Takes over another arena's blocks; what lives in them stays where it is.
    void adopt(RecordArena &&other);
    void clear();

private:
    static constexpr std::size_t blockSize = std::size_t(8) << 20;
    std::uint8_t *allocate(std::size_t size);

    std::vector<LargeBuffer> blocks_;
    std::vector<std::unique_ptr<std::uint8_t[]>> large_;
    std::uint8_t *cursor_ = nullptr;
    std::size_t left_ = 0;
};

// The distinct short texts of one field, each stored once, side by side in
// the pool's own chunks (not among the records, so that the values looked up
// for every record read stay close together).
class ValuePool {
public:
    static constexpr std::size_t maxValues = 4096;
    static constexpr std::size_t maxLength = 40;

    // The value's number, adding it while there is room; -1 when not pooled.
    // Inline, as it runs for nearly every text of a table being read.
    int find(const char *text, std::size_t size)
    {
        if (size > maxLength || closed_)
            return -1;
        const std::uint64_t head = short_text::head(text, size);
        const std::uint64_t hash = short_text::hash(head, text, size);
        const auto tag = std::uint32_t(hash >> 32);
        if (!slots_.empty()) {
            const std::size_t mask = slots_.size() - 1;
            for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
                const Slot &slot = slots_[at];
                if (slot.number == 0)
                    break;
                if (slot.tag != tag || slot.size != size || slot.head != head)
                    continue;
                const std::uint32_t number = slot.number - 1u;
                if (size <= 8 || short_text::same(values_[number].first + 8, text + 8, size - 8)) {
                    if (full_) {
                        ++lookupsWhileFull_;
                        ++hitsWhileFull_;
                    }
                    return int(number);
                }
            }
        }
        return added(text, size, head, hash);
    }
    const std::pair<const char *, std::size_t> &at(std::size_t number) const
    {
        return values_[number];
    }
    // Adds the values of a pool of another part of the records at `base` and
    // on (their numbers there plus base), without looking them up: this pool
    // then counts as full.
    void appendBehind(ValuePool &&part, std::size_t base);
    std::size_t size() const { return values_.size(); }

private:
    // The slots grow with the values, at most half of them taken: a field of
    // a few dozen names takes a few cache lines and pages, not 128 KiB.
    static constexpr std::size_t firstSlotCount = 64; // powers of two
    static constexpr std::size_t maxSlotCount = 2 * maxValues;
    // Once the pool is full, a field whose values mostly miss it (phone
    // numbers, addresses) stops being looked up: the probes would cost more
    // than the few bytes they save.
    static constexpr std::uint32_t trialLookups = 1024;

    static constexpr std::size_t chunkSize = 8192;

    // A value's place in the table, with what most look-ups need to tell it
    // from the text looked up without reading the value itself: 32 bits of
    // its hash, its size and its first eight bytes (all of a shorter one).
    struct Slot {
        std::uint64_t head = 0;
        std::uint32_t tag = 0;
        std::uint16_t number = 0; // + 1; 0 for a free slot
        std::uint16_t size = 0;
    };

    // A value not in the pool: its number once added, -1 where the pool is full.
    int added(const char *text, std::size_t size, std::uint64_t head, std::uint64_t hash);
    // Puts value `number` in the first free slot from its hash on.
    void place(std::size_t number, std::uint64_t head, std::uint64_t hash);
    void growSlots();
    const char *keep(const char *text, std::size_t size);

    std::vector<std::pair<const char *, std::size_t>> values_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<char[]>> chunks_; // the values' bytes
    std::size_t chunkLeft_ = 0;
    std::uint32_t lookupsWhileFull_ = 0;
    std::uint32_t hitsWhileFull_ = 0;
    bool full_ = false;
    bool closed_ = false;
};

// Knows which fields carry texts and which of them are pooled, which is all
// it takes to walk a record.
class RecordLayout {
    friend class RecordWriter;

public:
    RecordLayout() = default;
    RecordLayout(std::vector<bool> textFields, std::vector<bool> pooledFields);

    // A layout with empty pools for records read apart from this one's (on
    // another thread), numbering its pooled values from ValuePool::maxValues
    // on, so that adoptPools() makes its records readable here unchanged.
    RecordLayout forSecondPart() const;
    void adoptPools(RecordLayout &&part);

    int fieldCount() const { return int(text_.size()); }
    bool isText(int field) const { return text_[std::size_t(field)]; }
    PackedField field(RecordRef record, int index) const;
    // The same, except that a pooled value comes only with its number
    // (pooled), its text not looked up: for a walk over many records that
    // compared the pool's values once. Inline, as it runs once a record.
    PackedField numberedField(RecordRef record, int index) const
    {
        std::uint64_t header = 0;
        for (int i = 0;; ++i) {
            record = getVarint(record, header);
            if (i == index)
                return numbered(record, index, header);
            if (text_[std::size_t(i)] && header && !(header & 1))
                record += (header >> 1) - 1;
        }
    }
    void fields(RecordRef record, PackedField *out) const; // all fieldCount() at once
    // The values of a field's pool, by number (an empty one where none is).
    std::size_t poolSize(int field) const { return pools_[std::size_t(field)].size(); }
    PackedField pooledValue(int field, std::size_t number) const;
    // A record of fields (fieldCount() entries, kinds matching the layout)
    // in the arena, knowing its origin (see recordOrigin). Finds the pooled
    // texts, adding new ones to the pools, and sets their numbers in fields.
    std::uint8_t *store(PackedField *fields, RecordArena &arena, std::uint32_t origin);
    // Forgets the pooled values.
    void clearPools();

private:
    // One field from its header and the bytes that follow the header, a
    // pooled value only numbered.
    PackedField numbered(RecordRef bytes, int index, std::uint64_t header) const
    {
        if (!header)
            return {};
        if (!text_[std::size_t(index)])
            return PackedField::ofInteger(unzigzag(header - 1));
        if (header & 1)
            return {PackedField::Text, nullptr, 0, 0, std::uint32_t(header >> 1) + 1};
        return PackedField::ofText(reinterpret_cast<const char *>(bytes), (header >> 1) - 1);
    }
    // A numbered pooled value of field `index` with its text.
    PackedField resolved(PackedField value, int index) const;

    // Bytes rather than bits: read for every field of every record.
    std::vector<std::uint8_t> text_;
    std::vector<std::uint8_t> pooled_;
    std::vector<ValuePool> pools_;
    std::uint32_t poolBase_ = 0; // added to the pool's numbers in the records
};

// Writes one record of a layout field by field, in field order, straight
// into the arena: a record read from a file is made without a list of its
// values first. The pools of pooled text fields take their new values.
class RecordWriter {
public:
    RecordWriter(RecordLayout &layout, RecordArena &arena) : layout_(layout), arena_(arena) {}

    // `largest`, where known, bounds the record's size: a record too large to
    // share a block is then written in a block of its own (see ownRoom).
    void start(std::uint32_t origin, std::size_t largest = 0);
    void addNull() { put(0); }
    void addInteger(std::int64_t value) { put(zigzag(value) + 1); }
    // An empty text is null. Returns the value's number in its field's pool
    // + 1, 0 where it is not pooled.
    [[gnu::always_inline]] std::uint32_t addText(const char *text, std::size_t size)
    {
        if (size == 0) {
            addNull();
            return 0;
        }
        if (layout_.pooled_[field_]) {
            const int number = layout_.pools_[field_].find(text, size);
            if (number >= 0) {
                const std::uint32_t pooled = layout_.poolBase_ + std::uint32_t(number) + 1;
                put((std::uint64_t(pooled - 1) << 1) | 1);
                return pooled;
            }
        }
        if (std::size_t(end_ - out_) < longestHeader + size) [[unlikely]]
            spill(longestHeader + size);
        out_ = putVarint(out_, std::uint64_t(size + 1) << 1);
        short_text::copy(out_, text, size);
        out_ += size;
        ++field_;
        return 0;
    }
    // The record, once every field was added.
    std::uint8_t *finish();

    static constexpr std::size_t longestHeader = 10; // a 64-bit LEB128 number

private:
    // The least room a record starts in: a new block where less is left.
    static constexpr std::size_t minimumRoom = 4096;

    [[gnu::always_inline]] void put(std::uint64_t header)
    {
        if (std::size_t(end_ - out_) < longestHeader) [[unlikely]]
            spill(longestHeader);
        out_ = putVarint(out_, header);
        ++field_;
    }
    void spill(std::size_t more); // goes on in scratch_, a record too large for the room

    RecordLayout &layout_;
    RecordArena &arena_;
    std::uint8_t *begin_ = nullptr; // the record's first byte, after its origin
    std::uint8_t *out_ = nullptr;
    std::uint8_t *end_ = nullptr;
    std::size_t field_ = 0;
    std::uint32_t origin_ = 0;
    std::vector<std::uint8_t> scratch_; // the record so far where it outgrew the room
    bool spilled_ = false;
    bool ownRoom_ = false; // written in a block of its own, nothing to take
};

class RecordOrder {
public:
    int size() const { return size_; }
    RecordRef at(int index) const;
    void replace(int index, RecordRef record);
    void insert(int index, RecordRef record);
    void erase(int index);
    // Inline, as it runs for every record read.
    void append(RecordRef record)
    {
        if (blocks_.empty() || blocks_.back().records.size() >= fillSize) [[unlikely]]
            startBlock();
        Block &last = blocks_.back();
        if (!last.keys.empty())
            last.keys.clear(); // as changing() does
        last.records.push_back(record);
        ++size_;
    }
    void clear();

    // Calls visit(index, record) for every record in order.
    template <class Visit> void forEach(Visit &&visit) const
    {
        int index = 0;
        for (const Block &block : blocks_)
            for (RecordRef record : block.records)
                visit(index++, record);
    }

    // The records in blocks, each block's first index in the order.
    std::size_t blockCount() const { return blocks_.size(); }
    int blockStart(std::size_t block) const { return starts_[block]; }
    std::span<const RecordRef> blockRecords(std::size_t block) const
    {
        return blocks_[block].records;
    }

    // 16 bits for each record of a block under key number `slot` (a field,
    // say), as make(record) gives them: made at first need and kept until the
    // block changes. A search that reads them instead of the records reads
    // 2 bytes a record where a record is a hundred. Not for two threads at
    // once on one block.
    template <class Make>
    std::span<const std::uint16_t> keys(std::size_t block, int slot, Make &&make) const
    {
        const Block &items = blocks_[block];
        if (items.keys.size() <= std::size_t(slot))
            items.keys.resize(std::size_t(slot) + 1);
        std::vector<std::uint16_t> &keys = items.keys[std::size_t(slot)];
        if (keys.empty() && !items.records.empty()) {
            // Made whole before they count: a throw leaves none.
            std::vector<std::uint16_t> made(items.records.size());
            // The records lie a hundred bytes or so apart in the arena: each
            // is asked for a few records ahead of its turn (a tenth less time).
            constexpr std::size_t ahead = 16;
            for (std::size_t i = 0; i < made.size(); ++i) {
                if (i + ahead < made.size())
                    __builtin_prefetch(items.records[i + ahead]);
                made[i] = make(items.records[i]);
            }
            keys = std::move(made);
        }
        return keys;
    }
    // How many records have no keys under `slot` (yet, or since a change).
    int recordsWithoutKeys(int slot) const;

private:
    static constexpr std::size_t fillSize = 1024; // a block when loading
    static constexpr std::size_t maxSize = 2048;  // a block splits above this

    struct Block {
        std::vector<RecordRef> records;
        mutable std::vector<std::vector<std::uint16_t>> keys; // by slot; empty: not made
    };

    void startBlock(); // a new block for append()
    std::pair<std::size_t, std::size_t> locate(int index) const;
    // The block's records, its keys dropped: it is about to change.
    std::vector<RecordRef> &changing(std::size_t block);
    void shiftStarts(std::size_t afterBlock, int delta);

    std::vector<Block> blocks_;
    std::vector<int> starts_; // index of each block's first record
    int size_ = 0;
};
