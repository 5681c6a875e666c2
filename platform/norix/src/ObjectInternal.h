#pragma once

// Inner parts of Object (not a public header).

#include <algorithm>
#include <cassert>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/hash/hash.h>
#include <absl/numeric/int128.h>

#include "norix_api/Object.h"

namespace norix_api {

namespace internal {
class Arena;
}

struct Object::Anchor {
private:
    // The object, its Rare block (kRare), or after the object the arena (kDead): all three
    // aligned to 8.
    static constexpr std::uintptr_t kRare = 1;
    static constexpr std::uintptr_t kDead = 2;
    std::uintptr_t word_;

public:
    // What few objects keep (a top object's data, an element cache), in a block of its
    // own that also names the object, so that the anchor of every referenced object stays
    // two words. Released with the object (the anchor stays while references hold it).
    struct Rare {
        Object* object;
        RootData* rootData = nullptr;
        ElementCache* cache = nullptr;
    };
    Anchor(Object* o, std::uint32_t sourceLine, bool fromArena)
        : word_(reinterpret_cast<std::uintptr_t>(o)), line(sourceLine), inArena(fromArena)
    {
    }
    std::uint32_t refs = 0;

    // The object while it lives, else null.
    Object* Live() const
    {
        if (word_ & kDead) return nullptr;
        if (word_ & kRare) return reinterpret_cast<const Rare*>(word_ & ~kRare)->object;
        return reinterpret_cast<Object*>(word_);
    }
    Rare* RareData() const { return (word_ & (kRare | kDead)) == kRare ? reinterpret_cast<Rare*>(word_ & ~kRare) : nullptr; }
    Rare& TakeRare()
    {
        if (Rare* rare = RareData()) return *rare;
        auto* rare = new Rare{Live()};
        word_ = reinterpret_cast<std::uintptr_t>(rare) | kRare;
        return *rare;
    }
    RootData* GetRootData() const
    {
        const Rare* rare = RareData();
        return rare ? rare->rootData : nullptr;
    }
    ElementCache* GetCache() const
    {
        const Rare* rare = RareData();
        return rare ? rare->cache : nullptr;
    }
    void DropRare();
    // Its object is gone: from now on the anchor names the arena it was made in (or none).
    void Die(internal::Arena* arena)
    {
        DropRare();
        word_ = reinterpret_cast<std::uintptr_t>(arena) | kDead;
    }
    // Gives the anchor back (its object gone, no reference left).
    void Free();

    std::uint32_t line : 31;    // the object's source line
    std::uint32_t inArena : 1;  // made in the object's arena, which it holds a reference of
    internal::Arena* DeadArena() const { return reinterpret_cast<internal::Arena*>(word_ & ~kDead); }
};
static_assert(sizeof(Object::Anchor) == 16);

// The objects of a tree by id: an open-addressed table of the objects alone, hashed
// by their id texts, so that a large document keeps no second copy of every id and
// no node per entry. Each entry is one word: the object's address and, in the 16 bits
// above it (user-space addresses here fit in 48 bits), a piece of its id's hash, so that
// a probe looks into an object only when that piece matches. The table takes any size (a
// hash maps onto it by a multiplication), so that one reserved for n ids is n / 0.8
// words, not the next power of two of n / 0.875.
class IdIndex {
public:
    IdIndex() = default;
    IdIndex(const IdIndex&) = delete;
    IdIndex& operator=(const IdIndex&) = delete;
    IdIndex(IdIndex&& other) noexcept { *this = std::move(other); }
    IdIndex& operator=(IdIndex&& other) noexcept
    {
        std::swap(slots_, other.slots_);
        std::swap(capacity_, other.capacity_);
        std::swap(size_, other.size_);
        std::swap(erased_, other.erased_);
        return *this;
    }

