// Entities, reference counts, the class registry and the test refusals.

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Registry.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

long g_liveEntities = 0;
long g_liveMemory = 0;

std::set<std::string>& Refusals()
{
    static std::set<std::string> set;
    return set;
}

#define TVX_REGISTRY_ENTRY(Class, Base, Code, Fields, Extras) \
    {Code, Base::classTypeID(), #Class, []() -> TvxEntity* { return new Class(); }, sizeof(Class)},

}  // namespace

// The key functions of the table classes, so that their tables live here.
#define TVX_DEFINE_DESTRUCTOR(Class, Base, Code, Fields, Extras) Class::~Class() = default;
TVX_ALL_CLASSES(TVX_DEFINE_DESTRUCTOR)

struct TvxClassRegistry {
    static const std::vector<TvxClassInfo>& All()
    {
        static const std::vector<TvxClassInfo> classes = {
            {TvxEntity::kTvxEntity, 0, "TvxEntity", nullptr},
            {TvxEntity::kTvxRefCounted, TvxEntity::kTvxEntity, "TvxRefCounted", nullptr},
            TVX_ALL_CLASSES(TVX_REGISTRY_ENTRY)};
        return classes;
    }
};

const std::vector<TvxClassInfo>& TvxClasses() { return TvxClassRegistry::All(); }

namespace {

// The classes by code, and each class's place in a walk of the class tree that visits
// a class before the classes derived from it: a class's descendants are the classes
// numbered from its place up to its end, so a type test is one range test (type tests
// run on every entity a file holds, and on many an entity the writer makes).
struct ClassIndex {
    std::vector<const TvxClassInfo*> byCode;
    // The class's own place (-1 for codes of no class), and the end past the places of
    // the classes derived from it.
    using Range = tvx_detail::ClassRange;
    std::vector<Range> ranges;

    ClassIndex()
    {
        int top = 0;
        for (const TvxClassInfo& c : TvxClasses()) top = std::max(top, c.code);
        byCode.assign(size_t(top) + 1, nullptr);
        ranges.resize(size_t(top) + 1);
        for (const TvxClassInfo& c : TvxClasses()) byCode[size_t(c.code)] = &c;
        std::vector<std::vector<int>> derived(byCode.size());
        std::vector<int> roots;
        for (const TvxClassInfo& c : TvxClasses()) {
            if (c.base != c.code && c.base > 0 && size_t(c.base) < byCode.size() && byCode[size_t(c.base)])
                derived[size_t(c.base)].push_back(c.code);
            else
                roots.push_back(c.code);
        }
        int next = 0;
        // Iterative, in the table's order: (code, whether its derived classes are done).
        std::vector<std::pair<int, bool>> stack;
        for (int root : roots) {
            stack.emplace_back(root, false);
            while (!stack.empty()) {
                auto [code, done] = stack.back();
                stack.pop_back();
                Range& r = ranges[size_t(code)];
                if (done) {
                    r.end = next;
                    continue;
                }
                r.first = next++;
                stack.emplace_back(code, true);
                const std::vector<int>& under = derived[size_t(code)];
                for (auto it = under.rbegin(); it != under.rend(); ++it) stack.emplace_back(*it, false);
            }
        }
    }
};

const ClassIndex& Index()
{
    static const ClassIndex index;
    return index;
}

}  // namespace

const TvxClassInfo* TvxFindClass(int code)
{
    const ClassIndex& index = Index();
    return code >= 0 && size_t(code) < index.byCode.size() ? index.byCode[size_t(code)] : nullptr;
}

bool TvxCodeIsOf(int code, int type)
{
    if (code == type) return true;
    const ClassIndex& index = Index();
    if (code < 0 || type < 0 || size_t(code) >= index.ranges.size() || size_t(type) >= index.ranges.size())
        return false;
    const ClassIndex::Range& of = index.ranges[size_t(type)];
    const int at = index.ranges[size_t(code)].first;
    return at >= 0 && at >= of.first && at < of.end;
}

bool tvx_detail::CodeIsOf(int code, int type) { return TvxCodeIsOf(code, type); }

// The table of the inline type test, made as the library loads.
const tvx_detail::ClassRange* tvx_detail::classRanges = Index().ranges.data();
int tvx_detail::classRangeCount = int(Index().ranges.size());

TvxEntity* TvxCreateByCode(int code)
{
    const TvxClassInfo* info = TvxFindClass(code);
    return info && info->create ? info->create() : nullptr;
}

TvxEntity::TvxEntity() { ++g_liveEntities; }

TvxEntity::~TvxEntity()
{
    --g_liveEntities;
    if (onLayer_) TvxForgetOnLayers(this);
}

TvxRefCounted::~TvxRefCounted() = default;

void TvxRefCounted::release()
{
    refs_ = 0;
    // What an entity holds is released while it is deleted: those deletions wait in a
    // list instead of nesting, so that releasing a deep tree takes no deep stack.
    static thread_local std::vector<TvxRefCounted*>* pending = nullptr;
    if (pending) {
        pending->push_back(this);
        return;
    }
    std::vector<TvxRefCounted*> list{this};
    pending = &list;
    while (!list.empty()) {
        TvxRefCounted* next = list.back();
        list.pop_back();
        delete next;
    }
    pending = nullptr;
}

int TvxRefCountOf(const TvxEntity* entity)
{
    auto* counted = dynamic_cast<const TvxRefCounted*>(entity);
    return counted ? counted->refs_ : -1;
}

namespace tvx_detail {

int refusals = 0;

bool RefusedCall(const char* className, const char* operation)
{
    return Refusals().count(std::string(className) + "::" + operation) != 0;
}

bool Refused(const TvxEntity* entity, const char* operation)
{
    if (!entity) return false;
    for (int code = entity->typeID(); code != 0;) {
        const TvxClassInfo* info = TvxFindClass(code);
        if (!info) break;
        if (RefusedCall(info->name, operation)) return true;
        code = info->base;
    }
    return false;
}

void* Allocate(size_t bytes)
{
    // A size header lets the test hooks count what is still handed out.
    auto* p = static_cast<size_t*>(std::malloc(bytes + sizeof(size_t) * 2));
    if (!p) return nullptr;
    p[0] = bytes;
    ++g_liveMemory;
    return p + 2;
}

}  // namespace tvx_detail

void TvxEntityFactory::deleteMemory(void* memory)
{
    if (!memory) return;
    --g_liveMemory;
    std::free(static_cast<size_t*>(memory) - 2);
}

namespace tervex::testing {

int RefCount(const TvxEntity* entity) { return TvxRefCountOf(entity); }

long LiveEntities() { return g_liveEntities; }

long LiveToolkitMemory() { return g_liveMemory; }

void Refuse(const std::string& operation)
{
    if (Refusals().insert(operation).second) ++tvx_detail::refusals;
}

void ClearRefusals()
{
    Refusals().clear();
    tvx_detail::refusals = 0;
    FailFileWritesAfter(-1);
    FailImportFinishAfter(-1);
}

std::vector<ClassEntry> Classes()
{
    std::vector<ClassEntry> classes;
    for (const TvxClassInfo& c : TvxClasses()) classes.push_back({c.name, c.code, c.base});
    return classes;
}

}  // namespace tervex::testing
