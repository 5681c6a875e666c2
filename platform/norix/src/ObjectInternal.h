#pragma once

// Inner parts of Object (not a public header).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "norix_api/Object.h"

namespace norix_api {

struct Object::Anchor {
    Object* object;
    std::uint32_t refs;
};

// What the top object of a tree keeps for the whole tree: the id index, the file
// the document was read from, and the other documents its references opened.
struct Object::RootData {
    bool indexed = false;
    std::unordered_map<std::string, Object*> ids;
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

inline void CacheAppend(Object::ElementCache& cache, Object* child)
{
    for (auto& entry : cache.lists)
        if (child->Is(entry.first)) entry.second.push_back(child);
}

inline const std::vector<Object*>& CacheList(Object::ElementCache& cache, const std::vector<Object*>& children,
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
