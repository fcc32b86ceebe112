#pragma once

// Large anonymous memory that asks the system for huge pages. A million
// records touch a few hundred megabytes at once; with 4 KiB pages the page
// faults alone cost more than reading the data.

#include <cstddef>
#include <cstdint>

class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t size); // throws std::bad_alloc
    ~LargeBuffer();
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    std::uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
};
