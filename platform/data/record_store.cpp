/*
 * Packs records into bytes and keeps their order. RecordLayout::store hands the fields to a
 * RecordWriter, which looks up pooled texts in the field's ValuePool and writes into free room of
 * the RecordArena; finish() then claims the bytes used. RecordOrder holds only pointers into the
 * arena, and pooled texts are mere numbers in a record, so arena and pools must outlive the use of
 * the records. A part read with its own layout and arena is joined by adoptPools() and adopt()
 * without rewriting a record.
 */
#include "platform/data/record_store.h"

#include "platform/data/short_text.h"
#include "platform/varint.h"

#include <algorithm>
#include <cstring>

int ValuePool::added(const char *text, std::size_t size, std::uint64_t head, std::uint64_t hash)
{
    if (full_) {
        ++lookupsWhileFull_;
        // Only misses get here, but hits count in both numbers. At 1024 look-ups, 511 hits close
        // the pool and 512 leave it open for now. Once closed it stays so, since find() then
        // returns before coming here.
        closed_ = lookupsWhileFull_ >= trialLookups && hitsWhileFull_ * 2 < lookupsWhileFull_;
        return -1;
    }
    if ((values_.size() + 1) * 2 > slots_.size())
        growSlots();
    values_.emplace_back(keep(text, size), size);
    place(values_.size() - 1, head, hash);
    full_ = values_.size() >= maxValues;
    return int(values_.size() - 1);
}

void ValuePool::place(std::size_t number, std::uint64_t head, std::uint64_t hash)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    // Ends because added() grows the table before more than half the slots are taken.
    while (slots_[at].number != 0)
        at = (at + 1) & mask;
    slots_[at] = {head, std::uint32_t(hash >> 32), std::uint16_t(number + 1),
                  std::uint16_t(values_[number].second)};
}

void ValuePool::growSlots()
{
    slots_.assign(slots_.empty() ? firstSlotCount : std::min(slots_.size() * 2, maxSlotCount),
                  Slot{});
    for (std::size_t number = 0; number < values_.size(); ++number) {
        const auto [text, size] = values_[number];
        const std::uint64_t head = short_text::head(text, size);
        place(number, head, short_text::hash(head, text, size));
    }
}

// A copy of a new value's bytes in the pool's chunks.
const char *ValuePool::keep(const char *text, std::size_t size)
{
    if (size > chunkLeft_) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkSize));
        chunkLeft_ = chunkSize;
    }
    // Bytes handed out never move: a growing chunks_ moves only the pointers to the chunks.
    char *copy = chunks_.back().get() + (chunkSize - chunkLeft_);
    std::memcpy(copy, text, size);
    chunkLeft_ -= size;
    return copy;
}

void ValuePool::appendBehind(ValuePool &&part, std::size_t base)
{
    if (part.values_.empty())
        return;
    // Empty entries fill the gap up to base, so number 5 of the part becomes 4101 with base 4096.
    // This pool must hold at most base values, or the resize would drop some.
    values_.resize(base, {nullptr, 0});
    values_.insert(values_.end(), part.values_.begin(), part.values_.end());
    for (auto &chunk : part.chunks_)
        chunks_.push_back(std::move(chunk));
    chunkLeft_ = 0; // the last chunk is another's
    // The part's values get no slots, so find() still meets only this pool's own.
    full_ = true;
}

