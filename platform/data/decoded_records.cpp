#include "platform/data/decoded_records.h"

DecodedRecords::DecodedRecords(const RecordLayout &layout, const RecordOrder &order)
    : layout_(layout), order_(order),
      thread_([this](std::stop_token stop) { decode(std::move(stop)); })
{
}

DecodedRecords::~DecodedRecords()
{
    thread_.request_stop(); // wakes the thread where it waits for a free slot
    thread_.join();
}

void DecodedRecords::decode(std::stop_token stop)
{
    try {
        decodeBlocks(std::move(stop));
    } catch (...) { // no memory for a block's fields
        {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

void DecodedRecords::decodeBlocks(std::stop_token stop)
{
    const auto count = std::size_t(layout_.fieldCount());
    for (std::size_t block = 0; block < order_.blockCount(); ++block) {
        Slot &slot = slotOf(block);
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait(lock, stop, [&] { return !slot.decoded; }))
                return;
        }
        // The slot is the thread's alone until it is marked decoded.
        const std::span<const RecordRef> records = order_.blockRecords(block);
        slot.fields.resize(records.size() * count);
        for (std::size_t i = 0; i < records.size(); ++i)
            layout_.fields(records[i], slot.fields.data() + i * count);
        {
            const std::lock_guard lock(mutex_);
            slot.decoded = true;
        }
        changed_.notify_all();
    }
}

void DecodedRecords::forEach(const Visit &visit)
{
    const auto count = std::size_t(layout_.fieldCount());
    for (std::size_t block = 0; block < order_.blockCount(); ++block) {
        Slot &slot = slotOf(block);
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return slot.decoded || failure_; });
            if (!slot.decoded)
                std::rethrow_exception(failure_);
        }
        const std::span<const RecordRef> records = order_.blockRecords(block);
        const int start = order_.blockStart(block);
        for (std::size_t i = 0; i < records.size(); ++i)
            visit(start + int(i), records[i], slot.fields.data() + i * count);
        {
            const std::lock_guard lock(mutex_);
            slot.decoded = false;
        }
        changed_.notify_all();
    }
}
