#pragma once

// Inner parts of Object (not a public header).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>

#include "norix_api/Object.h"

namespace norix_api {

struct Object::Anchor {
    // What few objects keep (a top object's data, an element cache), in a block of its
    // own, so that the anchor of every referenced object stays three words. Released with
    // the object (the anchor stays while references hold it).
    struct Rare {
        RootData* rootData = nullptr;
        ElementCache* cache = nullptr;
    };
    Object* object;
    std::uint32_t refs = 0;
    Rare* rare = nullptr;

    Rare& TakeRare()
    {
        if (!rare) rare = new Rare();
        return *rare;
    }
    RootData* GetRootData() const { return rare ? rare->rootData : nullptr; }
    ElementCache* GetCache() const { return rare ? rare->cache : nullptr; }
    void DropRare();
};

// The objects of a tree by id: an open-addressed table of the objects alone, hashed
// by their id texts, so that a large document keeps no second copy of every id and
// no node per entry.
class IdIndex {
public:
    static std::string_view IdOf(const Object* o);
    Object* Find(std::string_view id) const
    {
        auto it = set_.find(id);
        return it == set_.end() ? nullptr : *it;
    }
    // An id with its hash, so that a run of look-ups can fetch each entry a few steps
    // before it is used (a large document's entries are misses, one after the other).
    struct Key {
        std::string_view id;
        std::size_t hash;
    };
    static Key KeyOf(std::string_view id) { return {id, absl::Hash<std::string_view>()(id)}; }
    void Prefetch(const Key& key) const { set_.prefetch(key); }
    Object* Find(const Key& key) const
    {
        auto it = set_.find(key, key.hash);
        return it == set_.end() ? nullptr : *it;
    }
    // Registers o under key, its id; the object already registered under it, or o.
    Object* Insert(Object* o, const Key& key)
    {
        return *set_.lazy_emplace(key, [o](const auto& make) { make(o); });
    }
    bool Contains(std::string_view id) const { return set_.find(id) != set_.end(); }
    // Registers o under its id; the object already registered under it, or o.
    Object* Insert(Object* o) { return *set_.insert(o).first; }
    // Takes o out when it is the object registered under its id.
    void Erase(Object* o)
    {
        auto it = set_.find(IdOf(o));
        if (it != set_.end() && *it == o) set_.erase(it);
    }
    void Clear() { set_.clear(); }
    void Reserve(std::size_t n) { set_.reserve(n); }
    std::size_t Size() const { return set_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return absl::Hash<std::string_view>()(id); }
        std::size_t operator()(const Object* o) const { return (*this)(IdOf(o)); }
        std::size_t operator()(const Key& key) const { return key.hash; }
    };
    struct Equal {
        using is_transparent = void;
        static std::string_view Text(std::string_view id) { return id; }
        static std::string_view Text(const Object* o) { return IdOf(o); }
        static std::string_view Text(const IdIndex::Key& key) { return key.id; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const { return Text(a) == Text(b); }
    };
    absl::flat_hash_set<Object*, Hash, Equal> set_;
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
// it lives (each holds one reference); its texts belong to its objects.
class Arena {
public:
    static Arena* Current();
    static void SetCurrent(Arena* arena);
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

    struct Block {
        Block* previous;
    };
    std::atomic<std::size_t> refs_{1};  // the scope's
    Block* blocks_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t blockSize_ = 4096;
};

// Gives o, which has no id, the next free id of its tree's data; returns it.
std::string_view GiveNewId(Object& o, Object::RootData& data);

// The arena an object was made in, or null for one of its own allocation.
Arena* ArenaOf(const Object* o);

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