RecordLayout RecordLayout::forSecondPart() const
{
    RecordLayout part;
    part.text_ = text_;
    part.pooled_ = pooled_;
    part.pools_.resize(pools_.size());
    // RecordWriter adds this base to each pool number it writes. Until adoptPools() the part's
    // pooled texts cannot be resolved, as its own pools count from 0.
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

void RecordLayout::clearPools()
{
    pools_.clear();
    pools_.resize(text_.size());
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
        // Only a text kept in the record has bytes after its header: for four bytes of text the
        // header is (4 + 1) * 2 = 10, and 10 / 2 - 1 = 4 bytes are skipped.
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
    std::size_t largest = 0;
    // An upper bound with the longest header for each field, so a record given its own room never
    // spills.
    for (int i = 0; i < fieldCount(); ++i)
        largest += RecordWriter::longestHeader +
                   (fields[i].kind == PackedField::Text ? fields[i].size : 0);
    RecordWriter writer(*this, arena);
    writer.start(origin, largest);
    for (int i = 0; i < fieldCount(); ++i) {
        PackedField &field = fields[i];
        field.pooled = 0;
        if (field.kind == PackedField::Text)
            field.pooled = writer.addText(field.text, field.size);
        else if (field.kind == PackedField::Integer)
            writer.addInteger(field.integer);
        else
            writer.addNull();
    }
    return writer.finish();
}

void RecordWriter::start(std::uint32_t origin, std::size_t largest)
{
    ownRoom_ = RecordArena::needsOwnRoom(sizeof origin + largest);
    // A shared room is not claimed before finish(), so nothing else may be allocated from the
    // arena in between.
    const std::span<std::uint8_t> room =
        ownRoom_ ? arena_.ownRoom(sizeof origin + largest) : arena_.room(minimumRoom);
    std::memcpy(room.data(), &origin, sizeof origin);
    begin_ = out_ = room.data() + sizeof origin;
    end_ = room.data() + room.size();
    field_ = 0;
    origin_ = origin;
    spilled_ = false;
}

void RecordWriter::spill(std::size_t more)
{
    const std::size_t written = std::size_t(out_ - begin_);
    if (!spilled_) {
        scratch_.assign(begin_, out_);
        spilled_ = true;
    }
    // At least doubled, so that repeated spills copy little. The bytes may move, hence all three
    // pointers are set anew.
    scratch_.resize(std::max(scratch_.size() * 2, written + more));
    begin_ = scratch_.data();
    out_ = begin_ + written;
    end_ = begin_ + scratch_.size();
}

std::uint8_t *RecordWriter::finish()
{
    if (!spilled_) {
        if (!ownRoom_)
            arena_.take(out_);
        return begin_;
    }
    // Too large for the room: copied where it fits (a block of its own, say).
    const auto size = std::size_t(out_ - begin_);
    // A shared room was never taken, so its bytes are free again. The origin is written anew
    // because the scratch copy starts after it.
    std::uint8_t *record = arena_.allocateRecord(size, origin_);
    std::memcpy(record, begin_, size);
    scratch_ = {}; // not held for the records after it
    return record;
}

std::uint8_t *RecordArena::allocate(std::size_t size)
{
    if (size > blockSize / 4) {
        // A large record gets a block of its own; the current block goes on.
        large_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
        return large_.back().get();
    }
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
    std::memcpy(room, &origin, sizeof origin);
    return room + sizeof origin;
}

std::span<std::uint8_t> RecordArena::room(std::size_t size)
{
    if (size > left_) {
        blocks_.emplace_back(blockSize);
        cursor_ = blocks_.back().data();
        left_ = blockSize;
    }
    return {cursor_, left_};
}

std::span<std::uint8_t> RecordArena::ownRoom(std::size_t size)
{
    large_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    return {large_.back().get(), size};
}

void RecordArena::take(const std::uint8_t *end)
{
    const auto size = std::size_t(end - cursor_);
    cursor_ += size;
    left_ -= size;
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
    // Resets the other's cursor, which would otherwise point into a block given away.
    other.clear();
}

void RecordArena::clear()
{
    blocks_.clear();
    large_.clear();
    cursor_ = nullptr;
    left_ = 0;
}

std::pair<std::size_t, std::size_t> RecordOrder::locate(int index) const
{
    // The last start not above index: with starts 0, 1024 and 2048, index 1500 gives block 1 and
    // offset 476. The order must not be empty.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), index) - 1;
    const auto block = std::size_t(it - starts_.begin());
    return {block, std::size_t(index - *it)};
}

std::vector<RecordRef> &RecordOrder::changing(std::size_t block)
{
    // Keys match records by position, so a change makes the block's keys stale under every slot.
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
    // Also covers an empty order, in which locate() has no block to find.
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
    // 2049 records split into 1024 and 1025. The tail is copied before the head is cut, and starts
    // without keys.
    Block tail{{items.begin() + std::ptrdiff_t(half), items.end()}, {}};
    items.resize(half);
    // This invalidates items, which is not used from here on.
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(block) + 1, std::move(tail));
    // Later starts were already shifted for the new record, and the split itself moves no index.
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
    // No block stays empty, so the starts are strictly ascending and locate() finds one block for
    // each index.
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
    starts_.erase(starts_.begin() + std::ptrdiff_t(block));
}

void RecordOrder::startBlock()
{
    blocks_.emplace_back().records.reserve(fillSize);
    // The coming record is not yet counted in size_, which is therefore its index.
    starts_.push_back(size_);
}

int RecordOrder::recordsWithoutKeys(int slot) const
{
    int count = 0;
    // A slot beyond the block's list counts like an empty one: its keys were not made since the
    // last change.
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
