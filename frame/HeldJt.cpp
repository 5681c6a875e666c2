#include "frame/HeldJt.h"

#include "norix_api/Array.h"
#include "norix_api/Exception.h"
#include "norix_api/Handle.h"
#include "norix_api/Map.h"

namespace morvane {

namespace {

// Object to its holds, each with the entity it keeps alive (or null). The order of
// objects is never observed, and a map keeps release cheap for models with many objects.
using Holds = norix_api::Array<TvxRefCounted*>;
norix_api::Map<const TvxEntity*, Holds>& Held()
{
    // Freed at unload without dropping the references it still owns.
    static norix_api::Map<const TvxEntity*, Holds> held;
    return held;
}
std::size_t g_total = 0;

TvxRefCounted* Counted(TvxEntity* e)
{
    return e && e->isOfSubType(TvxRefCounted::classTypeID()) ? static_cast<TvxRefCounted*>(e) : nullptr;
}

}  // namespace

void HoldJtObject(TvxEntity* entity, TvxEntity* keepAlive)
{
    TvxRefCounted* counted = Counted(entity);
    if (!counted) return;
    TvxRefCounted* kept = keepAlive != entity ? Counted(keepAlive) : nullptr;
    Holds* holds = Held().Find(entity);
    if (!holds) {
        Held().Insert(entity, Holds());
        holds = Held().Find(entity);
    }
    holds->Append(kept);
    ++g_total;
    counted->ref();
    if (kept) kept->ref();
}

void ReleaseJtObject(TvxEntity* entity)
{
    if (!entity) return;
    Holds* holds = Held().Find(entity);
    if (!holds) return;
    TvxRefCounted* kept = holds->Last();
    holds->RemoveAt(holds->Count() - 1);
    if (holds->IsEmpty()) Held().Remove(entity);
    --g_total;
    // The object goes before the tree that kept it alive.
    if (TvxRefCounted* counted = Counted(entity)) counted->unref();
    if (kept) kept->unref();
}

std::size_t HeldJtCount(const TvxEntity* entity)
{
    if (!entity) return g_total;
    const Holds* holds = Held().Find(entity);
    return holds ? holds->Count() : 0;
}

TvxEntity* TopOfTree(TvxEntity* entity)
{
    auto* node = entity && entity->isOfSubType(TvxHierarchy::classTypeID()) ? static_cast<TvxHierarchy*>(entity) : nullptr;
    if (!node) return entity;
    // Parent links that run in a circle still end the walk.
    for (int guard = 0; node->getParent() && guard < 100000; ++guard) node = node->getParent();
    return node;
}

void ReleaseJtHandles(norix_api::Adapter*, norix_api::PluginProcessData* data)
{
    void* slot = nullptr;
    data->Get(10, slot);
    auto* handles = static_cast<norix_api::Array<norix_api::Handle>*>(slot);
    if (!handles) return;
    for (const norix_api::Handle& h : *handles) {
        try {
            // The pointer is looked up among the held objects before it is used, so
            // handles of other kinds release nothing.
            if (void* p = h.GetData()) ReleaseJtObject(static_cast<TvxEntity*>(p));
        } catch (const norix_api::Exception&) {
            // One handle's failure does not stop the others.
        }
    }
}

TvxEntityRef::~TvxEntityRef()
{
    TvxEntity* old = entity_;
    entity_ = nullptr;
    try {
        if (TvxRefCounted* counted = Counted(old)) counted->unref();
    } catch (...) {
    }
}

TvxEntityRef& TvxEntityRef::operator=(TvxEntity* entity)
{
    if (entity == entity_) return *this;
    if (TvxRefCounted* counted = Counted(entity)) counted->ref();
    TvxEntity* old = entity_;
    entity_ = entity;
    if (TvxRefCounted* counted = Counted(old)) counted->unref();
    return *this;
}

}  // namespace morvane