    static std::string_view IdOf(const Object* o);
    // An id with its hash, so that a run of look-ups can fetch each entry a few steps
    // before it is used (a large document's entries are misses, one after the other).
    struct Key {
        std::string_view id;
        std::size_t hash;
    };
    // Ids come from the file: their hash is seeded per process, so that no file can make
    // them collide on purpose.
    static Key KeyOf(std::string_view id) { return {id, absl::Hash<std::string_view>()(id)}; }
    void Prefetch(const Key& key) const
    {
        if (capacity_) __builtin_prefetch(&slots_[Home(key.hash)]);
    }
    Object* Find(std::string_view id) const { return Find(KeyOf(id)); }
    Object* Find(const Key& key) const
    {
        if (!capacity_) return nullptr;
        const std::uint64_t tag = Tag(key.hash);
        for (std::size_t i = Home(key.hash);; i = Next(i)) {
            const std::uint64_t s = slots_[i];
            if (s == kEmpty) return nullptr;
            if ((s & kTagMask) == tag && s != kErased)
                if (Object* o = ObjectIn(s); IdOf(o) == key.id) return o;
        }
    }
    // Registers o under key, its id; the object already registered under it, or o.
    Object* Insert(Object* o, const Key& key)
    {
        if ((size_ + erased_ + 1) * 8 > capacity_ * 7) Rehash(size_ + 1 > capacity_ / 2 ? 2 * (size_ + 1) : size_ + 1);
        const std::uint64_t tag = Tag(key.hash);
        std::size_t free = capacity_;
        std::size_t i = Home(key.hash);
        for (;; i = Next(i)) {
            const std::uint64_t s = slots_[i];
            if (s == kEmpty) break;
            if (s == kErased) {
                if (free == capacity_) free = i;
            } else if ((s & kTagMask) == tag) {
                if (Object* held = ObjectIn(s); IdOf(held) == key.id) return held;
            }
        }
        if (free != capacity_) {
            i = free;
            --erased_;
        }
        assert((reinterpret_cast<std::uintptr_t>(o) & kTagMask) == 0);
        slots_[i] = tag | reinterpret_cast<std::uintptr_t>(o);
        ++size_;
        return o;
    }
    bool Contains(std::string_view id) const { return Find(id) != nullptr; }
    // Registers o under its id; the object already registered under it, or o.
    Object* Insert(Object* o) { return Insert(o, KeyOf(IdOf(o))); }
    // Takes o out when it is the object registered under its id.
    void Erase(Object* o)
    {
        if (!capacity_) return;
        const Key key = KeyOf(IdOf(o));
        for (std::size_t i = Home(key.hash);; i = Next(i)) {
            const std::uint64_t s = slots_[i];
            if (s == kEmpty) return;
            if (s != kErased && ObjectIn(s) == o) {
                slots_[i] = kErased;
                --size_;
                ++erased_;
                return;
            }
        }
    }
    void Clear()
    {
        std::fill(slots_.get(), slots_.get() + capacity_, kEmpty);
        size_ = erased_ = 0;
    }
    // Room for n ids without growing.
    void Reserve(std::size_t n)
    {
        if ((n + erased_) * 8 > capacity_ * 7) Rehash(std::max(n, size_));
    }
    std::size_t Size() const { return size_; }

private:
    static constexpr std::uint64_t kEmpty = 0;
    static constexpr std::uint64_t kErased = 1;  // no object's address
    static constexpr unsigned kTagShift = 48;
    static constexpr std::uint64_t kTagMask = ~((std::uint64_t(1) << kTagShift) - 1);
    static std::uint64_t Tag(std::size_t hash) { return std::uint64_t(hash) << kTagShift; }
    static Object* ObjectIn(std::uint64_t s) { return reinterpret_cast<Object*>(s & ~kTagMask); }
    std::size_t Home(std::size_t hash) const
    {
        return static_cast<std::size_t>(absl::Uint128High64(absl::uint128(hash) * capacity_));
    }
    std::size_t Next(std::size_t i) const { return i + 1 == capacity_ ? 0 : i + 1; }
    // A table of n ids at four fifths full.
    void Rehash(std::size_t n)
    {
        // The new table first: when it cannot be had, the index stays as it was.
        auto fresh = std::make_unique<std::uint64_t[]>(n + n / 4 + 16);  // zeroed: empty
        std::unique_ptr<std::uint64_t[]> old = std::exchange(slots_, std::move(fresh));
        const std::size_t oldCapacity = std::exchange(capacity_, n + n / 4 + 16);
        size_ = erased_ = 0;
        for (std::size_t k = 0; k < oldCapacity; ++k)
            if (old[k] != kEmpty && old[k] != kErased) {
                Object* o = ObjectIn(old[k]);
                const Key key = KeyOf(IdOf(o));
                std::size_t i = Home(key.hash);
                while (slots_[i] != kEmpty) i = Next(i);
                slots_[i] = Tag(key.hash) | reinterpret_cast<std::uintptr_t>(o);
                ++size_;
            }
    }

