#pragma once

// The rows a run changed in the table file it read: which rows to delete and
// which to insert, each new row with a rowid between its neighbours' so that
// the file's rowid order stays the table's order without renumbering a row.
//
// A file this program writes numbers its rows rowKeySpacing apart, which
// leaves room for new rows between any two. An edited record is its row
// deleted and a new one inserted at a rowid between the same neighbours,
// usually its former rowid.

#include "platform/data/record_store.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

constexpr std::int64_t rowKeySpacing = 128;

// The rowid of each row read, by its number from 1: kept as one step when
// the rowids are the multiples of it (every file this program writes), as a
// list otherwise.
class RowKeys {
public:
    void add(std::int64_t key); // the next row's
    std::int64_t at(std::uint32_t number) const;
    std::uint32_t count() const { return count_; }

private:
    std::int64_t step_ = 0;
    std::uint32_t count_ = 0;
    std::vector<std::int64_t> list_; // empty while the step holds
};

struct TableChanges {
    std::vector<std::int64_t> deleted;                        // rowids
    std::vector<std::pair<std::int64_t, RecordRef>> inserted; // rowid, record
    std::size_t size() const { return deleted.size() + inserted.size(); }
};

// The changes that turn the rows read (keys) into the records of `order`;
// nothing when they are more than `most`, or when new rows find no free
// rowids between their neighbours (the whole table is written then).
std::optional<TableChanges> findTableChanges(const RecordOrder &order, const RowKeys &keys,
                                             std::size_t most);
