#include "norix_api/Arena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "ObjectInternal.h"
#include "norix_api/Allocator.h"

namespace norix_api {

namespace internal {

namespace {
// Initial-exec: read straight from the thread's block, as every object a load makes asks
// for it (the library is loaded with the program, or into the room the loader keeps).
thread_local Arena* t_current __attribute__((tls_model("initial-exec"))) = nullptr;
// Blocks double from a page up to this, so that a small document takes little and a
// large one few blocks. The size of the parse tree's pages: those a load gives back as
// it goes serve the document's next blocks.
constexpr std::size_t kLargestBlock = std::size_t(1) << 15;
}  // namespace

Arena* Arena::Current() { return t_current; }
void Arena::SetCurrent(Arena* arena) { t_current = arena; }

namespace {
// The blocks of every arena alive, by address. A thread keeps the block it found last;
// the count of blocks given back tells it when that may have gone.
struct Registry {
    std::mutex mutex;
    std::map<std::uintptr_t, std::pair<std::uintptr_t, Arena*>> blocks;  // first byte: end, arena
    std::atomic<std::uint64_t> removals{0};
    // While no arena holds a block (a document built through the accessors alone), a
    // delete needs no look-up and no lock.
    std::atomic<std::size_t> count{0};
};
Registry& TheRegistry()
{
    static Registry* registry = new Registry();  // never destroyed: objects may outlive statics
    return *registry;
}
struct Found {
    std::uintptr_t begin = 0, end = 0;
    Arena* arena = nullptr;
    std::uint64_t removals = ~std::uint64_t(0);
};
thread_local Found t_found __attribute__((tls_model("initial-exec")));
}  // namespace

Arena* Arena::Of(const void* p)
{
    const void *begin, *end;
    return Of(p, begin, end);
}

Arena* Arena::Of(const void* p, const void*& blockBegin, const void*& blockEnd)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    Registry& registry = TheRegistry();
    if (registry.count.load(std::memory_order_acquire) == 0) return nullptr;
    const std::uint64_t removals = registry.removals.load(std::memory_order_acquire);
    Found& found = t_found;
    if (found.removals != removals || at < found.begin || at >= found.end) {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.blocks.upper_bound(at);
        if (it == registry.blocks.begin()) return nullptr;
        --it;
        if (at >= it->second.first) return nullptr;
        found = Found{it->first, it->second.first, it->second.second, registry.removals.load(std::memory_order_relaxed)};
    }
    blockBegin = reinterpret_cast<const void*>(found.begin);
    blockEnd = reinterpret_cast<const void*>(found.end);
    return found.arena;
}

bool Arena::OwnsOlder(const char* p) const
{
    if (p >= found_.first && p < found_.second) return true;
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), p,
                               [](const char* q, const std::pair<const char*, const char*>& r) { return q < r.first; });
    if (it == ranges_.begin() || p >= std::prev(it)->second) return false;
    found_ = *std::prev(it);
    return true;
}

bool Arena::Grow(std::size_t size)
{
    std::size_t bytes = std::max(blockSize_, size + sizeof(Block));
    auto* block = static_cast<Block*>(Allocator::allocate(bytes));
    if (!block) return false;
    const char* first = reinterpret_cast<const char*>(block);
    try {
        const std::pair<const char*, const char*> range(first, first + bytes);
        ranges_.insert(std::upper_bound(ranges_.begin(), ranges_.end(), range), range);
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.blocks.emplace(reinterpret_cast<std::uintptr_t>(first),
                                std::make_pair(reinterpret_cast<std::uintptr_t>(first + bytes), this));
        registry.count.store(registry.blocks.size(), std::memory_order_release);
    } catch (const std::bad_alloc&) {
        auto it = std::find_if(ranges_.begin(), ranges_.end(), [&](const auto& r) { return r.first == first; });
        if (it != ranges_.end()) ranges_.erase(it);
        Allocator::deallocate(block);
        return false;
    }
    block->previous = blocks_;
    blocks_ = block;
    next_ = reinterpret_cast<char*>(block + 1);
    end_ = reinterpret_cast<char*>(block) + bytes;
    blockSize_ = std::min(blockSize_ * 2, kLargestBlock);
    return true;
}

Arena::~Arena()
{
    {
        // Out of the registry before the blocks go back, and every thread told.
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (const auto& range : ranges_) registry.blocks.erase(reinterpret_cast<std::uintptr_t>(range.first));
        registry.count.store(registry.blocks.size(), std::memory_order_release);
        registry.removals.fetch_add(1, std::memory_order_acq_rel);
    }
    while (blocks_) {
        Block* previous = blocks_->previous;
        Allocator::deallocate(blocks_);
        blocks_ = previous;
    }
}

}  // namespace internal

ArenaScope::ArenaScope() : arena_(new internal::Arena()), previous_(internal::Arena::Current())
{
    arena_->StartFilling();
    internal::Arena::SetCurrent(arena_);
}

ArenaScope::~ArenaScope()
{
    internal::Arena::SetCurrent(previous_);
    arena_->StopFilling();
    arena_->Release();
}

}  // namespace norix_api
