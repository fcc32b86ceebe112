#pragma once

// Finds the records whose field matches a constant, compared as FoldedText
// compares (case and Turkish i's aside, trailing blanks not counting).
//
// The search reads a key of 16 bits a record that the order keeps beside its
// blocks (see RecordOrder::keys), made from the records at the first search
// of the field and again only for a block that changed since: a value of the
// field's pool is its number there, compared once for all records before the
// walk; any other value (kept in its record, empty, a number) is 15 bits of
// its folded text, and only a record whose bits are the constant's is
// compared. So a search reads 2 bytes a record rather than the record.

#include "platform/data/record_store.h"
#include "platform/data/text_match.h"

#include <cstdint>
#include <vector>

// Two: the blocks are searched in two halves at once, on two threads; the
// result is the same as one thread's. WhereWorthIt: two where many keys are
// to be made from the records.
enum class SearchThreads { One, Two, WhereWorthIt };

class FieldSearch {
public:
    // limit: the field's size, to which a longer value is cut (unlimitedText
    // for none).
    FieldSearch(const RecordLayout &layout, int field, const FoldedText &constant,
                int limit = unlimitedText);

    // The order indexes of the matching records, ascending.
    std::vector<int> matching(const RecordOrder &order,
                              SearchThreads threads = SearchThreads::WhereWorthIt) const;

private:
    static constexpr std::uint16_t foldedBits = 0x8000; // above every pool number

    // The matches in the blocks from `first` up to `end`, appended to `into`.
    void matchIn(const RecordOrder &order, std::size_t first, std::size_t end,
                 std::vector<int> &into) const;
    std::uint16_t keyOf(RecordRef record) const;
    bool matches(RecordRef record) const;
    // The value as text: its bytes in the record, or `decimal` holding a number's.
    PackedField text(const PackedField &value, char (&decimal)[24]) const;

    const RecordLayout &layout_;
    int field_;
    const FoldedText &constant_;
    int limit_;
    std::uint16_t constantKey_;
    std::vector<char> pooledMatches_; // by pool number
};
