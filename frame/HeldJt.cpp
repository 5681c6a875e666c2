#include "frame/HeldJt.h"

#include "norix_api/Array.h"
#include "norix_api/Exception.h"
#include "norix_api/Handle.h"
#include "norix_api/Map.h"

namespace morvane {

namespace {

// Object to the number of its holds. Only counts matter: the order of holding is
// never observed, and a map keeps release cheap for models with many objects.
norix_api::Map<const TvxEntity*, std::size_t>& Held()
{
    // Freed at unload without dropping the references it still owns.
    static norix_api::Map<const TvxEntity*, std::size_t> held;
    return held;
}
std::size_t g_total = 0;

TvxRefCounted* Counted(TvxEntity* e)
{
    return e && e->isOfSubType(TvxRefCounted::classTypeID()) ? static_cast<TvxRefCounted*>(e) : nullptr;
}

}  // namespace

void HoldJtObject(TvxEntity* entity)
{
    TvxRefCounted* counted = Counted(entity);
    if (!counted) return;
    if (std::size_t* n = Held().Find(entity)) ++*n;
    else Held().Insert(entity, 1);
    ++g_total;
    counted->ref();
}

void ReleaseJtObject(TvxEntity* entity)
{
    if (!entity) return;
    std::size_t* n = Held().Find(entity);
    if (!n) return;
    if (--*n == 0) Held().Remove(entity);
    --g_total;
    if (TvxRefCounted* counted = Counted(entity)) counted->unref();
}

std::size_t HeldJtCount(const TvxEntity* entity)
{
    if (!entity) return g_total;
    const std::size_t* n = Held().Find(entity);
    return n ? *n : 0;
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
