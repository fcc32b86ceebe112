/*
 * Packs records into arena memory and keeps their order. RecordLayout::store() looks texts up in
 * the ValuePool of their field, works out the headers and writes the record into a RecordArena;
 * field() and fields() walk those headers back into values. RecordOrder holds only pointers to the
 * records, in blocks with their first indexes. Records and pooled texts both live in the arena, so
 * clearing it must go with clearing the pools and the order.
 */
#include "platform/data/record_store.h"

#include "platform/varint.h"

#include <algorithm>
#include <cstring>

namespace {

// A text of 3 bytes gives (3 + 1) * 2 = 8, pool number 5 gives 5 * 2 + 1 = 11, and the integer -1
// gives 1 + 1 = 2. Adding 1 keeps 0 free for null.
std::uint64_t headerOf(const PackedField &field)
{
    switch (field.kind) {
    case PackedField::Text:
        return field.pooled ? (std::uint64_t(field.pooled - 1) << 1) | 1
                            : std::uint64_t(field.size + 1) << 1;
    case PackedField::Integer:
        return zigzag(field.integer) + 1;
    default:
        return 0;
    }
}

std::uint64_t load(const char *bytes, std::size_t size)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    return hash ^ (hash >> 32);
}

// Whether two texts of `size` bytes (a pooled value's at most) are equal,
// compared in place of a call to memcmp, eight bytes at a time.
bool sameBytes(const char *a, const char *b, std::size_t size)
{
    for (; size > 8; a += 8, b += 8, size -= 8)
        if (load(a, 8) != load(b, 8))
            return false;
    // A rest of 4 to 8 bytes is covered by two loads that overlap below 8: for 5 bytes, 0 to 3 and
    // 1 to 4.
    if (size >= 4)
        return load(a, 4) == load(b, 4) && load(a + size - 4, 4) == load(b + size - 4, 4);
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Eight bytes at a time: a pooled value is short, and this runs for nearly
// every text of a table being read. The last bytes come as two overlapping
// loads, so no byte is read past the text's end.
std::uint64_t hashOf(const char *text, std::size_t size)
{
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
    for (; size > 8; text += 8, size -= 8)
        hash = mix(hash, load(text, 8));
    if (size >= 4)
        hash = mix(hash, load(text, 4) | load(text + size - 4, 4) << 32);
    else if (size > 0)
        hash = mix(hash, std::uint64_t(std::uint8_t(text[0])) |
                             std::uint64_t(std::uint8_t(text[size / 2])) << 8 |
                             std::uint64_t(std::uint8_t(text[size - 1])) << 16);
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 29);
}

} // namespace

int ValuePool::find(const char *text, std::size_t size, RecordArena &arena)
{
    if (size > maxLength || closed_)
        return -1;
    if (slots_.empty())
        slots_.assign(slotCount, 0);
    const std::uint64_t hash = hashOf(text, size);
    // The slot comes from the low bits of the hash and the tag from the top 16, so values that
    // meet in one run of slots still mostly differ in their tags.
    const std::uint32_t tag = std::uint32_t(hash >> 48) << 16;
    const bool full = values_.size() >= maxValues;
    // Probing ends because at most half the slots are taken, 4096 of 8192; values added by
    // appendBehind() get no slot.
    for (std::size_t slot = hash & (slotCount - 1);; slot = (slot + 1) & (slotCount - 1)) {
        const std::uint32_t entry = slots_[slot];
        if (entry == 0) {
            if (full) {
                ++lookupsWhileFull_;
                // At 1024 lookups since the pool filled up, 511 hits close it and 512 leave it
                // open. Once it is closed, even texts already pooled are kept in their records.
                closed_ =
                    lookupsWhileFull_ >= trialLookups && hitsWhileFull_ * 2 < lookupsWhileFull_;
                return -1;
            }
            std::uint8_t *copy = arena.allocate(size);
            std::memcpy(copy, text, size);
            values_.emplace_back(reinterpret_cast<const char *>(copy), size);
            slots_[slot] = tag | std::uint32_t(values_.size());
            return int(values_.size() - 1);
        }
        if ((entry & 0xffff0000u) != tag)
            continue;
        const std::uint32_t number = (entry & 0xffffu) - 1;
        const auto &value = values_[number];
        if (value.second == size && sameBytes(value.first, text, size)) {
            if (full) {
                ++lookupsWhileFull_;
                ++hitsWhileFull_;
            }
            return int(number);
        }
    }
}

