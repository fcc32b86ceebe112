#pragma once

// The fields of every record of an order, in order, decoded a block of
// records at a time on a thread of its own while the caller uses the blocks
// before: writing a large table then decodes its records on the second
// core while SQLite takes them in on the first. The layout, the order and
// the records must not change meanwhile.

#include "platform/data/record_store.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DecodedRecords {
public:
    // The record at `index` of the order, and its layout.fieldCount() fields.
    using Visit = std::function<void(int index, RecordRef record, const PackedField *fields)>;

    DecodedRecords(const RecordLayout &layout, const RecordOrder &order);
    ~DecodedRecords(); // stops and joins the decoding thread
    DecodedRecords(const DecodedRecords &) = delete;
    DecodedRecords &operator=(const DecodedRecords &) = delete;

    // Calls visit for every record in order; once only. What visit throws
    // ends the walk (and the decoding) and goes on to the caller.
    void forEach(const Visit &visit);

private:
    // A block's fields, record after record; decoded (by the thread) or
    // free (for it) in turn.
    struct Slot {
        std::vector<PackedField> fields;
        bool decoded = false;
    };
    static constexpr std::size_t slotCount = 4;

    void decode(std::stop_token stop);
    void decodeBlocks(std::stop_token stop);
    Slot &slotOf(std::size_t block) { return slots_[block % slotCount]; }

    const RecordLayout &layout_;
    const RecordOrder &order_;
    Slot slots_[slotCount];
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::exception_ptr failure_; // what the thread threw, for forEach to throw
    std::jthread thread_; // last: it starts once the rest is made
};