    std::unique_ptr<std::uint64_t[]> slots_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t erased_ = 0;
};

// What the top object of a tree keeps for the whole tree: the id index, the file
// the document was read from, and the other documents its references opened.
struct Object::RootData {
    bool indexed = false;
    IdIndex ids;
    std::uint64_t nextId = 1;
    String fileName;
    std::map<std::string, std::unique_ptr<Object>> external;  // by file path
};

// The elements of each class asked for, so that indexed access stays O(1).
struct Object::ElementCache {
    std::vector<std::pair<ClassId, std::vector<Object*>>> lists;
};

namespace internal {

bool CreationFails(ClassId id);
// Counts an allocation that does not go through the Allocator; false when a test asked
// allocations to fail.
bool CountAllocation();

// Monotonic blocks for the objects made while an ArenaScope is open, and for the texts
// the XML reader gives them. An arena lives while its scope is open or any object made in
// it lives (each holds one reference); its texts belong to its objects. An object does not
// name its arena: the arena is found by the object's address among the blocks of every
// arena alive (Of), so that a large document's objects carry no word for it.
class Arena {
public:
    static Arena* Current();
    static void SetCurrent(Arena* arena);
    // The arena whose blocks hold p, or null (memory of its own allocation).
    static Arena* Of(const void* p);
    // The same, with the bounds of the block that holds p when there is one.
    static Arena* Of(const void* p, const void*& blockBegin, const void*& blockEnd);
    // True when p lies in one of this arena's blocks; asked of the thread's current arena
    // about the objects it is filling, which lie in its newest blocks.
    bool Owns(const void* p) const
    {
        const char* c = static_cast<const char*>(p);
        if (c >= reinterpret_cast<const char*>(blocks_) && c < end_) return true;
        return OwnsOlder(c);
    }
    // Memory for an object of size bytes, aligned to 8, holding a reference; null when no
    // block can be had.
    void* TakeObject(std::size_t size)
    {
        void* p = Take(size);
        if (p) Retain();
        return p;
    }
    // Memory for a text of an object made in this arena (no reference: the object has one).
    void* TakeText(std::size_t size) { return Take(size); }
    // Whether a thread fills the arena (its scope is open, or a save has it open again): at
    // most one does.
    bool StartFilling()
    {
        bool filling = false;
        return filling_.compare_exchange_strong(filling, true, std::memory_order_acq_rel);
    }
    void StopFilling() { filling_.store(false, std::memory_order_release); }
    void Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() { Release(1); }
    // Drops n references at once (a teardown's share of the objects it destroyed).
    void Release(std::size_t n)
    {
        if (refs_.fetch_sub(n, std::memory_order_acq_rel) == n) delete this;
    }

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

private:
    ~Arena();
    void* Take(std::size_t size)
    {
        size = (size + 7) & ~std::size_t(7);
        if (static_cast<std::size_t>(end_ - next_) < size && !Grow(size)) return nullptr;
        void* p = next_;
        next_ += size;
        return p;
    }
    bool Grow(std::size_t size);
    bool OwnsOlder(const char* p) const;

    struct Block {
        Block* previous;
    };
    std::atomic<std::size_t> refs_{1};  // the scope's
    std::atomic<bool> filling_{false};
    Block* blocks_ = nullptr;  // the newest first
    char* next_ = nullptr;
    char* end_ = nullptr;      // of the newest block
    std::size_t blockSize_ = 4096;
    // The older block found last: a load's references lead mostly to a few blocks, or to
    // one after the other. Only the thread filling the arena asks.
    mutable std::pair<const char*, const char*> found_{nullptr, nullptr};
    // Every block's first and last byte but one, by address.
    std::vector<std::pair<const char*, const char*>> ranges_;
};

// While a save gives ids to the elements of a document built in an arena no thread fills
// any more, that arena is the thread's again (when none is open on it), so that the ids
// stand beside their elements, as a load's texts do, and go back with them.
class RefillScope {
public:
    explicit RefillScope(const Object* o)
    {
        if (Arena::Current()) return;
        Arena* arena = Arena::Of(o);
        if (!arena || !arena->StartFilling()) return;
        arena_ = arena;
        Arena::SetCurrent(arena);
    }
    ~RefillScope()
    {
        if (!arena_) return;
        Arena::SetCurrent(nullptr);
        arena_->StopFilling();
    }
    RefillScope(const RefillScope&) = delete;
    RefillScope& operator=(const RefillScope&) = delete;

private:
    Arena* arena_ = nullptr;
};

// Gives o, which has no id, the next free id of its tree's data; returns it.
std::string_view GiveNewId(Object& o, Object::RootData& data);

// The arena an object was made in, or null for one of its own allocation.
inline Arena* ArenaOf(const Object* o) { return Arena::Of(o); }

inline void CacheAppend(Object::ElementCache& cache, Object* child)
{
    for (auto& entry : cache.lists)
        if (child->Is(entry.first)) entry.second.push_back(child);
}

inline const std::vector<Object*>& CacheList(Object::ElementCache& cache, const CompactVector<Object*>& children,
                                             ClassId cls)
{
    for (auto& entry : cache.lists)
        if (entry.first == cls) return entry.second;
    cache.lists.emplace_back(cls, std::vector<Object*>());
    std::vector<Object*>& list = cache.lists.back().second;
    for (Object* c : children)
        if (c->Is(cls)) list.push_back(c);
    return list;
}

// An element the model does not describe: kept with its name, attributes, content
// and elements, so that a save writes it back.
class UnknownElement : public Object {
public:
    explicit UnknownElement(std::string name) : Object(kNoOwner), name_(std::move(name)) {}
    String GetClassName() const override { return String(std::string_view(name_)); }
    const std::string& ElementName() const { return name_; }

private:
    std::string name_;
};

}  // namespace internal
}  // namespace norix_api
