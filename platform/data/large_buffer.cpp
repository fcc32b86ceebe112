/*
 * Owns one private memory mapping: the constructor makes it, moves hand it on at the same address,
 * and the destructor unmaps it.
 */
#include "platform/data/large_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

LargeBuffer::LargeBuffer(std::size_t size) : size_(size)
{
    // mmap refuses a length of 0, so an empty buffer keeps its null pointer, which the destructor
    // skips.
    if (size == 0)
        return;
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    madvise(memory, size, MADV_HUGEPAGE); // only advice: without huge pages it still works
    data_ = static_cast<std::uint8_t *>(memory);
}

LargeBuffer::~LargeBuffer()
{
    if (data_)
        munmap(data_, size_);
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept
{
    // The old mapping passes to other, whose destructor releases it.
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}
