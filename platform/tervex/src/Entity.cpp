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

// The classes by code, and each class's own code with those of its bases: type tests
// run on every entity a file holds.
struct ClassIndex {
    std::vector<const TvxClassInfo*> byCode;
    std::vector<std::vector<int>> lineage;

    ClassIndex()
    {
        int top = 0;
        for (const TvxClassInfo& c : TvxClasses()) top = std::max(top, c.code);
        byCode.assign(size_t(top) + 1, nullptr);
        lineage.resize(size_t(top) + 1);
        for (const TvxClassInfo& c : TvxClasses()) byCode[size_t(c.code)] = &c;
        for (const TvxClassInfo& c : TvxClasses())
            for (int code = c.code; code > 0 && size_t(code) < byCode.size() && byCode[size_t(code)];
                 code = byCode[size_t(code)]->base)
                lineage[size_t(c.code)].push_back(code);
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
    if (code < 0 || size_t(code) >= index.lineage.size()) return false;
    for (int c : index.lineage[size_t(code)])
        if (c == type) return true;
    return false;
}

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

bool TvxEntity::isOfSubType(int type) const { return TvxCodeIsOf(typeID(), type); }

TvxRefCounted::~TvxRefCounted() = default;

void TvxRefCounted::unref()
{
    if (refs_ > 1) {
        --refs_;
        return;
    }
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
}

std::vector<ClassEntry> Classes()
{
    std::vector<ClassEntry> classes;
    for (const TvxClassInfo& c : TvxClasses()) classes.push_back({c.name, c.code, c.base});
    return classes;
}

}  // namespace tervex::testing
