/*
 * Hands the caller every record with its fields unpacked, in order, while a second thread unpacks
 * blocks ahead. Whichever side advances untaken_ under the mutex owns that block and decodes it
 * outside the lock. The thread stays within slotCount blocks of the last one released. The
 * counters only rise, so an object serves one forEach() pass.
 */
#include "platform/data/decoded_records.h"

DecodedRecords::DecodedRecords(const RecordLayout &layout, const RecordOrder &order)
    : layout_(layout), order_(order),
      thread_([this](std::stop_token stop) { decodeAhead(std::move(stop)); })
{
}

DecodedRecords::~DecodedRecords()
{
    thread_.request_stop(); // wakes the thread where it waits for room
    thread_.join();
}

void DecodedRecords::decodeInto(std::size_t block, Slot &slot) const
{
    const auto count = std::size_t(layout_.fieldCount());
    const std::span<const RecordRef> records = order_.blockRecords(block);
    // Record i starts at i * count: with 3 fields, record 2 begins at element 6.
    slot.fields.resize(records.size() * count);
    for (std::size_t i = 0; i < records.size(); ++i)
        layout_.fields(records[i], slot.fields.data() + i * count);
}

void DecodedRecords::decodeAhead(std::stop_token stop)
{
    try {
        std::size_t block = 0;
        while (takeForThread(block, stop)) {
            Slot &slot = slotOf(block); // the thread's alone until marked decoded
            decodeInto(block, slot);
            {
                const std::lock_guard lock(mutex_);
                // Set under the lock, so a caller that sees the flag also sees the fields written
                // before it.
                slot.decoded = true;
            }
            changed_.notify_all();
        }
    } catch (...) { // no memory for a block's fields
        {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

bool DecodedRecords::takeForThread(std::size_t &block, std::stop_token &stop)
{
    std::unique_lock lock(mutex_);
    const bool room = changed_.wait(lock, stop, [&] {
        // Also true when no block is left, so that the thread ends instead of waiting.
        return untaken_ >= order_.blockCount() || untaken_ < released_ + slotCount;
    });
    if (!room || stop.stop_requested() || untaken_ >= order_.blockCount())
        return false; // the caller stopped (it threw, say), or all is taken
    block = untaken_++;
    return true;
}

bool DecodedRecords::takeForCaller(std::size_t block)
{
    const std::lock_guard lock(mutex_);
    // The caller goes through the blocks in order, so a different number means the thread already
    // has this one.
    if (untaken_ != block)
        return false;
    ++untaken_;
    return true;
}

DecodedRecords::Slot &DecodedRecords::awaitDecoded(std::size_t block)
{
    Slot &slot = slotOf(block);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slot.decoded || failure_; });
    // A block finished before the failure is still delivered.
    if (!slot.decoded)
        std::rethrow_exception(failure_);
    return slot;
}

void DecodedRecords::release(std::size_t block)
{
    {
        const std::lock_guard lock(mutex_);
        // Lowered before the slot is given back, or old fields could pass for a later block's.
        slotOf(block).decoded = false;
        released_ = block + 1;
    }
    changed_.notify_all();
}

void DecodedRecords::forEach(const Visit &visit)
{
    const auto count = std::size_t(layout_.fieldCount());
    for (std::size_t block = 0; block < order_.blockCount(); ++block) {
        Slot *slot = &slotOf(block);
        if (takeForCaller(block))
            decodeInto(block, *slot);
        else
            slot = &awaitDecoded(block);
        const std::span<const RecordRef> records = order_.blockRecords(block);
        const int start = order_.blockStart(block);
        // The field pointer holds only during the visit, as release() lets the slot be filled
        // again.
        for (std::size_t i = 0; i < records.size(); ++i)
            visit(start + int(i), records[i], slot->fields.data() + i * count);
        release(block);
    }
}
