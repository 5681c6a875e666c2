#pragma once

#include <cstddef>

#include "frame/Casts.h"
#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"
#include "tervex/Tvx.h"

namespace morvane {

// The JT objects handed out in handles of type "JT". Each hold owns one toolkit
// reference; an object may be held more than once. A hold can also keep another
// entity alive, the tree an object lies in, so that a handle to a part of a tree
// stays valid when the tree's own holder lets go.
void HoldJtObject(TvxEntity* entity, TvxEntity* keepAlive = nullptr);
// Drops the last hold of the object (and what that hold kept alive); an object that
// is not held is left alone.
void ReleaseJtObject(TvxEntity* entity);
// The top of the structure tree a node lies in (the node itself for a root or for an
// entity that is not a node).
TvxEntity* TopOfTree(TvxEntity* entity);
// How often the object is held now; the total over all objects for null.
std::size_t HeldJtCount(const TvxEntity* entity = nullptr);

// Operation 7: releases the objects of the handles in slot 10.
void ReleaseJtHandles(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);

// An owning reference to one toolkit entity: reference-counted entities are
// referenced while held, others are only pointed to.
class TvxEntityRef {
public:
    TvxEntityRef() = default;
    explicit TvxEntityRef(TvxEntity* entity) { *this = entity; }
    ~TvxEntityRef();
    TvxEntityRef(const TvxEntityRef&) = delete;
    TvxEntityRef& operator=(const TvxEntityRef&) = delete;

    TvxEntityRef& operator=(TvxEntity* entity);
    TvxEntity* Get() const { return entity_; }
    template <class T>
    T* As() const
    {
        return entity_ && entity_->isOfSubType(T::classTypeID()) ? static_cast<T*>(entity_) : nullptr;
    }
    explicit operator bool() const { return entity_ != nullptr; }

private:
    TvxEntity* entity_ = nullptr;
};

}  // namespace morvane