// Value 3 of the part lands at base + 3, and the gap up to base is filled with empty entries. The
// base must not be below the number of values here, or resize() would drop some. Only pointers
// come over, so the part's arena memory must live on, as RecordArena::adopt() lets it.
void ValuePool::appendBehind(ValuePool &&part, std::size_t base)
{
    if (part.values_.empty())
        return;
    values_.resize(base, {nullptr, 0});
    values_.insert(values_.end(), part.values_.begin(), part.values_.end());
}

// store() changes the pools and the headers_ scratch, so two threads need a layout each. The
// part's numbers start at 4096 and cannot meet those that find() gives out here, which stay below.
RecordLayout RecordLayout::forSecondPart() const
{
    RecordLayout part;
    part.text_ = text_;
    part.pooled_ = pooled_;
    part.pools_.resize(pools_.size());
    part.poolBase_ = ValuePool::maxValues;
    return part;
}

void RecordLayout::adoptPools(RecordLayout &&part)
{
    for (std::size_t i = 0; i < pools_.size(); ++i)
        pools_[i].appendBehind(std::move(part.pools_[i]), part.poolBase_);
}

RecordLayout::RecordLayout(std::vector<bool> textFields, std::vector<bool> pooledFields)
    : text_(textFields.begin(), textFields.end()),
      pooled_(pooledFields.begin(), pooledFields.end()), pools_(text_.size())
{
}

// Fresh pools also reopen fields whose lookups had been given up.
void RecordLayout::clearPools()
{
    pools_.assign(text_.size(), ValuePool());
}

PackedField RecordLayout::field(RecordRef record, int index) const
{
    return resolved(numberedField(record, index), index);
}

void RecordLayout::fields(RecordRef record, PackedField *out) const
{
    std::uint64_t header = 0;
    for (int i = 0; i < fieldCount(); ++i) {
        record = getVarint(record, header);
        out[i] = resolved(numbered(record, i, header), i);
        // Only a text kept in the record has bytes behind its header: header 8 skips 3 of them. An
        // integer can have the same header, hence the test of the field's type.
        if (text_[std::size_t(i)] && header && !(header & 1))
            record += (header >> 1) - 1;
    }
}

PackedField RecordLayout::resolved(PackedField value, int index) const
{
    return value.pooled ? pooledValue(index, value.pooled - 1) : value;
}

PackedField RecordLayout::pooledValue(int field, std::size_t number) const
{
    const auto &value = pools_[std::size_t(field)].at(number);
    return PackedField::ofText(value.first, value.second);
}

std::uint8_t *RecordLayout::store(PackedField *fields, RecordArena &arena, std::uint32_t origin)
{
    // One pass finds the headers and the size, a second writes them: the
    // pools take their new values from the arena before the record does.
    const std::size_t count = text_.size();
    headers_.resize(count);
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        PackedField &field = fields[i];
        // The entry may still carry a number from an earlier store, which headerOf() would take
        // for this one.
        field.pooled = 0;
        if (field.kind == PackedField::Text && pooled_[i])
            if (const int number = pools_[i].find(field.text, field.size, arena); number >= 0)
                field.pooled = poolBase_ + std::uint32_t(number) + 1;
        const std::uint64_t header = headerOf(field);
        headers_[i] = header;
        size += varintSize(header);
        if (field.kind == PackedField::Text && !field.pooled)
            size += field.size;
    }
    std::uint8_t *const record = arena.allocateRecord(size, origin);
    std::uint8_t *out = record;
    for (std::size_t i = 0; i < count; ++i) {
        out = putVarint(out, headers_[i]);
        if (fields[i].kind != PackedField::Text || fields[i].pooled)
            continue;
        std::memcpy(out, fields[i].text, fields[i].size);
        out += fields[i].size;
    }
    return record;
}

std::uint8_t *RecordArena::allocate(std::size_t size)
{
    if (size > blockSize / 4) {
        // A large record gets a block of its own; the current block goes on.
        large_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
        return large_.back().get();
    }
    // The rest of the current block is given up here; it is less than 2 MiB, as larger requests
    // went their own way above.
    if (size > left_) {
        blocks_.emplace_back(blockSize);
        cursor_ = blocks_.back().data();
        left_ = blockSize;
    }
    std::uint8_t *result = cursor_;
    cursor_ += size;
    left_ -= size;
    return result;
}

