#pragma once

// The fields of every record of an order, in order, decoded a block of
// records at a time: by a thread of its own ahead of the caller, while the
// caller uses the blocks before, so that writing a large table decodes its
// records on the second core while SQLite takes them in on the first. A
// block that the thread has not begun when the caller needs it (the thread
// waits for a core, say) the caller decodes itself: it never waits for a
// thread that is not running. The layout, the order and the records must
// not change meanwhile.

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
    // Room for the fields of one block, record after record.
    struct Slot {
        std::vector<PackedField> fields;
        bool decoded = false; // by the thread, for the caller to use
    };
    static constexpr std::size_t slotCount = 4; // the blocks the thread may run ahead

    void decodeAhead(std::stop_token stop);
    // Takes the next block no one took, for the thread, once one of the
    // caller's blocks has room; false where there is nothing (more) to take.
    bool takeForThread(std::size_t &block, std::stop_token &stop);
    // Takes the caller's next block where the thread has not; false where
    // the thread has.
    bool takeForCaller(std::size_t block);
    // Where the thread decoded the caller's block, the slot when it is done.
    Slot &awaitDecoded(std::size_t block);
    void release(std::size_t block);
    void decodeInto(std::size_t block, Slot &slot) const;
    Slot &slotOf(std::size_t block) { return slots_[block % slotCount]; }

    const RecordLayout &layout_;
    const RecordOrder &order_;
    Slot slots_[slotCount];
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::size_t untaken_ = 0;    // the first block that no one decodes yet
    std::size_t released_ = 0;   // the blocks the caller is done with
    std::exception_ptr failure_; // what the thread threw, for forEach to throw
    std::jthread thread_;        // last: it starts once the rest is made
};
