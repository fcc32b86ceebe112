#pragma once

// Room for many small runs of bytes whose addresses stay put until reset():
// blocks that are kept and used again, so that reading card after card
// allocates nothing once the largest card has been seen.

#include <cstddef>
#include <memory>
#include <vector>

class ByteArena {
public:
    // `size` bytes that stay where they are until reset().
    char *allocate(std::size_t size);
    // Gives back the unused end of the last allocation, from `end` on.
    void shrinkLast(const char *end);
    // Every allocation is forgotten; the blocks stay for the next ones.
    void reset()
    {
        block_ = 0;
        used_ = 0;
    }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    static constexpr std::size_t blockSize = 64 * 1024;
    std::vector<Block> blocks_;
    std::size_t block_ = 0; // the block being filled
    std::size_t used_ = 0;  // bytes of it handed out
};

inline char *ByteArena::allocate(std::size_t size)
{
    while (block_ < blocks_.size() && used_ + size > blocks_[block_].size) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) {
        const std::size_t bytes = size > blockSize ? size : blockSize;
        blocks_.push_back({std::make_unique<char[]>(bytes), bytes});
        used_ = 0;
    }
    char *start = blocks_[block_].bytes.get() + used_;
    used_ += size;
    return start;
}

inline void ByteArena::shrinkLast(const char *end)
{
    used_ = std::size_t(end - blocks_[block_].bytes.get());
}