std::uint8_t *RecordArena::allocateRecord(std::size_t size, std::uint32_t origin)
{
    std::uint8_t *room = allocate(sizeof origin + size);
    // Records are not aligned in the arena, so the number is copied as bytes.
    std::memcpy(room, &origin, sizeof origin);
    return room + sizeof origin;
}

void setRecordOrigin(std::uint8_t *record, std::uint32_t origin)
{
    std::memcpy(record - sizeof origin, &origin, sizeof origin);
}

std::uint32_t recordOrigin(RecordRef record)
{
    std::uint32_t origin = 0;
    std::memcpy(&origin, record - sizeof origin, sizeof origin);
    return origin;
}

void RecordArena::adopt(RecordArena &&other)
{
    for (LargeBuffer &block : other.blocks_)
        blocks_.push_back(std::move(block)); // the cursor stays in its block
    for (auto &large : other.large_)
        large_.push_back(std::move(large));
    // This also resets the other arena's cursor, which would otherwise go on writing into a block
    // owned here.
    other.clear();
}

void RecordArena::clear()
{
    blocks_.clear();
    large_.clear();
    cursor_ = nullptr;
    left_ = 0;
}

// With starts 0, 1024 and 2048, index 1500 finds the last start not above it, 1024, and gives
// block 1, offset 476. The index must lie within the order: without blocks there is no start to
// step back to.
std::pair<std::size_t, std::size_t> RecordOrder::locate(int index) const
{
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), index) - 1;
    const auto block = std::size_t(it - starts_.begin());
    return {block, std::size_t(index - *it)};
}

// Every edit of a block's records goes through here, since keys are matched to records by position
// and would be stale. The reference lasts until the list of blocks itself changes.
std::vector<RecordRef> &RecordOrder::changing(std::size_t block)
{
    blocks_[block].keys.clear();
    return blocks_[block].records;
}

void RecordOrder::shiftStarts(std::size_t afterBlock, int delta)
{
    for (std::size_t b = afterBlock + 1; b < starts_.size(); ++b)
        starts_[b] += delta;
}

RecordRef RecordOrder::at(int index) const
{
    const auto [block, offset] = locate(index);
    return blocks_[block].records[offset];
}

void RecordOrder::replace(int index, RecordRef record)
{
    const auto [block, offset] = locate(index);
    changing(block)[offset] = record;
}

void RecordOrder::insert(int index, RecordRef record)
{
    // The end, which includes an empty order, goes to append(), as locate() needs an existing
    // index.
    if (index == size_) {
        append(record);
        return;
    }
    const auto [block, offset] = locate(index);
    auto &items = changing(block);
    items.insert(items.begin() + std::ptrdiff_t(offset), record);
    ++size_;
    shiftStarts(block, 1);
    if (items.size() <= maxSize)
        return;
    // Split the full block in two halves.
    const std::size_t half = items.size() / 2;
    // 2049 records split into 1024 and 1025. The tail is copied before resize() cuts it off, and
    // items is not used once blocks_ grows, which may move the blocks.
    Block tail{{items.begin() + std::ptrdiff_t(half), items.end()}, {}};
    items.resize(half);
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(block) + 1, std::move(tail));
    starts_.insert(starts_.begin() + std::ptrdiff_t(block) + 1, starts_[block] + int(half));
}

void RecordOrder::erase(int index)
{
    const auto [block, offset] = locate(index);
    auto &items = changing(block);
    items.erase(items.begin() + std::ptrdiff_t(offset));
    --size_;
    shiftStarts(block, -1);
    if (!items.empty())
        return;
    // An emptied block goes together with its start, so that both lists keep the same positions.
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
    starts_.erase(starts_.begin() + std::ptrdiff_t(block));
}

void RecordOrder::append(RecordRef record)
{
    // A last block that inserts took past 1024 is left as it is; the new one starts at the current
    // size.
    if (blocks_.empty() || blocks_.back().records.size() >= fillSize) {
        blocks_.emplace_back().records.reserve(fillSize);
        starts_.push_back(size_);
    }
    changing(blocks_.size() - 1).push_back(record);
    ++size_;
}

int RecordOrder::recordsWithoutKeys(int slot) const
{
    int count = 0;
    // A block's key lists reach only as far as the highest slot asked for, so a missing list
    // counts like an empty one.
    for (const Block &block : blocks_)
        if (block.keys.size() <= std::size_t(slot) || block.keys[std::size_t(slot)].empty())
            count += int(block.records.size());
    return count;
}

void RecordOrder::clear()
{
    blocks_.clear();
    starts_.clear();
    size_ = 0;
}
