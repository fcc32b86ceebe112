#pragma once

// The rows a run changed in the table file it read: which rows to delete and
// which to insert, each new row with a rowid between its neighbours' so that
// the file's rowid order stays the table's order without renumbering every
// row.
//
// A whole write numbers rows in runs of rowKeyRun consecutive rowids and
// leaves rowKeyGap rowids free after each run (1-33, 50-82, ...): SQLite
// numbers all but a run's first row itself, as fast as ever, the rowids stay
// as short as those of rows numbered 1, 2, 3..., and a new row finds a free
// rowid after at most a run's rows moved on (deleted and inserted again with
// the next free rowids). An edited record is its row deleted and a new one
// inserted, usually at its former rowid.

#include "platform/data/record_store.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

constexpr std::int64_t rowKeyRun = 33; // one row given its rowid, 32 numbered on
constexpr std::int64_t rowKeyGap = 16;

// The rowid that a whole write gives the row of that number (from 1).
constexpr std::int64_t spacedRowKey(std::int64_t number)
{
    return (number - 1) / rowKeyRun * (rowKeyRun + rowKeyGap) + (number - 1) % rowKeyRun + 1;
}

// The rowid of each row read, by its number from 1: kept as a rule where
// the rowids follow one (a whole write's, or 1, 2, 3...), as a list otherwise.
class RowKeys {
public:
    void add(std::int64_t key); // the next row's
    std::int64_t at(std::uint32_t number) const;
    std::uint32_t count() const { return count_; }

private:
    enum Rule : std::uint8_t { Spaced = 1, Consecutive = 2 };
    static std::int64_t byRule(Rule rule, std::uint32_t number);

    std::uint8_t rules_ = Spaced | Consecutive; // those that hold so far
    std::uint32_t count_ = 0;
    std::vector<std::int64_t> list_; // used once no rule holds
};

struct TableChanges {
    std::vector<std::int64_t> deleted;                        // rowids
    std::vector<std::pair<std::int64_t, RecordRef>> inserted; // rowid, record
    std::size_t size() const { return deleted.size() + inserted.size(); }
};

// The changes that turn the rows read (keys) into the records of `order`;
// nothing when they are more than `most` (the whole table is written then).
std::optional<TableChanges> findTableChanges(const RecordOrder &order, const RowKeys &keys,
                                             std::size_t most);
