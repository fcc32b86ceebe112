#include "platform/data/record_store.h"

#include "platform/varint.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint64_t load(const char *bytes, std::size_t size)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
}

// Whether two texts of `size` bytes (a pooled value's at most) are equal,
// compared in place of a call to memcmp, eight bytes at a time.
bool sameBytes(const char *a, const char *b, std::size_t size)
{
    for (; size > 8; a += 8, b += 8, size -= 8)
        if (load(a, 8) != load(b, 8))
            return false;
    if (size >= 4)
        return load(a, 4) == load(b, 4) && load(a + size - 4, 4) == load(b + size - 4, 4);
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Eight bytes that stand for a text's start; for a text of at most eight
// bytes, with its size, the whole text. The last bytes come as overlapping
// loads, so no byte is read past the text's end.
std::uint64_t headOf(const char *text, std::size_t size)
{
    if (size >= 8)
        return load(text, 8);
    if (size >= 4)
        return load(text, 4) | load(text + size - 4, 4) << 32;
    if (size > 0)
        return std::uint64_t(std::uint8_t(text[0])) |
               std::uint64_t(std::uint8_t(text[size / 2])) << 8 |
               std::uint64_t(std::uint8_t(text[size - 1])) << 16;
    return 0;
}

// Of the text's head and, past eight bytes, its further words (the last one
// overlapping): a pooled value is short, and this runs for nearly every text
// of a table being read, so most take one multiplication.
std::uint64_t hashOf(std::uint64_t head, const char *text, std::size_t size)
{
    constexpr std::uint64_t factor = 0x9e3779b97f4a7c15ull;
    std::uint64_t hash = (head + size) * factor;
    if (size > 8) {
        for (std::size_t at = 8; at + 8 < size; at += 8)
            hash = (hash ^ load(text + at, 8)) * factor;
        hash = (hash ^ load(text + size - 8, 8)) * factor;
    }
    return hash ^ (hash >> 32);
}

} // namespace

int ValuePool::find(const char *text, std::size_t size)
{
    if (size > maxLength || closed_)
        return -1;
    if (slots_.empty())
        slots_.assign(slotCount, Slot{});
    const std::uint64_t head = headOf(text, size);
    const std::uint64_t hash = hashOf(head, text, size);
    const auto tag = std::uint32_t(hash >> 32);
    const bool full = values_.size() >= maxValues;
    for (std::size_t at = hash & (slotCount - 1);; at = (at + 1) & (slotCount - 1)) {
        Slot &slot = slots_[at];
        if (slot.number == 0) {
            if (full) {
                ++lookupsWhileFull_;
                closed_ =
                    lookupsWhileFull_ >= trialLookups && hitsWhileFull_ * 2 < lookupsWhileFull_;
                return -1;
            }
            values_.emplace_back(keep(text, size), size);
            slot = {head, tag, std::uint16_t(values_.size()), std::uint16_t(size)};
            return int(values_.size() - 1);
        }
        if (slot.tag != tag || slot.size != size || slot.head != head)
            continue;
        const std::uint32_t number = slot.number - 1u;
        if (size <= 8 || sameBytes(values_[number].first + 8, text + 8, size - 8)) {
            if (full) {
                ++lookupsWhileFull_;
                ++hitsWhileFull_;
            }
            return int(number);
        }
    }
}

// A copy of a new value's bytes in the pool's chunks.
const char *ValuePool::keep(const char *text, std::size_t size)
{
    if (size > chunkLeft_) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkSize));
        chunkLeft_ = chunkSize;
    }
    char *copy = chunks_.back().get() + (chunkSize - chunkLeft_);
    std::memcpy(copy, text, size);
    chunkLeft_ -= size;
    return copy;
}

void ValuePool::appendBehind(ValuePool &&part, std::size_t base)
{
    if (part.values_.empty())
        return;
    values_.resize(base, {nullptr, 0});
    values_.insert(values_.end(), part.values_.begin(), part.values_.end());
    for (auto &chunk : part.chunks_)
        chunks_.push_back(std::move(chunk));
    chunkLeft_ = 0; // the last chunk is another's
}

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
    RecordWriter writer(*this, arena);
    writer.start(origin);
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

void RecordWriter::start(std::uint32_t origin)
{
    const std::span<std::uint8_t> room = arena_.room(minimumRoom);
    std::memcpy(room.data(), &origin, sizeof origin);
    begin_ = out_ = room.data() + sizeof origin;
    end_ = room.data() + room.size();
    field_ = 0;
    origin_ = origin;
    spilled_ = false;
}

std::uint32_t RecordWriter::addText(const char *text, std::size_t size)
{
    if (size == 0) {
        addNull();
        return 0;
    }
    const std::size_t field = field_;
    if (layout_.pooled_[field]) {
        if (const int number = layout_.pools_[field].find(text, size); number >= 0) {
            const std::uint32_t pooled = layout_.poolBase_ + std::uint32_t(number) + 1;
            put((std::uint64_t(pooled - 1) << 1) | 1);
            return pooled;
        }
    }
    if (std::size_t(end_ - out_) < longestHeader + size) [[unlikely]]
        spill(longestHeader + size);
    out_ = putVarint(out_, std::uint64_t(size + 1) << 1);
    std::memcpy(out_, text, size);
    out_ += size;
    ++field_;
    return 0;
}

void RecordWriter::spill(std::size_t more)
{
    const std::size_t written = std::size_t(out_ - begin_);
    if (!spilled_) {
        scratch_.assign(begin_, out_);
        spilled_ = true;
    }
    scratch_.resize(std::max(scratch_.size() * 2, written + more));
    begin_ = scratch_.data();
    out_ = begin_ + written;
    end_ = begin_ + scratch_.size();
}

std::uint8_t *RecordWriter::finish()
{
    if (!spilled_) {
        arena_.take(out_);
        return begin_;
    }
    // Too large for the room: copied where it fits (a block of its own, say).
    const auto size = std::size_t(out_ - begin_);
    std::uint8_t *record = arena_.allocateRecord(size, origin_);
    std::memcpy(record, begin_, size);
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
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), index) - 1;
    const auto block = std::size_t(it - starts_.begin());
    return {block, std::size_t(index - *it)};
}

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
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(block));
    starts_.erase(starts_.begin() + std::ptrdiff_t(block));
}

void RecordOrder::append(RecordRef record)
{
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
