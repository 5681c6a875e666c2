#include "norix_api/Arena.h"

#include <algorithm>

#include "ObjectInternal.h"
#include "norix_api/Allocator.h"

namespace norix_api {

namespace internal {

namespace {
thread_local Arena* t_current = nullptr;
// Blocks double from a page up to this, so that a small document takes little and a
// large one few blocks.
constexpr std::size_t kLargestBlock = std::size_t(1) << 16;
}  // namespace

Arena* Arena::Current() { return t_current; }
void Arena::SetCurrent(Arena* arena) { t_current = arena; }

bool Arena::Grow(std::size_t size)
{
    std::size_t bytes = std::max(blockSize_, size + sizeof(Block));
    auto* block = static_cast<Block*>(Allocator::allocate(bytes));
    if (!block) return false;
    block->previous = blocks_;
    blocks_ = block;
    next_ = reinterpret_cast<char*>(block + 1);
    end_ = reinterpret_cast<char*>(block) + bytes;
    blockSize_ = std::min(blockSize_ * 2, kLargestBlock);
    return true;
}

Arena::~Arena()
{
    while (blocks_) {
        Block* previous = blocks_->previous;
        Allocator::deallocate(blocks_);
        blocks_ = previous;
    }
}

}  // namespace internal

ArenaScope::ArenaScope() : arena_(new internal::Arena()), previous_(internal::Arena::Current())
{
    internal::Arena::SetCurrent(arena_);
}

ArenaScope::~ArenaScope()
{
    internal::Arena::SetCurrent(previous_);
    arena_->Release();
}

}  // namespace norix_api
