/*
 * Finds the positions in a record order whose field matches a folded constant, using 16-bit keys
 * to spare text comparisons. The constructor compares each pooled value once; keyOf gives a record
 * either its pool number or the marked bits of its text. matchIn settles the first kind by lookup
 * and the second by comparing bits, then text, and matching runs it over the blocks on one thread
 * or two.
 */
#include "platform/data/field_search.h"

#include <charconv>
#include <thread>

// matchIn tells the two kinds of key apart by key < foldedBits alone, so a pool number must not
// reach that mark.
static_assert(2 * ValuePool::maxValues <= 0x8000, "pool numbers (two parts) below the bits' mark");

FieldSearch::FieldSearch(const RecordLayout &layout, int field, const FoldedText &constant,
                         int limit)
    : layout_(layout), field_(field), constant_(constant), limit_(limit),
      constantKey_(foldedBits | constant.bits()), pooledMatches_(layout.poolSize(field))
{
    // The table covers the pool as it is now. No value may join the pool while this search is in
    // use, as its key would index past the end.
    for (std::size_t number = 0; number < pooledMatches_.size(); ++number) {
        const PackedField value = layout.pooledValue(field, number);
        pooledMatches_[number] = constant.matchesUtf8(value.text, value.size, limit_);
    }
}

PackedField FieldSearch::text(const PackedField &value, char (&decimal)[24]) const
{
    if (value.kind != PackedField::Integer)
        return value;
    // A 64-bit integer takes at most 20 characters with its sign, so 24 are enough. The digits lie
    // in the caller's buffer, which must outlive the use of the result.
    const char *end = std::to_chars(decimal, decimal + sizeof decimal, value.integer).ptr;
    return PackedField::ofText(decimal, std::size_t(end - decimal));
}

std::uint16_t FieldSearch::keyOf(RecordRef record) const
{
    const PackedField value = layout_.numberedField(record, field_);
    // pooled counts from 1, with 0 for a value outside the pool: 3 becomes key 2, the index in
    // pooledMatches_.
    if (value.pooled)
        return std::uint16_t(value.pooled - 1);
    char decimal[24];
    const PackedField shown = text(value, decimal);
    return foldedBits | FoldedText::bitsOfUtf8(shown.text, shown.size, limit_);
}

bool FieldSearch::matches(RecordRef record) const
{
    const PackedField value = layout_.field(record, field_);
    char decimal[24];
    const PackedField shown = text(value, decimal);
    return constant_.matchesUtf8(shown.text, shown.size, limit_);
}

void FieldSearch::matchIn(const RecordOrder &order, std::size_t first, std::size_t end,
                          std::vector<int> &into) const
{
    const auto makeKey = [this](RecordRef record) { return keyOf(record); };
    for (std::size_t block = first; block < end; ++block) {
        const std::span<const std::uint16_t> keys = order.keys(block, field_, makeKey);
        const std::span<const RecordRef> records = order.blockRecords(block);
        const int start = order.blockStart(block);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::uint16_t key = keys[i];
            // Unequal bits rule a record out, but equal bits may belong to different texts, so
            // matches() then decides.
            if (key < foldedBits ? pooledMatches_[key] : key == constantKey_ && matches(records[i]))
                into.push_back(start + int(i));
        }
    }
}

std::vector<int> FieldSearch::matching(const RecordOrder &order, SearchThreads threads) const
{
    // Making the keys reads every record: about 14 ns a record on one core.
    // Searching the keys alone takes a twentieth of that, too little for a
    // second thread to pay for its start and, with the cores busy, for its
    // wait for a turn.
    constexpr int worthTwoThreads = 100'000; // records without keys
    const std::size_t blocks = order.blockCount();
    std::vector<int> result;
    const bool two =
        threads == SearchThreads::Two || (threads == SearchThreads::WhereWorthIt &&
                                          order.recordsWithoutKeys(field_) >= worthTwoThreads);
    if (!two) {
        matchIn(order, 0, blocks, result);
        return result;
    }
    // Each thread fills its own list from its own blocks: of 5 blocks the caller takes 0 and 1,
    // the second thread 2 to 4. Appending the second list to the first keeps the result in block
    // order.
    std::vector<int> secondHalf;
    { // joined before its half is read, even where this half throws
        const std::jthread second([&] { matchIn(order, blocks / 2, blocks, secondHalf); });
        matchIn(order, 0, blocks / 2, result);
    }
    result.insert(result.end(), secondHalf.begin(), secondHalf.end());
    return result;
}
